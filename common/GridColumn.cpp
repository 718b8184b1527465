/*
 * Picks the number formats for a grid column's cells and footer. The column's own format wins;
 * otherwise the format is read from the current settings each time it is called.
 */
#include "common/GridColumn.h"

#include "common/GridFormat.h"
#include "data/ShopSettings.h"

QString CellDisplayFormat(const GridColumn &column) {
  // An explicit displayFormat is used even for text and date columns.
  if (!column.displayFormat.isEmpty())
    return column.displayFormat;
  switch (column.kind) {
  case GridColumnKind::Money:
    return CurrentMoneyDisplayFormat();
  case GridColumnKind::Quantity:
  case GridColumnKind::Number:
    return CurrentSettings()->MoneyFormat;
  default:
    return QString();
  }
}

QString DefaultFooterFormat(const GridColumn &column) {
  switch (column.footer) {
  case GridFooterKind::Count:
    // Counts use MoneyFormat wrapped in "总计：" and "笔", whatever the column's kind.
    return QStringLiteral("总计：") + CurrentSettings()->MoneyFormat + QStringLiteral("笔");
  case GridFooterKind::Sum:
    switch (column.kind) {
    case GridColumnKind::Money:
      return CurrentMoneyDisplayFormat();
    case GridColumnKind::Quantity:
      return CurrentSettings()->MoneyFormat + QStringLiteral("件");
    default:
      return CurrentSettings()->MoneyFormat;
    }
  default:
    return QString();
  }
}
