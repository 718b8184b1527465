#pragma once
// The one base of every error an operation throws (a refusal, the
// database, a workbook, a report, the online-query server, ...). It carries
// what the operator is shown, in the program's Chinese; what() keeps the
// detail for the log (the engine's or the server's own text). A window shows
// any of them through ShowCommandError (ui/common/CommandError.h) and the
// program goes on.
//
//   throw OperationError(QStringLiteral("找不到文件 %1").arg(path));
//   throw OperationError(kShownText, detailForTheLog);
//
// An empty message leaves the text to the command that failed: its own
// failure message says best what did not happen (a failed statement's
// engine text is not for the operator).

#include <QString>

#include <stdexcept>
#include <string>

class OperationError : public std::runtime_error {
public:
  explicit OperationError(const QString &message) : OperationError(message, message.toStdString()) {}
  OperationError(const QString &message, const std::string &detail)
      : std::runtime_error(detail), message_(message) {}

  // What the operator is shown; empty: the command's own failure message.
  QString message() const { return message_; }

private:
  QString message_;
};
