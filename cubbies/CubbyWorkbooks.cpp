#include "cubbies/CubbyWorkbooks.h"

#include "cubbies/WorkbookLists.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "exchange/XlsxReader.h"

namespace {

constexpr int kResultColumn = 8;

bool importCubby(Db &db, const XlsxSheet &sheet, int row) {
  auto trimmed = [&](int column) { return sheet.text(row, column).trimmed(); };
  const QString num = trimmed(2);
  const QString shelf = trimmed(1);
  const QString model = trimmed(3);
  bool isNumber = false;
  const double rent = FormatMoneyStr(sheet.text(row, 6)).toDouble(&isNumber);
  if (num.isEmpty() || !IsNewGeZiNum(db, num) || !IsHuoJiaItem(db, shelf) || !IsXingHaoItem(db, model) ||
      !isNumber)
    return false;
  Query insert(db,
               "INSERT INTO GeZi (Num, HuoJiaID, XingHaoID, HangNum, LieNum, ZuJin, BeiZhu, Flag, CreateDt) "
               "VALUES (:Num, :HuoJiaID, :XingHaoID, :HangNum, :LieNum, :ZuJin, :BeiZhu, 0, :CreateDt)");
  insert.bind(":Num", num)
      .bind(":HuoJiaID", *ListItemId(shelf))
      .bind(":XingHaoID", *ListItemId(model))
      .bind(":HangNum", trimmed(4))
      .bind(":LieNum", trimmed(5))
      .bind(":ZuJin", rent)
      .bind(":BeiZhu", trimmed(7))
      .bind(":CreateDt", Now());
  return insert.exec() == 1;
}

} // namespace

WorkbookTemplate GeZiWorkbookTemplate() {
  return {QStringLiteral("格子信息导入模板.xlsx"),
          {{kGeZiSheet,
            {TemplateColumn(QStringLiteral("货架"), 16), TemplateTextColumn(QStringLiteral("格子号"), 10),
             TemplateColumn(QStringLiteral("格子型号"), 16), TemplateTextColumn(QStringLiteral("所在行"), 8),
             TemplateTextColumn(QStringLiteral("所在列"), 8), TemplateColumn(QStringLiteral("月租金"), 10),
             TemplateColumn(QStringLiteral("备注"), 24), TemplateColumn(kImportResultHeading, 10)}}}};
}

WorkbookImportResult ImportGeZiExcel(Db &db, const QString &file, const WorkbookImportProgress &progress) {
  return RunWorkbookImport(
      db, file, {.sheet = QString(), .endColumn = 1, .resultColumn = kResultColumn},
      [&db](const XlsxSheet &sheet, int row) { return importCubby(db, sheet, row); }, kGeZiImportError,
      progress);
}

int FillGeZiMoBan(Db &db, const QString &file) {
  return FillTemplateLists(file, kGeZiSheet, {{1, GetHuoJiaItems(db)}, {3, GetXingHaoItems(db)}});
}
