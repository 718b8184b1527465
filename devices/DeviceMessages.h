#pragma once
// What the operator is told when a till device fails. The sale or the
// record behind a receipt is already saved when these appear.

#include "data/DeviceError.h"

#include <QString>

inline const QString kXiaoPiaoPrintError =
    QStringLiteral("打印小票出错，请确认小票及是否连接正常，系统设置是否正确！");
inline const QString kQianXiangError =
    QStringLiteral("打开钱箱出错，请确认小票及是否连接正常，系统设置是否正确！");
inline const QString kKeXianError = QStringLiteral("客显发生错误，请确认端口！");

// The print service could not open the printer: "打开打印机错误！" followed
// by its error number.
DeviceError PrinterOpenError(int errorNumber);
