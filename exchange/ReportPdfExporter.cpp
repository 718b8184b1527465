/*
 * Renders the report through QPdfWriter into a QSaveFile, so an existing file at the path is
 * replaced only once the whole PDF is written and committed.
 */
#include "exchange/ReportPdfExporter.h"

#include "exchange/ReportPainter.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

void ReportPdfExporter::write(const QString &path) const {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw ReportExportError(QStringLiteral("不能写入文件 %1：%2").arg(path, file.errorString()));
  {
    QPdfWriter pdf(&file);
    pdf.setTitle(document_.name);
    pdf.setCreator(QStringLiteral("TSYManager"));
    pdf.setPageLayout(ReportPageLayout(document_.pageSize));
    QPainter painter;
    if (!painter.begin(&pdf))
      throw ReportExportError(QStringLiteral("不能生成 PDF 文件 %1").arg(path));
    PaintReportPages(painter, pdf, document_);
    painter.end();
  }
  if (!file.commit())
    throw ReportExportError(QStringLiteral("不能写入文件 %1：%2").arg(path, file.errorString()));
}
