#include "common/LayoutFiles.h"

#include "data/GlobalVar.h"

QString UserLayoutIniName(int userId) {
  return QStringLiteral("CONFIG") + QStringLiteral("%1").arg(userId, 3, 10, QChar('0')) +
         QStringLiteral(".ini");
}

QString GridLayoutFile() { return UserIniName.isEmpty() ? QString() : AppPath + UserIniName; }
