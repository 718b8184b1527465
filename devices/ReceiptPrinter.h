#pragma once
// Receipts on the ESC/POS receipt printer. Every receipt of the program
// (sales, rents, renewals, returns, settlements, shifts, batch lists) is
// printed here, and the drawer is kicked before each one.
//
// A receipt goes one of three ways: raw bytes to the parallel-port device
// when the printer setting is "并口小票打印机"; else, when the logo picture
// exists, drawn under the logo on the named printer; else a raw job to the
// named printer (or the default printer when that name is unknown).
//
// A receipt that does not go out throws a DeviceError with what the operator
// is told (kXiaoPiaoPrintError, or the printer's open error "打开打印机错误！"
// and its number). The caller's sale or record is already saved and stays
// so: the window shows the error and goes on.

#include "devices/XiaoPiaoSetup.h"

#include <QStringList>

// One copy under the current settings.
void PrintXiaoPiao(const QStringList &lines);
void PrintXiaoPiao(const QStringList &lines, const XiaoPiaoSetup &setup);

// Copies one after another (XiaoPiaoShuLiang where the print-out says so),
// each with its own drawer kick. A copy that fails ends the run with its
// error, so the operator is told once.
void PrintXiaoPiaoCopies(const QStringList &lines, int copies);

// The three ways, as PrintXiaoPiao chooses them.
void PrintXiaoPiaoLPT(const QStringList &lines, const XiaoPiaoSetup &setup);
void PrintXiaoPiaoRaw(const QStringList &lines, const XiaoPiaoSetup &setup);
// The drawer's kick is a job of its own: its failure does not stop the
// receipt, and is thrown once the receipt has had its turn (with the
// receipt's own failure after it, when both failed).
void PrintXiaoPiaoPic(const QStringList &lines, const XiaoPiaoSetup &setup);
