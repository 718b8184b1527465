/*
 * Defines the member list's columns, with titles, formats, footers and widths, and sets a grid to
 * them with a row colour rule that gives members whose State is not 0 the warning background.
 */
#include "ui/members/MemberGrid.h"

#include "common/GridColumn.h"
#include "common/GridFormat.h"
#include "data/ShopSettings.h"
#include "ui/common/GridView.h"

// Points use the shop's money format with "分" added, both in the cells and in the sum footer, and
// the name footer counts rows as "累计：#人". Each field must match a column the member query returns,
// so the names stay as spelled.
QList<GridColumn> HuiYuanColumns() {
  return {
      {.field = "Name",
       .title = QStringLiteral("会员姓名"),
       .footer = GridFooterKind::Count,
       .footerFormat = QStringLiteral("累计：#人"),
       .width = 100},
      {.field = "CID", .title = QStringLiteral("卡号"), .width = 110},
      {.field = "JiFen",
       .title = QStringLiteral("积分"),
       .kind = GridColumnKind::Number,
       .displayFormat = CurrentSettings()->MoneyFormat + QStringLiteral("分"),
       .footer = GridFooterKind::Sum,
       .footerFormat = CurrentSettings()->MoneyFormat + QStringLiteral("分"),
       .width = 80},
      {.field = "ChuZhi",
       .title = QStringLiteral("储值"),
       .kind = GridColumnKind::Money,
       .footer = GridFooterKind::Sum,
       .width = 90},
      {.field = "Sex", .title = QStringLiteral("性别"), .width = 40},
      {.field = "Mobile", .title = QStringLiteral("手机"), .width = 110},
      {.field = "Phone", .title = QStringLiteral("电话"), .width = 100},
      {.field = "QQ", .title = QStringLiteral("QQ"), .width = 90},
      {.field = "HBirthday", .title = QStringLiteral("生日"), .kind = GridColumnKind::Date, .width = 85},
      {.field = "CrteateDt",
       .title = QStringLiteral("创建时间"),
       .kind = GridColumnKind::DateTime,
       .width = 140},
      {.field = "LastUseDt",
       .title = QStringLiteral("最后使用时间"),
       .kind = GridColumnKind::DateTime,
       .width = 140},
      {.field = "TiXing", .title = QStringLiteral("生日提醒"), .width = 60},
      {.field = "BeiZhu", .title = QStringLiteral("备注"), .width = 160},
  };
}

void SetUpHuiYuanGrid(DataGrid &grid) {
  grid.setColumns(HuiYuanColumns());
  // The rule is asked for each row; an invalid QColor leaves an active member's row on its default
  // background.
  grid.model().setRowColorRule([](const GridModel &model, int row) {
    return model.value(row, QStringLiteral("State")).toInt() != 0 ? WarnColor() : QColor();
  });
}
