/*
 * Builds the owner import template and reads owners from a filled workbook into KeHu.
 * ImportKeHuExcel prepares one OwnerRows before the workbook is opened, then hands
 * RunWorkbookImport a callback that inserts one owner per row. Each row draws a fresh owner key
 * from GeZhuPwdDrawer and fails without inserting when no key can be drawn. The template's columns
 * follow the order the rows are read in: name in column 1 through remark in column 8, and the
 * result in column 9.
 */
#include "cubbies/OwnerWorkbooks.h"

#include "cubbies/OwnerRoutines.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "workbooks/XlsxReader.h"

#include <optional>

namespace {

// The column each row's outcome is written to; it matches the ninth template column, the result
// heading.
constexpr int kResultColumn = 9;
// The picture an owner gets in the owner tree.
constexpr int kOwnerIcon = 66;

// The statements of one import, prepared once for all of its rows.
class OwnerRows {
public:
  // Both the key drawer and the insert are prepared here, so a database error while preparing is
  // thrown from the constructor, where ImportKeHuExcel catches it.
  explicit OwnerRows(Db &db)
      : keys_(db),
        insert_(db, "INSERT INTO KeHu (Name, Sex, Phone, QQ, MSN, Email, ShenFenZheng, BeiZhu, Pwd, "
                    "ICOIndex, PIC, Flag, CreateDt) VALUES (:Name, :Sex, :Phone, :QQ, :MSN, :Email, "
                    ":ShenFenZheng, :BeiZhu, :Pwd, :ICOIndex, '', 0, :CreateDt)") {}

  // True only when the insert changed exactly one row; a row that gets no key returns false and
  // inserts nothing.
  bool import(const XlsxSheet &sheet, int row) {
    const QString key = keys_.next();
    if (key.isEmpty())
      return false;
    auto trimmed = [&](int column) { return sheet.text(row, column).trimmed(); };
    insert_.bind(":Name", trimmed(1))
        .bind(":Sex", trimmed(2))
        .bind(":Phone", trimmed(3))
        .bind(":QQ", trimmed(4))
        .bind(":MSN", trimmed(5))
        .bind(":Email", trimmed(6))
        .bind(":ShenFenZheng", sheet.text(row, 7))
        .bind(":BeiZhu", trimmed(8))
        .bind(":Pwd", key)
        .bind(":ICOIndex", kOwnerIcon)
        .bind(":CreateDt", Now());
    return insert_.exec() == 1;
  }

private:
  GeZhuPwdDrawer keys_;
  Query insert_;
};

} // namespace

WorkbookTemplate KeHuWorkbookTemplate() {
  return {QStringLiteral("格主信息导入模板.xlsx"),
          {{QStringLiteral("格主信息"),
            {TemplateColumn(QStringLiteral("姓名"), 12),
             TemplateListColumn(QStringLiteral("性别"), 6, {QStringLiteral("男"), QStringLiteral("女")}),
             TemplateTextColumn(QStringLiteral("电话"), 16), TemplateTextColumn(QStringLiteral("QQ"), 14),
             TemplateColumn(QStringLiteral("MSN"), 20), TemplateColumn(QStringLiteral("电子邮件"), 24),
             TemplateTextColumn(QStringLiteral("身份证号"), 22), TemplateColumn(QStringLiteral("备注"), 24),
             TemplateColumn(kImportResultHeading, 10)}}}};
}

WorkbookImportResult ImportKeHuExcel(Db &db, const QString &file, const WorkbookImportProgress &progress) {
  // Held in an optional so that construction can be tried inside the try block and the object
  // still outlives it for the row callback.
  std::optional<OwnerRows> owners;
  try {
    owners.emplace(db);
  } catch (const DbError &) {
    // A failure while preparing ends the import with the import error text before the workbook is
    // read.
    return {-1, 0, kKeHuImportError};
  }
  // An empty sheet name and end column 1 give the reading the header describes: the sheet the
  // workbook opens on, row by row until the name column is empty.
  return RunWorkbookImport(
      db, file, {.sheet = QString(), .endColumn = 1, .resultColumn = kResultColumn},
      [&](const XlsxSheet &sheet, int row) { return owners->import(sheet, row); }, kKeHuImportError,
      progress);
}
