/*
 * Paints the document into a PDF at ExportFile's temporary path, then commits it to the target.
 * Each failure throws ReportExportError naming the path.
 */
#include "reports/ReportPdfExporter.h"

#include "common/ExportFile.h"
#include "reports/ReportPainter.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

void ReportPdfExporter::write(const QString &path) const {
  auto failed = [&path](const QString &why) {
    return ReportExportError(QStringLiteral("不能写入文件 %1：%2").arg(path, why));
  };
  ExportFile target(path);
  if (!target.open())
    throw failed(target.errorString());
  {
    QFile file(target.temporaryPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw failed(file.errorString());
    QPdfWriter pdf(&file);
    pdf.setTitle(document_.name);
    pdf.setCreator(QStringLiteral("TSYManager"));
    pdf.setPageLayout(ReportPageLayout(document_.pageSize));
    QPainter painter;
    if (!painter.begin(&pdf))
      throw ReportExportError(QStringLiteral("不能生成 PDF 文件 %1").arg(path));
    PaintReportPages(painter, pdf, document_);
    painter.end();
    file.close();
    // A write error while painting shows up in the file's error state after close, so it is
    // checked here.
    if (file.error() != QFileDevice::NoError)
      throw failed(file.errorString());
  }
  if (!target.commit())
    throw failed(target.errorString());
}
