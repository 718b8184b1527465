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
// A failed print is reported here and goes no further: the caller's sale or
// record is already saved and stays so. Each routine returns whether the
// receipt went out, for callers that print several copies.

#include "devices/XiaoPiaoSetup.h"

#include <QStringList>

// One copy under the current settings.
bool PrintXiaoPiao(const QStringList &lines);
bool PrintXiaoPiao(const QStringList &lines, const XiaoPiaoSetup &setup);

// Copies one after another (XiaoPiaoShuLiang where the print-out says so),
// each with its own drawer kick. A copy that fails ends the run, so the
// operator is told once. Returns the copies printed.
int PrintXiaoPiaoCopies(const QStringList &lines, int copies);

// The three ways, as PrintXiaoPiao chooses them.
bool PrintXiaoPiaoLPT(const QStringList &lines, const XiaoPiaoSetup &setup);
bool PrintXiaoPiaoRaw(const QStringList &lines, const XiaoPiaoSetup &setup);
bool PrintXiaoPiaoPic(const QStringList &lines, const XiaoPiaoSetup &setup);
