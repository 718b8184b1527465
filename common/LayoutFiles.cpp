/*
 * Builds the operator's layout INI name and its full path under AppPath.
 */
#include "common/LayoutFiles.h"

#include "data/GlobalVar.h"
#include "data/Session.h"

// For ID 7, gives "CONFIG007.ini"; 1234 keeps all four digits.
QString UserLayoutIniName(int userId) {
  return QStringLiteral("CONFIG") + QStringLiteral("%1").arg(userId, 3, 10, QChar('0')) +
         QStringLiteral(".ini");
}

QString GridLayoutFile() {
  return CurrentSession().iniName.isEmpty() ? QString() : AppPath + CurrentSession().iniName;
}
