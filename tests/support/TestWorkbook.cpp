#include "tests/support/TestWorkbook.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

void WriteTestWorkbook(const QString &path, const QList<TestSheet> &sheets, int activeSheet) {
  lxw_workbook *workbook = workbook_new(QFile::encodeName(path).constData());
  ASSERT_NE(workbook, nullptr);
  lxw_format *date = workbook_add_format(workbook);
  format_set_num_format(date, "yyyy-m-d");
  QList<lxw_worksheet *> worksheets;
  for (const TestSheet &sheet : sheets) {
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, sheet.name.toUtf8().constData());
    worksheets.append(worksheet);
    for (int r = 0; r < sheet.rows.size(); ++r)
      for (int c = 0; c < sheet.rows[r].size(); ++c) {
        const QVariant &value = sheet.rows[r][c];
        if (value.typeId() == QMetaType::QString) {
          worksheet_write_string(worksheet, lxw_row_t(r), lxw_col_t(c), value.toString().toUtf8().constData(),
                                 nullptr);
        } else if (value.typeId() == QMetaType::QDateTime) {
          const QDateTime at = value.toDateTime();
          lxw_datetime when{at.date().year(), at.date().month(),  at.date().day(),
                            at.time().hour(), at.time().minute(), double(at.time().second())};
          worksheet_write_datetime(worksheet, lxw_row_t(r), lxw_col_t(c), &when, date);
        } else if (value.isValid()) {
          worksheet_write_number(worksheet, lxw_row_t(r), lxw_col_t(c), value.toDouble(), nullptr);
        }
      }
  }
  if (activeSheet >= 0 && activeSheet < worksheets.size())
    worksheet_activate(worksheets[activeSheet]);
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
}
