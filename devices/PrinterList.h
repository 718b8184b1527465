#pragma once
// The printers the settings window offers, as CUPS knows them.

#include <QStringList>

// Every CUPS destination, "queue" or "queue/instance", in CUPS's order. Empty
// when CUPS cannot be reached.
QStringList InstalledPrinterNames();

// The receipt printer list: the installed printers, then "并口小票打印机".
QStringList XiaoPiaoPrinterChoices();
