#pragma once
// The data module's shared report and its two services. A window loads a
// template into the shared report, fills its text objects and data sets, and
// then previews it (PrintBaoBiao) or exports it (ExportBaoBiao).

#include <QString>

class QWidget;
class Report;

Report &frxReport_BaoBiao();

// Shows the shared report in the preview (print, export, page set-up) with
// the report printer BaoBiaoPrinterName. A template that could not be loaded
// throws ReportTemplateError instead of an empty preview.
void PrintBaoBiao(QWidget *parent = nullptr);

// Exports the shared report to the file: as a web page when asHtml, else as a
// workbook, which is then opened. Throws ReportTemplateError for a template
// that could not be loaded, ReportExportError for a file not written.
void ExportBaoBiao(const QString &fileName, bool asHtml);
