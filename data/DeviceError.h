#pragma once
// A device of the till failed: the customer display's port, the receipt
// printer, the cash drawer. message() is what the operator is told ("打印小票
// 出错……", "打开打印机错误！1030", "客显发生错误，请确认端口！"), what() the
// device's own detail for the log. A device speaks after the work it serves
// is stored (a receipt after its sale): the error never undoes that work, the
// window shows it and goes on.
//
//   throw DeviceError(kKeXianError, "display: " + port.errorString().toStdString());

#include "data/OperationError.h"

#include <QStringList>

#include <string>
#include <vector>

class DeviceError : public OperationError {
public:
  using OperationError::OperationError;

  // Several failures of one run of device steps, told in one message, one
  // line each, in the order they happened.
  explicit DeviceError(const std::vector<OperationError> &failures)
      : OperationError(messagesOf(failures), detailOf(failures)) {}

private:
  static QString messagesOf(const std::vector<OperationError> &failures) {
    QStringList lines;
    for (const OperationError &failure : failures)
      if (!failure.message().isEmpty())
        lines << failure.message();
    return lines.join(u'\n');
  }
  static std::string detailOf(const std::vector<OperationError> &failures) {
    std::string detail;
    for (const OperationError &failure : failures)
      detail += (detail.empty() ? "" : "; ") + std::string(failure.what());
    return detail;
  }
};
