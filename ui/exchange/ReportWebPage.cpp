/*
 * Exports the BaoBiao report to an HTML file. The suggested name is the report's export name plus
 * .htm, and the completion prompt shows only when ExportBaoBiao returns true.
 */
#include "ui/exchange/ReportWebPage.h"

#include "data/Prompts.h"
#include "exchange/Report.h"
#include "exchange/ReportBaoBiao.h"

#include <QFileInfo>

void ExportBaoBiaoAsWebPage(const QString &caption) {
  QString path = PickSaveFile(caption, frxReport_BaoBiao().exportFileName() + QStringLiteral(".htm"),
                              QStringLiteral("html (*.htm)"));
  if (path.isEmpty())
    return;
  // A name typed without a suffix gets .htm, e.g. "sales" becomes "sales.htm"; a name with another
  // suffix keeps it.
  if (QFileInfo(path).suffix().isEmpty())
    path += QStringLiteral(".htm");
  if (ExportBaoBiao(path, true))
    ShowTiShi(QStringLiteral("导出完成！"));
}
