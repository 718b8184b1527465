/*
 * Imports cubbies from a workbook and builds its template. ImportGeZiExcel prepares the four
 * statements of CubbyRows once, then gives RunWorkbookImport a callback that imports one sheet row
 * at a time; a row is inserted only after its number, shelf, model and rent pass their checks.
 * GeZiWorkbookTemplate lays out the columns that CubbyRows::import reads, and FillGeZiMoBan fills
 * the shelf and model columns with the shop's lists.
 */
#include "cubbies/CubbyWorkbooks.h"

#include "cubbies/WorkbookLists.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "workbooks/CellAmount.h"
#include "workbooks/XlsxReader.h"

#include <optional>

namespace {

// The result column follows the seven data columns and matches the eighth template column,
// kImportResultHeading.
constexpr int kResultColumn = 8;

// The statements of one import, prepared once for all of its rows.
class CubbyRows {
public:
  // Preparing a statement can throw DbError, which ImportGeZiExcel catches before any row is read.
  explicit CubbyRows(Db &db)
      : number_(db, "SELECT ID FROM GeZi WHERE Num = :Num LIMIT 1"),
        shelf_(db, "SELECT 1 FROM HuoJia WHERE ID = :ID"), model_(db, "SELECT 1 FROM XingHao WHERE ID = :ID"),
        insert_(db, "INSERT INTO GeZi (Num, HuoJiaID, XingHaoID, HangNum, LieNum, ZuJin, BeiZhu, Flag, "
                    "CreateDt) VALUES (:Num, :HuoJiaID, :XingHaoID, :HangNum, :LieNum, :ZuJin, :BeiZhu, 0, "
                    ":CreateDt)") {}

  bool import(const XlsxSheet &sheet, int row) {
    auto trimmed = [&](int column) { return sheet.text(row, column).trimmed(); };
    const QString num = trimmed(2);
    const std::optional<qint64> shelf = ListItemId(trimmed(1));
    const std::optional<qint64> model = ListItemId(trimmed(3));
    const std::optional<double> rent = CellAmount(sheet, row, 6, kRentRange);
    // A blank number, a shelf or model cell that ListItemId cannot read, or a rent that CellAmount
    // rejects against kRentRange skips the row before any query runs.
    if (num.isEmpty() || !shelf || !model || !rent)
      return false;
    // A number already in GeZi, or an ID with no HuoJia or XingHao row, rejects the row, so the
    // import adds no duplicate number and no reference to a missing shelf or model.
    if (number_.bind(":Num", num).found() || !shelf_.bind(":ID", *shelf).found() ||
        !model_.bind(":ID", *model).found())
      return false;
    insert_.bind(":Num", num)
        .bind(":HuoJiaID", *shelf)
        .bind(":XingHaoID", *model)
        .bind(":HangNum", trimmed(4))
        .bind(":LieNum", trimmed(5))
        .bind(":ZuJin", RoundMoney(*rent))
        .bind(":BeiZhu", trimmed(7))
        .bind(":CreateDt", Now());
    return insert_.exec() == 1;
  }

private:
  Query number_;
  Query shelf_;
  Query model_;
  Query insert_;
};

} // namespace

WorkbookTemplate GeZiWorkbookTemplate() {
  return {QStringLiteral("格子信息导入模板.xlsx"),
          {{kGeZiSheet,
            {TemplateColumn(QStringLiteral("货架"), 16), TemplateTextColumn(QStringLiteral("格子号"), 10),
             TemplateColumn(QStringLiteral("格子型号"), 16), TemplateTextColumn(QStringLiteral("所在行"), 8),
             TemplateTextColumn(QStringLiteral("所在列"), 8), TemplateColumn(QStringLiteral("月租金"), 10),
             TemplateColumn(QStringLiteral("备注"), 24), TemplateColumn(kImportResultHeading, 10)}}}};
}

// If the statements cannot be prepared, the import's own error text is returned and the file is
// never passed to RunWorkbookImport.
WorkbookImportResult ImportGeZiExcel(Db &db, const QString &file, const WorkbookImportProgress &progress) {
  std::optional<CubbyRows> cubbies;
  try {
    cubbies.emplace(db);
  } catch (const DbError &) {
    return {-1, 0, kGeZiImportError};
  }
  return RunWorkbookImport(
      db, file, {.sheet = QString(), .endColumn = 1, .resultColumn = kResultColumn},
      [&](const XlsxSheet &sheet, int row) { return cubbies->import(sheet, row); }, kGeZiImportError,
      progress);
}

void FillGeZiMoBan(Db &db, const QString &file) {
  FillTemplateLists(file, kGeZiSheet, {{1, GetHuoJiaItems(db)}, {3, GetXingHaoItems(db)}});
}
