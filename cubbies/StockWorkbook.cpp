#include "cubbies/StockWorkbook.h"

#include "cubbies/WorkbookLists.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/Prompts.h"
#include "exchange/XlsxWorkbook.h"
#include "till/OwnerGoodsImport.h"

namespace {

constexpr int kOperationColumn = 7;

WorkbookCell number(double value) { return WorkbookCellFor(value); }

// The owner's goods, fewest in stock first, one row each from row 2.
void writeGoods(Db &db, XlsxWorkbookSheet &sheet, qint64 keHuId) {
  Query goods(db, "SELECT * FROM WuPin WHERE KeHuID = :KeHuID ORDER BY ShuLiang ASC");
  goods.bind(":KeHuID", keHuId);
  int row = 2;
  while (goods.next()) {
    sheet.setCell(row, 1, number(goods.value("ID").toDouble()));
    sheet.setText(row, 2, goods.value("WuPin").toString());
    sheet.setText(row, 3, goods.value("WuPinNum").toString());
    sheet.setText(row, 4, goods.value("GeZi").toString());
    sheet.setCell(row, 5, number(RoundMoney(goods.value("ShuLiang").toDouble())));
    sheet.setCell(row, 6, number(0));
    sheet.setCell(row, 8, number(RoundMoney(goods.value("DanJia").toDouble())));
    sheet.setCell(row, 9, number(RoundMoney(goods.value("ChengBenJia").toDouble())));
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

int ExportShangHuoMoBan(Db &db, const QString &file, const QString &keHuID, WorkbookMessages messages) {
  try {
    XlsxWorkbook book = XlsxWorkbook::read(file);
    if (XlsxWorkbookSheet *newGoods = book.sheet(kNewGoodsSheet)) {
      book.addListValidation(*newGoods, 2, 3, kLastWorkbookRow, GetLeiBieItems(db));
      book.addListValidation(*book.sheet(kNewGoodsSheet), 2, 4, kLastWorkbookRow,
                             GetZuLinGeZiItems(db, keHuID));
    }
    XlsxWorkbookSheet *movements = book.sheet(kMovementsSheet);
    bool isId = false;
    const qint64 keHuId = keHuID.trimmed().toLongLong(&isId);
    if (!movements || !isId)
      throw WorkbookError(kMovementsSheet);
    writeGoods(db, *movements, keHuId);
    book.addListValidation(*book.sheet(kMovementsSheet), 2, kOperationColumn, kLastWorkbookRow,
                           {kShangHuo, kCheHuo});
    book.save(file);
    return 1;
  } catch (const std::exception &) {
    if (messages == WorkbookMessages::Shown)
      ShowTiShiIcon(QStringLiteral("导出到Excel出错！"), TiShi_IconError);
    return -1;
  }
}
