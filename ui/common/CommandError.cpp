/*
 * Turns a command's exception into a log line and a message box. Refusals go to ShowRefusal; other
 * errors show their own Chinese message or the caller's failure text.
 */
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
  // Refusals are checked first: they are logged at info level and shown by ShowRefusal, with no
  // fallback text.
  if (const auto *refusal = dynamic_cast<const Refusal *>(&error)) {
    qInfo().noquote() << doing << "refused:" << refusal->what();
    ShowRefusal(*refusal);
    return;
  }
  qWarning().noquote() << doing << error.what();
  const auto *operationError = dynamic_cast<const OperationError *>(&error);
  // An OperationError with an empty message, or any other std::exception, falls back to the
  // caller's failed text.
  const QString message = operationError ? operationError->message() : QString();
  ShowTiShiIcon(message.isEmpty() ? failed : message, TiShi_IconError);
}

void ShowCommandError(std::exception_ptr error, const char *doing, const QString &failed) {
  if (!error)
    return;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception &caught) {
    ShowCommandError(caught, doing, failed);
  } catch (...) {
    qWarning() << doing << "an unknown exception";
    ShowTiShiIcon(failed, TiShi_IconError);
  }
}

bool ShowEscapedError(const std::exception &error) {
  const auto *dbError = dynamic_cast<const DbError *>(&error);
  // An unusable database returns false with nothing shown or logged; every other error is shown
  // and true is returned.
  if (dbError && dbError->isUnusable())
    return false;
  ShowCommandError(error, "an error escaped a command:");
  return true;
}

void ShowEscapedUnknownError() {
  qWarning() << "an unknown exception escaped a command";
  ShowTiShiIcon(kCommandFailed, TiShi_IconError);
}
