#pragma once
// The one report a window works with: load a template by name, fill its
// text objects by name, give it its data sets, then preview, print or export
// it.
//
//   Report report;
//   report.load("Files/baobiao/sell.fr3");
//   report.setText("Memo4", "销售记录明细");
//   report.setDataSet("frxDBDataset_SellKeHu", ReportDataSet::fromQuery(owners));
//   report.preview(this, BaoBiaoPrinterName);
//
// Every window shares the data module's report through PrintBaoBiao and
// ExportBaoBiao (ReportBaoBiao.h); the class serves tests and any window
// that needs a report of its own.

#include "reports/ReportData.h"
#include "reports/ReportDocument.h"
#include "reports/ReportTemplate.h"

#include <QHash>
#include <QSizeF>
#include <QString>

class QPrinter;
class QWidget;

class Report {
public:
  // Loads a template by its name below the program folder ("Files/baobiao/
  // sell.fr3"; "\" separators and the older spelling "files\" are read too)
  // or by an absolute path. What the report held before goes: the texts, the
  // data sets and the export name. A missing or refused template leaves the
  // report empty and errorText() saying why; the result is false then.
  bool load(const QString &name);
  void setTemplate(const ReportTemplate &report);
  void clear();
  bool isLoaded() const { return loaded_; }
  QString errorText() const { return error_; }
  const ReportTemplate &reportTemplate() const { return template_; }

  // The text of a named object, printed exactly as given. False when the
  // template has no object of that name.
  bool setText(const QString &object, const QString &text);
  QString text(const QString &object) const;
  void setDataSet(const QString &name, const ReportDataSet &data);
  const ReportDataSet *dataSet(const QString &name) const { return data_.find(name); }
  // The file name (without folder and extension) the preview proposes when
  // the operator exports from it.
  void setExportFileName(const QString &name) { exportName_ = name; }
  QString exportFileName() const;

  // Lays the report out on the template's paper, or on another paper size.
  ReportDocument render(const QSizeF &pageSize = QSizeF()) const;

  // On paper (reports/ReportPrinting.cpp, in the printing library).
  // Shows the preview (print, export, page set-up) through the report
  // presenter; the printer is the named one when it is installed.
  void preview(QWidget *parent = nullptr, const QString &printerName = QString());
  // Prints straight to the named printer (the default printer when it is not
  // installed). Throws ReportExportError when there is no printer at all.
  void print(const QString &printerName) const;
  // Paints the report onto a printer that is set up, laid out on its paper.
  void paint(QPrinter &printer) const;

  // Each replaces the file through a temporary one. Throw ReportExportError.
  void exportPdf(const QString &path) const;
  void exportHtml(const QString &path) const;
  void exportXlsx(const QString &path) const;

private:
  ReportTemplate template_;
  bool loaded_ = false;
  QString error_;
  QString source_;
  QHash<QString, QString> texts_; // object name (lower case) -> text
  ReportData data_;
  QString exportName_;
};

// The file of a template name: relative names below AppPath, with "/"
// separators and the program's one spelling of its folders.
QString ReportTemplatePath(const QString &name);

// Makes a printer ready for a report: the named printer when it is
// installed, the report's paper, everything placed from the paper's corner.
void SetUpReportPrinter(QPrinter &printer, const QString &printerName, const QSizeF &pageSize);
