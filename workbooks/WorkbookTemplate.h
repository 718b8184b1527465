#pragma once
// The template workbooks under "Files/Excel/" beside the program: each
// subsystem describes its own (sheets, headings, widths, text columns and
// fixed drop-downs), the build writes them, and the commands copy one for
// the operator and fill in the shop's own lists.

#include "workbooks/XlsxWorkbook.h"

#include <QList>
#include <QString>
#include <QStringList>

struct WorkbookTemplateColumn {
  QString heading;
  double width = 12; // in characters
  bool text = false; // what is typed stays text ("000123", phone numbers)
  QStringList items; // a fixed drop-down ("男", "女"); empty for none
};

inline WorkbookTemplateColumn TemplateColumn(const QString &heading, double width) {
  return {heading, width, false, {}};
}
inline WorkbookTemplateColumn TemplateTextColumn(const QString &heading, double width) {
  return {heading, width, true, {}};
}
inline WorkbookTemplateColumn TemplateListColumn(const QString &heading, double width,
                                                 const QStringList &items) {
  return {heading, width, false, items};
}

struct WorkbookTemplateSheet {
  QString name;
  QList<WorkbookTemplateColumn> columns;
};

struct WorkbookTemplate {
  QString fileName; // under Files/Excel/
  QList<WorkbookTemplateSheet> sheets;
};

// The heading of the column where the imports write each row's result.
inline const QString kImportResultHeading = QStringLiteral("导入结果");

// The workbook of a template: bold headings on row 1, the columns' widths,
// formats and lists; it opens on its first sheet.
XlsxWorkbook MakeWorkbookTemplate(const WorkbookTemplate &workbookTemplate);

// A drop-down of the shop's own list for a column of a copied template.
struct TemplateList {
  int column = 0; // from 1
  QStringList items;
};

// Puts the lists on the sheet's columns from row 2 down, written into the
// workbook in place (XlsxPatch.h); a list too long for the cell goes on the
// hidden sheet "下拉列表", which is added when the workbook lacks it. Throws
// XlsxError when the workbook cannot be read or lacks the sheet, and
// WorkbookError when it cannot be written; the workbook then stays as it was.
void FillTemplateLists(const QString &file, const QString &sheet, const QList<TemplateList> &lists);

// AppPath + "Files/Excel/" + the file name: where the program keeps it.
QString WorkbookTemplatePath(const QString &fileName);
