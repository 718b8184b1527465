#include "workbooks/WorkbookTemplate.h"

#include "data/GlobalVar.h"
#include "workbooks/XlsxPatch.h"

XlsxWorkbook MakeWorkbookTemplate(const WorkbookTemplate &workbookTemplate) {
  WorkbookStyle heading;
  heading.bold = true;
  heading.borders = WorkbookStyle::All;
  heading.fillColor = QColor(0xDD, 0xEB, 0xF7);
  XlsxWorkbook book;
  for (const WorkbookTemplateSheet &sheetTemplate : workbookTemplate.sheets) {
    const int index = int(book.sheets.size());
    XlsxWorkbookSheet &sheet = book.addSheet(sheetTemplate.name);
    for (int c = 0; c < sheetTemplate.columns.size(); ++c) {
      const WorkbookTemplateColumn &column = sheetTemplate.columns[c];
      sheet.setText(1, c + 1, column.heading, heading);
      XlsxWorkbookColumn look;
      look.width = column.width;
      if (column.text)
        look.numberFormat = QStringLiteral("@");
      sheet.columns.insert(c + 1, look);
    }
    for (int c = 0; c < sheetTemplate.columns.size(); ++c)
      if (!sheetTemplate.columns[c].items.isEmpty())
        book.addListValidation(book.sheets[index], 2, c + 1, kLastWorkbookRow,
                               sheetTemplate.columns[c].items);
  }
  return book;
}

int FillTemplateLists(const QString &file, const QString &sheet, const QList<TemplateList> &lists) {
  try {
    XlsxPatch book(file);
    if (!book.hasSheet(sheet))
      return -1;
    for (const TemplateList &list : lists)
      book.addListValidation(sheet, 2, list.column, kLastWorkbookRow, list.items);
    book.save();
    return 1;
  } catch (const std::exception &) {
    return -1;
  }
}

QString WorkbookTemplatePath(const QString &fileName) {
  return AppPath + QStringLiteral("Files/Excel/") + fileName;
}
