#pragma once
// "导出成网页" of the list windows that print the shared report (leases,
// settlement, sales, sales per shop assistant).

#include <QString>

// Offers a save dialog with the caption for the shared report as a web page
// (the report's export name, ".htm"), exports it and says "导出完成！".
// Nothing when the operator cancels; a failure is shown.
void ExportBaoBiaoAsWebPage(const QString &caption);
