/*
 * Asks for a .htm file under the shared report's export name, exports the report there, and
 * reports completion only when RunCommand succeeds.
 */
#include "ui/reports/ReportWebPage.h"

#include "data/Prompts.h"
#include "reports/Report.h"
#include "reports/ReportBaoBiao.h"
#include "ui/common/CommandError.h"

#include <QFileInfo>

void ExportBaoBiaoAsWebPage(const QString &caption) {
  QString path = PickSaveFile(caption, frxReport_BaoBiao().exportFileName() + QStringLiteral(".htm"),
                              QStringLiteral("html (*.htm)"));
  if (path.isEmpty())
    return;
  // A bare file name gets ".htm" added.
  if (QFileInfo(path).suffix().isEmpty())
    path += QStringLiteral(".htm");
  if (RunCommand("exporting the report:", [&] { ExportBaoBiao(path, true); }))
    ShowTiShi(QStringLiteral("导出完成！"));
}
