/*
 * Imports members from a workbook sheet and describes the member import template and the sales
 * template. MemberRows prepares its lookups and its insert once, and RunWorkbookImport calls
 * import for each row; a false return marks that row as rejected in the result column.
 * FillHuiYuanMoBan adds the current categories to the template as a drop-down list.
 */
#include "members/HuiYuanWorkbooks.h"

#include "cubbies/WorkbookLists.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/Schema.h"
#include "members/Cards.h"
#include "workbooks/CellAmount.h"
#include "workbooks/XlsxReader.h"

#include <optional>

namespace {

// The twelfth template column, the one headed kImportResultHeading.
constexpr int kResultColumn = 12;

// A birthday: a date cell, or a text in the program's forms or "2024/3/5".
std::optional<QDate> birthday(const XlsxSheet &sheet, int row, int column) {
  const QVariant value = sheet.value(row, column);
  if (value.typeId() == QMetaType::QDateTime)
    return value.toDateTime().date();
  const QString text = sheet.text(row, column).trimmed();
  QDateTime at = FromStorageText(text);
  if (!at.isValid())
    at = QDateTime(QDate::fromString(text, QStringLiteral("yyyy/M/d")), QTime(0, 0));
  return at.isValid() ? std::optional<QDate>(at.date()) : std::nullopt;
}

// The statements of one import, prepared once for all of its rows.
class MemberRows {
public:
  explicit MemberRows(Db &db)
      : card_(db, "SELECT ID FROM HuiYuan WHERE CID = :CID"),
        category_(db, "SELECT 1 FROM HuiYuanFenLei WHERE ID = :ID"),
        insert_(db,
                "INSERT INTO HuiYuan (PID, Name, Sex, CID, JiFen, ChuZhi, Mobile, Phone, HBirthday, "
                "TiXing, CrteateDt, LastUseDt, PWD, Flag, Checked, BeiZhu, QQ, RiLi) VALUES (:PID, :Name, "
                ":Sex, :CID, :JiFen, :ChuZhi, :Mobile, :Phone, :HBirthday, :TiXing, :Now, :Now, :PWD, 0, "
                "-1, :BeiZhu, :QQ, :RiLi)"),
        emptyPassword_(EmptyPasswordHash()) {}

  // Reads the columns as the template lays them out: 1 category, 2 name, 3 sex, 4 card, 5 points,
  // 6 stored value, 7 mobile, 8 phone, 9 birthday, 10 note, 11 QQ. Any failed check returns false
  // and nothing is inserted.
  bool import(const XlsxSheet &sheet, int row) {
    auto trimmed = [&](int column) { return sheet.text(row, column).trimmed(); };
    const QString card = trimmed(4);
    const std::optional<qint64> category = ListItemId(trimmed(1));
    const std::optional<double> points = OptionalCellAmount(sheet, row, 5, kMoneyRange);
    const std::optional<double> storedValue = OptionalCellAmount(sheet, row, 6, kMoneyRange);
    const bool hasBirthday = !trimmed(9).isEmpty();
    const std::optional<QDate> born = hasBirthday ? birthday(sheet, row, 9) : std::nullopt;
    // A blank birthday is allowed; only a non-blank one that fails to parse rejects the row.
    if (card.isEmpty() || !category || !points || !storedValue || (hasBirthday && !born))
      return false;
    // The card is looked up on the same connection the inserts use, so a card that appears twice
    // in one workbook is inserted from its first row and rejected on the second.
    if (card_.bind(":CID", card).found() || !category_.bind(":ID", *category).found())
      return false;
    const QDateTime now = Now();
    insert_.bind(":PID", *category)
        .bind(":Name", trimmed(2))
        .bind(":Sex", sheet.text(row, 3))
        .bind(":CID", card)
        .bind(":JiFen", RoundMoney(*points))
        .bind(":ChuZhi", RoundMoney(*storedValue))
        .bind(":Mobile", trimmed(7))
        .bind(":Phone", trimmed(8))
        .bind(":HBirthday", born ? ToStorageText(*born) : ToStorageText(now))
        .bind(":TiXing", born ? kShi : kFou)
        .bind(":Now", now)
        .bind(":PWD", emptyPassword_)
        .bind(":BeiZhu", trimmed(10))
        .bind(":QQ", trimmed(11))
        .bind(":RiLi", kYangLi);
    // The row counts as imported only when exactly one row was inserted.
    return insert_.exec() == 1;
  }

private:
  Query card_;
  Query category_;
  Query insert_;
  const QString emptyPassword_;
};

} // namespace

WorkbookTemplate HuiYuanWorkbookTemplate() {
  return {QStringLiteral("会员信息导入模板.xlsx"),
          {{kHuiYuanSheet,
            {TemplateColumn(QStringLiteral("会员分类"), 16), TemplateColumn(QStringLiteral("姓名"), 12),
             TemplateListColumn(QStringLiteral("性别"), 6, {QStringLiteral("男"), QStringLiteral("女")}),
             TemplateTextColumn(QStringLiteral("会员卡号"), 16), TemplateColumn(QStringLiteral("积分"), 8),
             TemplateColumn(QStringLiteral("储值"), 8), TemplateTextColumn(QStringLiteral("手机"), 14),
             TemplateTextColumn(QStringLiteral("电话"), 14), TemplateColumn(QStringLiteral("生日"), 12),
             TemplateColumn(QStringLiteral("备注"), 20), TemplateTextColumn(QStringLiteral("QQ"), 12),
             TemplateColumn(kImportResultHeading, 10)}}}};
}

WorkbookTemplate JinXiaoCunWorkbookTemplate() {
  return {QStringLiteral("进销存模版.xlsx"), {{QStringLiteral("进销存统计信息"), {}}}};
}

WorkbookImportResult ImportHuiYuanExcel(Db &db, const QString &file, const WorkbookImportProgress &progress) {
  std::optional<MemberRows> members;
  try {
    // Preparing the statements can fail before any row is read; that is reported as a failed
    // import with no rows.
    members.emplace(db);
  } catch (const DbError &) {
    return {-1, 0, kHuiYuanImportError};
  }
  return RunWorkbookImport(
      db, file, {.sheet = QString(), .endColumn = 2, .resultColumn = kResultColumn},
      [&](const XlsxSheet &sheet, int row) { return members->import(sheet, row); }, kHuiYuanImportError,
      progress);
}

void FillHuiYuanMoBan(Db &db, const QString &file) {
  // Column 1 is the category column of the template.
  FillTemplateLists(file, kHuiYuanSheet, {{1, GetHuiYuanFenLeiItems(db)}});
}
