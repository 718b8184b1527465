/*
 * Builds template workbooks in memory from their descriptions, and adds the shop's lists to a
 * copied template in place. All heading cells share one bold, bordered, filled style, and each
 * list covers rows 2 to kLastWorkbookRow of its column.
 */
#include "workbooks/WorkbookTemplate.h"

#include "data/GlobalVar.h"
#include "workbooks/XlsxPatch.h"
#include "workbooks/XlsxReader.h"

XlsxWorkbook MakeWorkbookTemplate(const WorkbookTemplate &workbookTemplate) {
  WorkbookStyle heading;
  heading.bold = true;
  heading.borders = WorkbookStyle::All;
  heading.fillColor = QColor(0xDD, 0xEB, 0xF7);
  XlsxWorkbook book;
  for (const WorkbookTemplateSheet &sheetTemplate : workbookTemplate.sheets) {
    // The new sheet's position is taken before addSheet appends it, so book.sheets[index] finds
    // that sheet again when the lists are added.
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
    // Lists are added only after every heading and width of the sheet is set, each starting at row
    // 2 so the heading row carries no drop-down.
    for (int c = 0; c < sheetTemplate.columns.size(); ++c)
      if (!sheetTemplate.columns[c].items.isEmpty())
        book.addListValidation(book.sheets[index], 2, c + 1, kLastWorkbookRow,
                               sheetTemplate.columns[c].items);
  }
  return book;
}

void FillTemplateLists(const QString &file, const QString &sheet, const QList<TemplateList> &lists) {
  XlsxPatch book(file);
  // Checked before the lists, which skip an empty one without looking.
  if (!book.hasSheet(sheet))
    throw XlsxError(QStringLiteral("工作簿 %1 没有工作表 %2").arg(file, sheet));
  for (const TemplateList &list : lists)
    book.addListValidation(sheet, 2, list.column, kLastWorkbookRow, list.items);
  // save is given no commit callback here; it writes the patched workbook over the file.
  book.save();
}

QString WorkbookTemplatePath(const QString &fileName) {
  // AppPath is joined as it stands, with no separator added between it and "Files/".
  return AppPath + QStringLiteral("Files/Excel/") + fileName;
}
