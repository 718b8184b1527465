/*
 * Stores and restores the operators' layout files and both label templates through StoreFile and
 * RestoreFile. storedNames lists each file's path with its stored name. Saving runs inside one
 * transaction and skips missing files. Loading restores each name in turn and stops at the first
 * exception.
 */
#include "reports/TemplateStore.h"

#include "common/LayoutFiles.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "reports/LabelTemplate.h"
#include "reports/StoredFiles.h"

#include <QFileInfo>
#include <QList>

namespace {

struct StoredName {
  QString path;
  QString name;
};

// The layout files of the operators, then the two templates.
QList<StoredName> storedNames(Db &db) {
  QList<StoredName> names;
  Query users(db, QStringLiteral("Select ID from Users"));
  while (users.next()) {
    const QString name = UserLayoutIniName(users.value(0).toInt());
    names.append({AppPath + name, name});
  }
  // false, then true, gives the two label template paths, each stored under its file name alone.
  for (bool numberLabels : {false, true}) {
    const QString path = LabelTemplatePath(numberLabels);
    names.append({path, QFileInfo(path).fileName()});
  }
  return names;
}

} // namespace

void SaveTemplatesToDB(Db &db) {
  Transaction transaction(db);
  for (const StoredName &stored : storedNames(db))
    if (QFileInfo::exists(stored.path))
      StoreFile(db, stored.path, stored.name);
  // The commit runs only after every store succeeded; any throw leaves the loop before it, so the
  // transaction is never committed.
  transaction.commit();
}

void LoadTemplatesFromDB(Db &db) {
  for (const StoredName &stored : storedNames(db))
    RestoreFile(db, stored.path, stored.name);
}
