#include "members/HuiYuanWorkbooks.h"

#include "cubbies/WorkbookLists.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/Schema.h"
#include "exchange/XlsxReader.h"
#include "members/Cards.h"

#include <optional>

namespace {

constexpr int kResultColumn = 12;

// Points and stored value: a number, or 0 for an empty cell.
std::optional<double> amount(const XlsxSheet &sheet, int row, int column) {
  const QString text = sheet.text(row, column).trimmed();
  if (text.isEmpty())
    return 0.0;
  bool ok = false;
  const double value = FormatMoneyStr(text).toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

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

bool importMember(Db &db, const XlsxSheet &sheet, int row) {
  auto trimmed = [&](int column) { return sheet.text(row, column).trimmed(); };
  const QString card = trimmed(4);
  const QString category = trimmed(1);
  const std::optional<double> points = amount(sheet, row, 5);
  const std::optional<double> storedValue = amount(sheet, row, 6);
  const bool hasBirthday = !trimmed(9).isEmpty();
  const std::optional<QDate> born = hasBirthday ? birthday(sheet, row, 9) : std::nullopt;
  if (card.isEmpty() || !IsNewHuiYuanCID(db, card) || !IsHuiYuanFenLeiItem(db, category) || !points ||
      !storedValue || (hasBirthday && !born))
    return false;
  const QDateTime now = Now();
  Query insert(db,
               "INSERT INTO HuiYuan (PID, Name, Sex, CID, JiFen, ChuZhi, Mobile, Phone, HBirthday, TiXing, "
               "CrteateDt, LastUseDt, PWD, Flag, Checked, BeiZhu, QQ, RiLi) VALUES (:PID, :Name, :Sex, :CID, "
               ":JiFen, :ChuZhi, :Mobile, :Phone, :HBirthday, :TiXing, :Now, :Now, :PWD, 0, -1, :BeiZhu, "
               ":QQ, :RiLi)");
  insert.bind(":PID", *ListItemId(category))
      .bind(":Name", trimmed(2))
      .bind(":Sex", sheet.text(row, 3))
      .bind(":CID", card)
      .bind(":JiFen", *points)
      .bind(":ChuZhi", *storedValue)
      .bind(":Mobile", trimmed(7))
      .bind(":Phone", trimmed(8))
      .bind(":HBirthday", born ? ToStorageText(*born) : ToStorageText(now))
      .bind(":TiXing", born ? kShi : kFou)
      .bind(":Now", now)
      .bind(":PWD", EmptyPasswordHash())
      .bind(":BeiZhu", trimmed(10))
      .bind(":QQ", trimmed(11))
      .bind(":RiLi", kYangLi);
  return insert.exec() == 1;
}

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
  return RunWorkbookImport(
      db, file, {.sheet = QString(), .endColumn = 2, .resultColumn = kResultColumn},
      [&db](const XlsxSheet &sheet, int row) { return importMember(db, sheet, row); }, kHuiYuanImportError,
      progress);
}

int FillHuiYuanMoBan(Db &db, const QString &file) {
  return FillTemplateLists(file, kHuiYuanSheet, {{1, GetHuiYuanFenLeiItems(db)}});
}
