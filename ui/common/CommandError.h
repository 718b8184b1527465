#pragma once
// The one way a window's command ends in an error. Operations throw typed
// errors (a Refusal for the rules, DbError for the database); the command
// catches them and shows them here:
//   - a refusal: its message and icon (ShowRefusal);
//   - a database held by another program or window: kDatabaseBusy;
//   - anything else: the command's own failure message, or kCommandFailed.
// The detail of an error (the engine's English text, the statement) goes to
// the log, never into the box.
//
//   RunCommand("storing a member:", [&] { ... });   // true when it went through
//
//   } catch (const std::exception &error) {
//     ShowCommandError(error, "topping up a card:", kChongZhiFailed);
//   }

#include <QString>

#include <exception>
#include <utility>

inline const QString kDatabaseBusy = QStringLiteral("数据库正被另一个程序或窗口占用，请稍后再试。");
inline const QString kCommandFailed = QStringLiteral("操作失败，本次操作已取消，请稍后重试！");

// Whether the error is the database held past the busy timeout.
bool IsDatabaseBusy(const std::exception &error);

// Shows the error as the operator is to see it and writes its detail to the
// log with what the command was doing.
void ShowCommandError(const std::exception &error,
                      const char *doing = "command failed:", const QString &failed = kCommandFailed);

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
// notify): a refusal or a database error is shown as ShowCommandError shows
// it, and the program goes on (the transaction that was open was rolled back
// as the error left it). Returns false for what the program cannot go on
// from: a database that cannot be opened or read with its key, memory run
// out, any other error of the program itself.
bool ShowEscapedError(const std::exception &error);
