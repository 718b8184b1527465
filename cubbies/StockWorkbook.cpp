/*
 * Builds the two-sheet stock template and fills a copied one for one owner. ExportShangHuoMoBan
 * patches the workbook in place. On the new-goods sheet it adds drop-downs of the goods categories
 * in column 3 and the owner's rented cubbies in column 4. It then lists his goods on the movements
 * sheet and adds a drop-down of the two operations in column 7. Only the final save writes the
 * file, so a throw on the way leaves it as it was.
 */
#include "cubbies/StockWorkbook.h"

#include "cubbies/WorkbookLists.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "goods/OwnerGoodsImport.h"
#include "workbooks/XlsxPatch.h"

namespace {

// The "操作" column of the movements sheet, the seventh template column.
constexpr int kOperationColumn = 7;

// The owner's goods, fewest in stock first, one row each from row 2.
void writeGoods(Db &db, XlsxPatch &book, qint64 keHuId) {
  const QString &sheet = kMovementsSheet;
  Query goods(db, "SELECT * FROM WuPin WHERE KeHuID = :KeHuID ORDER BY ShuLiang ASC");
  goods.bind(":KeHuID", keHuId);
  int row = 2;
  while (goods.next()) {
    book.setNumber(sheet, row, 1, goods.value("ID").toDouble());
    book.setText(sheet, row, 2, goods.value("WuPin").toString());
    book.setText(sheet, row, 3, goods.value("WuPinNum").toString());
    book.setText(sheet, row, 4, goods.value("GeZi").toString());
    // Stock is written at money precision, as are the price and cost below.
    book.setNumber(sheet, row, 5, RoundMoney(goods.value("ShuLiang").toDouble()));
    // Quantity starts at 0 and the operation column 7 stays empty for the owner to fill in;
    // columns 8 and 9 take price and cost.
    book.setNumber(sheet, row, 6, 0);
    book.setNumber(sheet, row, 8, RoundMoney(goods.value("DanJia").toDouble()));
    book.setNumber(sheet, row, 9, RoundMoney(goods.value("ChengBenJia").toDouble()));
    ++row;
  }
}

} // namespace

WorkbookTemplate ShangHuoWorkbookTemplate() {
  return {
      QStringLiteral("上货撤货模版.xlsx"),
      {{kNewGoodsSheet,
        {TemplateColumn(QStringLiteral("物品名称"), 20), TemplateTextColumn(QStringLiteral("物品编号"), 12),
         TemplateColumn(QStringLiteral("类别"), 14), TemplateTextColumn(QStringLiteral("格子号"), 10),
         TemplateColumn(QStringLiteral("数量"), 8), TemplateColumn(QStringLiteral("单价"), 8),
         TemplateColumn(QStringLiteral("成本价"), 8), TemplateColumn(QStringLiteral("备注"), 20),
         TemplateColumn(kImportResultHeading, 10)}},
       {kMovementsSheet,
        {TemplateColumn(QStringLiteral("物品ID"), 8), TemplateColumn(QStringLiteral("物品名称"), 20),
         TemplateTextColumn(QStringLiteral("物品编号"), 12), TemplateTextColumn(QStringLiteral("格子号"), 10),
         TemplateColumn(QStringLiteral("库存"), 8), TemplateColumn(QStringLiteral("数量"), 8),
         TemplateColumn(QStringLiteral("操作"), 8), TemplateColumn(QStringLiteral("单价"), 8),
         TemplateColumn(QStringLiteral("成本价"), 8), TemplateColumn(kImportResultHeading, 10)}}}};
}

void ExportShangHuoMoBan(Db &db, const QString &file, const QString &keHuID) {
  XlsxPatch book(file);
  // The new-goods sheet is optional: when it is absent its drop-downs are skipped, whereas a
  // missing movements sheet throws.
  if (book.hasSheet(kNewGoodsSheet)) {
    book.addListValidation(kNewGoodsSheet, 2, 3, kLastWorkbookRow, GetLeiBieItems(db));
    // The raw ID text is passed on; GetZuLinGeZiItems yields an empty list for one that is no
    // number.
    book.addListValidation(kNewGoodsSheet, 2, 4, kLastWorkbookRow, GetZuLinGeZiItems(db, keHuID));
  }
  bool isId = false;
  // Trimmed first, so " 12 " gives 12; a missing sheet and an ID that is no number both throw the
  // same WorkbookError, before any goods are written.
  const qint64 keHuId = keHuID.trimmed().toLongLong(&isId);
  if (!book.hasSheet(kMovementsSheet) || !isId)
    throw WorkbookError(kMovementsSheet);
  writeGoods(db, book, keHuId);
  book.addListValidation(kMovementsSheet, 2, kOperationColumn, kLastWorkbookRow, {kShangHuo, kCheHuo});
  book.save();
}
