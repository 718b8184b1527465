/*
 * Loads report templates by name, keeps the texts and data sets a window supplies, and lays the
 * report out for export. Each export renders the report afresh on the template's paper and hands
 * the document to the matching exporter. Load, setTemplate and clear all empty the texts, data
 * sets and export name first.
 */
#include "reports/Report.h"

#include "data/GlobalVar.h"
#include "reports/ReportHtmlExporter.h"
#include "reports/ReportPdfExporter.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportXlsxExporter.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The program's one spelling of the folders below the program folder.
QString canonicalFolder(const QString &folder) {
  // Compared without case: "files" and "FILES" both become "Files".
  static const QStringList folders{QStringLiteral("Files"), QStringLiteral("data"), QStringLiteral("report"),
                                   QStringLiteral("Help")};
  for (const QString &known : folders)
    if (folder.compare(known, Qt::CaseInsensitive) == 0)
      return known;
  return folder;
}

} // namespace

QString ReportTemplatePath(const QString &name) {
  QString path = QString(name).replace('\\', '/');
  if (QDir::isAbsolutePath(path))
    return QDir::cleanPath(path);
  // Only the first folder is respelled: "files\baobiao\sell.fr3" becomes AppPath followed by
  // "Files/baobiao/sell.fr3". A name that starts with a slash keeps its spelling.
  const qsizetype slash = path.indexOf('/');
  if (slash > 0)
    path = canonicalFolder(path.left(slash)) + path.mid(slash);
  return AppPath + QDir::cleanPath(path);
}

void Report::clear() {
  template_ = ReportTemplate();
  loaded_ = false;
  error_.clear();
  source_.clear();
  texts_.clear();
  data_.clear();
  exportName_.clear();
}

bool Report::load(const QString &name) {
  clear();
  const QString path = ReportTemplatePath(name);
  // Set before loading, so exportFileName can still fall back to the file's base name ("sell" for
  // sell.fr3) when the template has no name of its own.
  source_ = QFileInfo(path).completeBaseName();
  try {
    template_ = LoadReportTemplate(path);
    loaded_ = true;
  } catch (const ReportTemplateError &e) {
    error_ = e.text();
  }
  return loaded_;
}

void Report::setTemplate(const ReportTemplate &report) {
  clear();
  template_ = report;
  loaded_ = true;
}

bool Report::setText(const QString &object, const QString &text) {
  // The text is stored even when no object has that name; the result only reports whether such an
  // object exists.
  texts_.insert(object.toLower(), text);
  return template_.findObject(object) != nullptr;
}

QString Report::text(const QString &object) const { return texts_.value(object.toLower()); }

void Report::setDataSet(const QString &name, const ReportDataSet &data) { data_.set(name, data); }

QString Report::exportFileName() const {
  if (!exportName_.isEmpty())
    return exportName_;
  return template_.name.isEmpty() ? source_ : template_.name;
}

ReportDocument Report::render(const QSizeF &pageSize) const {
  return RenderReport(template_, data_, texts_, pageSize);
}

void Report::exportPdf(const QString &path) const {
  const ReportDocument document = render();
  ReportPdfExporter(document).write(path);
}

void Report::exportHtml(const QString &path) const {
  const ReportDocument document = render();
  ReportHtmlExporter(document).write(path);
}

void Report::exportXlsx(const QString &path) const {
  const ReportDocument document = render();
  ReportXlsxExporter(document).write(path);
}
