#include "ui/common/CommandError.h"

#include "data/Db.h"
#include "data/Prompts.h"
#include "ui/common/RefusalPrompt.h"

#include <QDebug>

bool IsDatabaseBusy(const std::exception &error) {
  const auto *dbError = dynamic_cast<const DbError *>(&error);
  return dbError && dbError->kind() == DbError::Kind::Busy;
}

void ShowCommandError(const std::exception &error, const char *doing, const QString &failed) {
  if (const auto *refusal = dynamic_cast<const Refusal *>(&error)) {
    ShowRefusal(*refusal);
    return;
  }
  qWarning().noquote() << doing << error.what();
  ShowTiShiIcon(IsDatabaseBusy(error) ? kDatabaseBusy : failed, TiShi_IconError);
}

bool ShowEscapedError(const std::exception &error) {
  if (dynamic_cast<const Refusal *>(&error)) {
    ShowCommandError(error);
    return true;
  }
  const auto *dbError = dynamic_cast<const DbError *>(&error);
  if (!dbError)
    return false;
  switch (dbError->kind()) {
  case DbError::Kind::Busy:
  case DbError::Kind::Constraint:
  case DbError::Kind::Sql:
    ShowCommandError(error, "database error escaped a command:");
    return true;
  case DbError::Kind::Open:
  case DbError::Kind::WrongKey:
  case DbError::Kind::Usage:
    return false;
  }
  return false;
}
