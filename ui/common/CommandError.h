#pragma once
// The one way a window's command ends in an error. Every operation throws
// an OperationError (data/OperationError.h): a Refusal for the rules,
// DbError for the database, the errors of workbooks, reports and the
// online-query server. The command catches it and shows it here:
//   - a refusal: its message and icon (ShowRefusal);
//   - any other: its Chinese message (the database held by another program
//     or window: kDatabaseBusy), or, where it has none, the command's own
//     failure message, or kCommandFailed;
//   - an error that is no OperationError: the command's failure message.
// The detail of an error (the engine's English text, the statement) goes to
// the log (data/ProgramLog.h), never into the box; a refusal's text is
// logged too, so the log tells what the operator was told.
//
//   RunCommand("storing a member:", [&] { ... });   // true when it went through
//
//   } catch (const std::exception &error) {
//     ShowCommandError(error, "topping up a card:", kChongZhiFailed);
//   }

#include "data/Db.h"

#include <QString>

#include <exception>
#include <utility>

inline const QString kCommandFailed = QStringLiteral("操作失败，本次操作已取消，请稍后重试！");

// Whether the error is the database held past the busy timeout.
bool IsDatabaseBusy(const std::exception &error);

// Shows the error as the operator is to see it and writes its detail to the
// log with what the command was doing.
void ShowCommandError(const std::exception &error,
                      const char *doing = "command failed:", const QString &failed = kCommandFailed);

// The same for an error caught elsewhere and handed on (a grid's page read
// inside a scroll, a job's thread): shown once the caller's work is done.
void ShowCommandError(std::exception_ptr error, const char *doing, const QString &failed = kCommandFailed);

// Runs the command; an error it throws is shown by ShowCommandError and the
// command returns false.
template <typename Command> bool RunCommand(const char *doing, Command &&command) {
  try {
    std::forward<Command>(command)();
    return true;
  } catch (const std::exception &error) {
    ShowCommandError(error, doing);
    return false;
  }
}

// The last net, for an error that escaped a command (the application's
// notify): it is shown as ShowCommandError shows it, and the program goes on
// (the transaction that was open was rolled back as the error left it).
// Returns false, showing nothing, for the one error the program cannot go on
// from: a database that cannot be used at all (DbError::isUnusable).
bool ShowEscapedError(const std::exception &error);
// The same net for an exception of no known type: kCommandFailed.
void ShowEscapedUnknownError();
