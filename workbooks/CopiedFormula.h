#pragma once
// A formula as it reads once copied to another cell: its relative
// references move with it, its absolute ones ("$A$1", the "$" parts of
// "$A1") stay. A workbook stores a formula filled down a column once, in its
// first cell (a shared formula); when the program writes over that cell, the
// other cells get the formula each of them showed, written out.
//
//   CopiedFormula("SUM(A2:B2)*$C$1", 3, 0) == "SUM(A5:B5)*$C$1"

#include <QString>

// The formula (without "=") moved rows down and columns right. Texts in
// quotes, sheet names, function names and structured references stay; a
// reference moved off the sheet becomes "#REF!".
QString CopiedFormula(const QString &formula, int rows, int columns);
