// The list grid: cells and footers in the money formats, sorting by title
// clicks, the cursor and the selection, the per-operator layout files, the
// column chooser, the member price columns, reloading in place, row colours,
// finding rows, and editing in place.
#include "common/GridFormat.h"
#include "common/GridRows.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/MoneyFormat.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"
#include "ui/common/Form_GridConfig.h"
#include "ui/common/GridEditing.h"
#include "ui/common/GridFind.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Amount and quantity are QVariant so a test can store NULL. Gift flag 0 and a fixed sale time are
// the defaults.
struct Sale {
  const char *wuPin;
  QVariant jinE;
  QVariant shuLiang;
  int zengSong = 0;
  const char *sellDt = "2024-03-05 08:04:00";
};

// The globals the grid reads, put back after every test.
struct SavedGlobals {
  // These are the first members of the fixture, so they are read before SetUp changes anything.
  // The destructor writes every one of them back.
  QString appPath = AppPath, userIni = CurrentSession().iniName, moneyFormat = CurrentSettings()->MoneyFormat,
          moneyDisplay = CurrentSettings()->MoneyDisplayFormat;
  QString names[4] = {CurrentSettings()->DanJia1Name, CurrentSettings()->DanJia2Name,
                      CurrentSettings()->DanJia3Name, CurrentSettings()->DanJia4Name};
  int mode = CurrentSettings()->HuiYuanYouHui;
  qint64 titleColor = CurrentSettings()->GridTitleFontColor;

  ~SavedGlobals() {
    AppPath = appPath;
    CurrentSession().iniName = userIni;
    ChangeSettings([&](ShopSettings &s) {
      s.MoneyFormat = moneyFormat;
      s.MoneyDisplayFormat = moneyDisplay;
      s.DanJia1Name = names[0];
      s.DanJia2Name = names[1];
      s.DanJia3Name = names[2];
      s.DanJia4Name = names[3];
      s.HuiYuanYouHui = mode;
      s.GridTitleFontColor = titleColor;
    });
  }
};

const QString SalesSql = "SELECT * FROM Sell ORDER BY ID";

// Five sale columns: the name counts rows in its footer, quantity and amount sum theirs, and the
// time and remark columns have no footer.
QList<GridColumn> saleColumns() {
  return {
      {.field = "WuPin", .title = "商品名称", .footer = GridFooterKind::Count},
      {.field = "ShuLiang", .title = "数量", .kind = GridColumnKind::Quantity, .footer = GridFooterKind::Sum},
      {.field = "JinE", .title = "金额", .kind = GridColumnKind::Money, .footer = GridFooterKind::Sum},
      {.field = "SellDt", .title = "销售时间", .kind = GridColumnKind::DateTime},
      {.field = "BeiZhu", .title = "备注"},
  };
}

class GridTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    // Layout files are written under AppPath, so they land in the test folder.
    AppPath = home.path();
    // Layouts are stored for operator 1 unless a test switches operator.
    CurrentSession().iniName = UserLayoutIniName(1);
    ChangeSettings([&](ShopSettings &s) {
      s.MoneyFormat = "0.#";
      s.MoneyDisplayFormat = "￥0.#";
    });
  }

  // One prepared insert, with all five values bound again for each sale.
  void addSales(const std::vector<Sale> &sales) {
    Query insert(*db, "INSERT INTO Sell (WuPin, JinE, ShuLiang, ZengSongFlag, SellDt) "
                      "VALUES (:WuPin, :JinE, :ShuLiang, :ZengSong, :SellDt)");
    for (const Sale &sale : sales)
      insert.bind(":WuPin", QString::fromUtf8(sale.wuPin))
          .bind(":JinE", sale.jinE)
          .bind(":ShuLiang", sale.shuLiang)
          .bind(":ZengSong", sale.zengSong)
          .bind(":SellDt", QString::fromUtf8(sale.sellDt))
          .exec();
  }

  std::unique_ptr<DataGrid> saleGrid() {
    auto grid = std::make_unique<DataGrid>();
    grid->setColumns(saleColumns());
    // A fixed size gives the header sections real positions for tests that click titles or measure
    // columns.
    grid->resize(640, 300);
    return grid;
  }

  // Display texts, formatted as the cells show them. fieldValues below reads the raw values
  // instead.
  QStringList shownColumn(const DataGrid &grid, const QString &field) {
    QStringList texts;
    const int column = grid.columnOfField(field);
    for (int row = 0; row < grid.rowCount(); ++row)
      texts << grid.model().displayText(row, column);
    return texts;
  }

  QStringList fieldValues(const DataGrid &grid, const QString &field) {
    QStringList texts;
    for (int row = 0; row < grid.rowCount(); ++row)
      texts << grid.model().value(row, field).toString();
    return texts;
  }

  SavedGlobals saved;
  TestHome home;
  std::unique_ptr<Db> db;
};

// ---------------------------------------------------------------- formats and footers

TEST(GridFormatTest, DisplayFormatsPutTheNumberBetweenTheirTexts) {
  // The digit pattern is replaced by the value and the text around it is kept. Values are rounded
  // to the pattern, so 7.25 gives 7.3 and 12.6 with "#" gives 13. -0.04 rounds to "0件" with no
  // minus sign. A format with no digits ("总计：") shows only its text.
  const struct {
    const char *format;
    double value;
    const char *shown;
  } cases[] = {
      {"累计：#条", 0, "累计：0条"},
      {"总计：0.#笔", 3, "总计：3笔"},
      {"￥0.#", 7.25, "￥7.3"},
      {"￥0.##", 7.255, "￥7.26"},
      {"0.#件", -0.04, "0件"},
      {"0.00", 5, "5.00"},
      {"#,##0.00", 1234567.5, "1,234,567.50"},
      {"0.#折", 8.5, "8.5折"},
      {"总计：", 5, "总计："},
      {"累计:#笔", 12.6, "累计:13笔"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FormatByDisplayFormat(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.shown))
        << c.format << " " << c.value;
}

// Stored colours keep red in the low byte. So 0x0000FF is red and 0xFF0000 is blue, and 12639424
// (0xC0DCC0) is the money green (192, 220, 192).
TEST(GridFormatTest, StoredColoursReadAsBlueGreenRed) {
  EXPECT_EQ(WarnColor(), QColor(255, 128, 64));
  EXPECT_EQ(ColorFromBgr(12639424), MoneyGreenColor());
  EXPECT_EQ(MoneyGreenColor(), QColor(192, 220, 192));
  EXPECT_EQ(ColorFromBgr(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(ColorFromBgr(0xFF0000), QColor(0, 0, 255));
  EXPECT_FALSE(ColorFromBgr(-16777208).isValid()); // a system colour of the old program
}

// The third sale has no amount, so the money footer sums 12.34 + 7.21 = 19.55. That matches the
// database sum formatted by FormatMoney. The quantity footer, 1.5 + 2.25 + 1 = 4.75, follows the
// same precision: 4.8 with "0.#" and 4.75 with "0.##".
TEST_F(GridTest, FootersSumTheRowsInThePrecisionSet) {
  addSales({{"甲", 12.34, 1.5}, {"乙", 7.21, 2.25}, {"丙", QVariant(), 1}});
  const struct {
    const char *moneyFormat;
    const char *moneyFooter;
    const char *quantityFooter;
    const char *firstMoneyCell;
  } cases[] = {
      {"0.#", "￥19.6", "4.8件", "￥12.3"},
      {"0.##", "￥19.55", "4.75件", "￥12.34"},
  };
  auto grid = saleGrid();
  grid->setQuery(*db, SalesSql);
  const int money = grid->columnOfField("JinE");
  for (const auto &c : cases) {
    // Settings change after the load, so footers and cells read the format each time they are
    // asked, with no reload.
    ChangeSettings([&](ShopSettings &s) {
      s.MoneyFormat = c.moneyFormat;
      s.MoneyDisplayFormat = QStringLiteral("￥") + s.MoneyFormat;
    });
    Query total(*db, "SELECT sum(JinE) FROM Sell");
    ASSERT_TRUE(total.next());
    EXPECT_EQ(grid->footerText(money), QStringLiteral("￥") + FormatMoney(total.value(0).toDouble()));
    EXPECT_EQ(grid->footerText(money), QString::fromUtf8(c.moneyFooter));
    EXPECT_EQ(grid->footerText(grid->columnOfField("ShuLiang")), QString::fromUtf8(c.quantityFooter));
    EXPECT_EQ(grid->footerText(grid->columnOfField("WuPin")), "总计：3笔");
    EXPECT_EQ(grid->model().displayText(0, money), QString::fromUtf8(c.firstMoneyCell));
    // A NULL amount shows as an empty cell, not as ￥0.
    EXPECT_EQ(grid->model().displayText(2, money), "");
  }
  EXPECT_TRUE(grid->isFooterVisible());
}

// An empty list shows a count of 0 through the custom footer format and a sum of ￥0. After a
// reload in place, the footers follow the two new rows: 2 rows and 10 + 5.5.
TEST_F(GridTest, FootersFollowTheRowsWhenTheListIsReloadedOrEmpty) {
  auto grid = saleGrid();
  QList<GridColumn> columns = saleColumns();
  columns[0].footerFormat = "累计：#条";
  grid->setColumns(columns);
  grid->setQuery(*db, SalesSql);
  EXPECT_EQ(grid->footerText(0), "累计：0条");
  EXPECT_EQ(grid->footerText(grid->columnOfField("JinE")), "￥0");

  addSales({{"甲", 10, 1}, {"乙", 5.5, 2}});
  RefreshQueryKeepPos(*grid);
  EXPECT_EQ(grid->footerText(0), "累计：2条");
  EXPECT_EQ(grid->footerText(grid->columnOfField("JinE")), "￥15.5");
}

TEST_F(GridTest, CellsShowDatesAndTextsInTheProgramsForms) {
  addSales({{"甲", 3, 1, 0, "2024-03-05 08:04:00"}});
  auto grid = saleGrid();
  QList<GridColumn> columns = saleColumns();
  columns.append(GridColumn{.field = "SellDt", .title = "日期", .kind = GridColumnKind::Date});
  columns.append(GridColumn{.field = "ShuLiang", .title = "原样"});
  columns.append(GridColumn{.field = "NoSuchField", .title = "空"});
  grid->setColumns(columns);
  grid->setQuery(*db, SalesSql);
  // Date-time cells drop the leading zeros of month, day and hour.
  EXPECT_EQ(grid->model().displayText(0, grid->columnOfField("SellDt")), "2024-3-5 8:04:00");
  // Column 5 is the Date column added after the five standard ones, so it shows the date alone.
  EXPECT_EQ(grid->model().displayText(0, 5), "2024-3-5");
  // A column with no kind shows the stored value as plain text. Column 7 names a field the query
  // lacks, so it stays empty.
  EXPECT_EQ(grid->model().displayText(0, 6), "1");
  EXPECT_EQ(grid->model().displayText(0, 7), "");
  EXPECT_EQ(grid->model().headerData(2, Qt::Horizontal).toString(), "金额");
}

TEST_F(GridTest, WithoutColumnsEveryFieldIsShownUnderItsName) {
  addSales({{"甲", 3, 1}});
  DataGrid grid;
  // With no columns set, the grid takes the query's fields in order, each titled by its name, and
  // shows no footers. The computed field gives 3 × 2 = 6.
  grid.setQuery(*db, "SELECT WuPin, JinE * 2 AS Twice FROM Sell");
  ASSERT_EQ(grid.columnCount(), 2);
  EXPECT_EQ(grid.model().columnTitle(1), "Twice");
  EXPECT_EQ(grid.model().displayText(0, 1), "6");
  EXPECT_FALSE(grid.isFooterVisible());
}

TEST_F(GridTest, ALongListKeepsEveryCellAcrossItsStorageBlocks) {
  // More cells and more text than a block of the storage holds, texts of
  // every length in one, two and three bytes a character, and two texts
  // longer than a whole block, one of them ASCII.
  const QString letters = QString(QStringLiteral("ab字ü")).repeated(25);
  // Row i gets the first i % 97 letters followed by i. Row 3000 gets 80000 copies of "字", because
  // hex(zeroblob(40000)) yields 80000 zeros, each then replaced. Row 4500 gets the 80000 zeros
  // followed by "x". Every other Note is NULL.
  const QString sql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                      "SELECT i AS ID, substr(:Letters, 1, i % 97) || i AS Name, "
                      "CASE WHEN i = 3000 THEN replace(hex(zeroblob(40000)), '0', '字') "
                      "WHEN i = 4500 THEN hex(zeroblob(40000)) || 'x' END AS Note FROM n";
  auto expectEveryCell = [&](const GridModel &model) {
    ASSERT_EQ(model.rowCount(), 6000);
    for (int row = 0; row < 6000; ++row) {
      const qint64 id = model.value(row, "ID").toLongLong();
      ASSERT_EQ(model.value(row, "Name").toString(), letters.left(id % 97) + QString::number(id)) << id;
      if (id != 3000 && id != 4500)
        ASSERT_TRUE(model.value(row, "Note").isNull()) << id;
    }
  };

  GridModel model;
  model.setQuery(*db, sql, {{":Letters", letters}});
  expectEveryCell(model);
  // Rows count from 0 and IDs from 1, so row 2999 holds ID 3000.
  EXPECT_EQ(model.value(2999, "Note").toString(), QString(80000, QChar(u'字')));
  EXPECT_EQ(model.value(4499, "Note").toString(), QString(80000, QChar(u'0')) + "x");
  // Row 4500 holds ID 4501, the row stored right after the long ASCII text.
  EXPECT_EQ(model.value(4500, "Name").toString(), letters.left(4501 % 97) + "4501");

  // Sorted by a text, which the sort reads where it is stored.
  model.sort(model.columnOfField("Name"), Qt::DescendingOrder);
  QStringList names;
  for (int row = 0; row < 6000; ++row)
    names << model.value(row, "Name").toString();
  QStringList expected = names;
  // A stable case-insensitive descending sort of the list already read leaves it unchanged only if
  // the model's own order was already correct.
  std::stable_sort(expected.begin(), expected.end(),
                   [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) > 0; });
  EXPECT_EQ(names, expected);

  // A reload reads the rows again into storage of its own.
  model.reload();
  expectEveryCell(model);
}

// Every third cell (i % 3 == 0) is stored as text and the others as integers. Erasing 10 cells at
// 4090 moves every later cell down by 10, so index i ≥ 4090 now holds i + 10, with its type. set
// replaces an integer with text. appendNulls adds cells 8990 and 8991. clear empties the storage
// so the next append is index 0.
TEST(GridRowsTest, ErasingAndReplacingCellsMovesThoseAfterThemAcrossBlocks) {
  GridRows cells;
  for (int i = 0; i < 9000; ++i)
    cells.append(i % 3 ? QVariant(i) : QVariant(QString::number(i)));
  cells.erase(4090, 10);
  ASSERT_EQ(cells.cellCount(), 8990u);
  for (int i : {0, 4089, 4090, 4095, 4096, 8989}) {
    const int was = i < 4090 ? i : i + 10;
    EXPECT_EQ(cells.value(size_t(i)).toInt(), was) << i;
    EXPECT_EQ(cells.type(size_t(i)), was % 3 ? GridRows::Type::Integer : GridRows::Type::Text) << i;
  }
  cells.set(8989, QStringLiteral("末行"));
  cells.appendNulls(2);
  EXPECT_EQ(cells.text(8989), QStringLiteral("末行"));
  EXPECT_EQ(cells.type(8991), GridRows::Type::Null);
  cells.clear();
  cells.append(QStringLiteral("又一行"));
  EXPECT_EQ(cells.cellCount(), 1u);
  EXPECT_EQ(cells.text(0), QStringLiteral("又一行"));
}

// ---------------------------------------------------------------- sorting

class GridSortTest : public GridTest {
protected:
  // Clicks the middle of the column's title, in the header viewport's coordinates, as a mouse
  // would.
  void clickTitle(DataGrid &grid, int column) {
    QHeaderView *header = grid.view()->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }
};

// The grid is shown so the header has geometry to click. Amounts sort by value, with the NULL
// amount first when ascending and last when descending. 甲 and 戊, both 9, keep their query order in
// both directions.
TEST_F(GridSortTest, ATitleClickSortsAndTheNextClickReverses) {
  addSales({{"甲", 9, 1}, {"乙", 100, 1}, {"丙", 25.5, 1}, {"丁", QVariant(), 1}, {"戊", 9, 1}});
  auto grid = saleGrid();
  grid->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
  grid->setQuery(*db, SalesSql);
  const int money = grid->columnOfField("JinE");

  // Numbers by value, not as texts; the empty amount first; equal amounts
  // in the order of the query both ways.
  const struct {
    Qt::SortOrder marker;
    QStringList names;
  } clicks[] = {
      {Qt::AscendingOrder, {"丁", "甲", "戊", "丙", "乙"}},
      {Qt::DescendingOrder, {"乙", "丙", "甲", "戊", "丁"}},
      {Qt::AscendingOrder, {"丁", "甲", "戊", "丙", "乙"}},
  };
  for (const auto &click : clicks) {
    clickTitle(*grid, money);
    EXPECT_EQ(grid->sortMarker(money), click.marker);
    EXPECT_EQ(fieldValues(*grid, "WuPin"), click.names);
  }

  // Another title starts ascending and takes the marker away.
  clickTitle(*grid, grid->columnOfField("WuPin"));
  EXPECT_EQ(grid->sortMarker(grid->columnOfField("WuPin")), Qt::AscendingOrder);
  EXPECT_EQ(grid->sortMarker(money), std::nullopt);
}

// The cursor stays on its record, not its row number: 乙 (10) moves from row 1 to row 0 when the
// list sorts ascending by amount. After 丁 (15) is added and the list reloads in place, the sort
// still holds: 10, 15, 20, 30.
TEST_F(GridSortTest, TheCursorStaysOnItsRowAndTheSortOutlivesAReload) {
  addSales({{"甲", 30, 1}, {"乙", 10, 1}, {"丙", 20, 1}});
  auto grid = saleGrid();
  grid->setQuery(*db, SalesSql);
  grid->setCurrentRow(1);
  grid->clickTitle(grid->columnOfField("JinE"));
  EXPECT_EQ(grid->currentValue("WuPin").toString(), "乙");
  EXPECT_EQ(grid->currentRow(), 0);

  addSales({{"丁", 15, 1}});
  RefreshQueryKeepPos(*grid);
  EXPECT_EQ(fieldValues(*grid, "WuPin"), QStringList({"乙", "丁", "丙", "甲"}));
  EXPECT_EQ(grid->sortMarker(grid->columnOfField("JinE")), Qt::AscendingOrder);
}

// Case is ignored, so "A1" and "a3" sort before "B1" and "b2".
TEST_F(GridSortTest, TextsSortWithoutRegardToCase) {
  addSales({{"b2", 1, 1}, {"A1", 1, 1}, {"a3", 1, 1}, {"B1", 1, 1}});
  auto grid = saleGrid();
  grid->setQuery(*db, SalesSql);
  grid->clickTitle(grid->columnOfField("WuPin"));
  EXPECT_EQ(fieldValues(*grid, "WuPin"), QStringList({"A1", "a3", "B1", "b2"}));
}

// With no query loaded, sorting by title changes nothing, even though the title shows a marker.
TEST_F(GridSortTest, AClosedListIsNotSorted) {
  auto grid = saleGrid();
  grid->setSortMarker(2, Qt::AscendingOrder);
  SortGridByTitle(*grid, 2);
  EXPECT_EQ(grid->model().sortColumn(), -1);
}

// ---------------------------------------------------------------- cursor and selection

TEST_F(GridTest, ALoadPutsTheCursorOnTheFirstRowWithoutSelectingIt) {
  addSales({{"甲", 1, 1}, {"乙", 2, 1}, {"丙", 3, 1}});
  auto grid = saleGrid();
  grid->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
  // A load puts the cursor on row 0 without selecting it.
  grid->setQuery(*db, SalesSql);
  EXPECT_EQ(grid->currentRow(), 0);
  EXPECT_TRUE(grid->selectedRows().isEmpty());

  QTableView *view = grid->view();
  auto rowPoint = [view](int row) { return view->visualRect(view->model()->index(row, 0)).center(); };
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowPoint(2));
  // A Ctrl-click adds row 0 to the selection. The selected rows come back in ascending order and
  // the cursor follows the last click.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(0));
  EXPECT_EQ(grid->selectedRows(), QList<int>({0, 2}));
  EXPECT_EQ(grid->currentValue("WuPin").toString(), "甲");

  grid->selectAllRows();
  EXPECT_EQ(grid->selectedRows(), QList<int>({0, 1, 2}));
}

// ---------------------------------------------------------------- layouts

TEST(GridLayoutNameTest, TheOperatorsIdHasAtLeastThreeDigits) {
  // The operator id is zero-padded to three digits, and longer ids are written in full.
  EXPECT_EQ(UserLayoutIniName(1), "CONFIG001.ini");
  EXPECT_EQ(UserLayoutIniName(7), "CONFIG007.ini");
  EXPECT_EQ(UserLayoutIniName(42), "CONFIG042.ini");
  EXPECT_EQ(UserLayoutIniName(1234), "CONFIG1234.ini");
}

// A layout holds column order, widths, hidden columns, the sort marker and row height. It is saved
// to CONFIG001.ini for operator 1. Loaded for operator 1 it comes back. For operator 2 the grid
// keeps a fresh grid's defaults, and loading does not create CONFIG002.ini.
TEST_F(GridTest, ALayoutComesBackForItsOperatorOnly) {
  const QString section = "Form_SellManager_DBGridEh_Sell";
  {
    // The grid is scoped so it is destroyed before the layout is read back into new grids.
    auto grid = saleGrid();
    grid->moveColumnTo(grid->columnOfField("JinE"), 0);
    grid->setColumnWidth(grid->columnOfField("WuPin"), 177);
    grid->setColumnWidth(grid->columnOfField("BeiZhu"), 133);
    grid->setColumnVisible(grid->columnOfField("BeiZhu"), false);
    grid->setSortMarker(grid->columnOfField("ShuLiang"), Qt::DescendingOrder);
    grid->setRowHeight(35);
    SaveGridLayout(*grid, section);
  }
  EXPECT_TRUE(QFile::exists(home.file("CONFIG001.ini")));

  const struct {
    int operatorId;
    bool restored;
  } cases[] = {{1, true}, {2, false}};
  for (const auto &c : cases) {
    CurrentSession().iniName = UserLayoutIniName(c.operatorId);
    auto grid = saleGrid();
    const auto fresh = saleGrid();
    LoadGridLayout(*grid, section);
    const int wuPin = grid->columnOfField("WuPin");
    const int beiZhu = grid->columnOfField("BeiZhu");
    const int shuLiang = grid->columnOfField("ShuLiang");
    if (c.restored) {
      EXPECT_EQ(grid->columnsInOrder().first(), grid->columnOfField("JinE"));
      EXPECT_EQ(grid->columnWidth(wuPin), 177);
      EXPECT_FALSE(grid->isColumnVisible(beiZhu));
      // A hidden column keeps the width it was saved with.
      EXPECT_EQ(grid->columnWidth(beiZhu), 133);
      EXPECT_EQ(grid->sortMarker(shuLiang), Qt::DescendingOrder);
      EXPECT_EQ(grid->rowHeight(), 35);
    } else {
      EXPECT_EQ(grid->columnsInOrder(), fresh->columnsInOrder());
      EXPECT_EQ(grid->columnWidth(wuPin), fresh->columnWidth(wuPin));
      EXPECT_TRUE(grid->isColumnVisible(beiZhu));
      EXPECT_EQ(grid->sortMarker(shuLiang), std::nullopt);
      EXPECT_EQ(grid->rowHeight(), fresh->rowHeight());
    }
  }
  EXPECT_FALSE(QFile::exists(home.file("CONFIG002.ini")));
}

// A sort marker restored before any rows exist sorts them once the query loads: quantities 1, 2, 3
// give 乙, 丙, 甲.
TEST_F(GridTest, ARestoredSortMarkerSortsTheRowsOnceLoaded) {
  addSales({{"甲", 1, 3}, {"乙", 1, 1}, {"丙", 1, 2}});
  {
    auto grid = saleGrid();
    grid->setSortMarker(grid->columnOfField("ShuLiang"), Qt::AscendingOrder);
    SaveGridLayout(*grid, "S");
  }
  auto grid = saleGrid();
  LoadGridLayout(*grid, "S");
  grid->setQuery(*db, SalesSql);
  EXPECT_EQ(fieldValues(*grid, "WuPin"), QStringList({"乙", "丙", "甲"}));
}

// The saved layout does not know the new GeZi column. Loading it still moves BeiZhu to the front,
// and leaves GeZi hidden as it was set before the load.
TEST_F(GridTest, AColumnTheLayoutDoesNotKnowKeepsItsPlaceAndVisibility) {
  auto grid = saleGrid();
  grid->moveColumnTo(grid->columnOfField("BeiZhu"), 0);
  SaveGridLayout(*grid, "S");

  QList<GridColumn> columns = saleColumns();
  columns.insert(1, GridColumn{.field = "GeZi", .title = "格子号"});
  auto wider = std::make_unique<DataGrid>();
  wider->setColumns(columns);
  wider->setColumnVisible(1, false);
  LoadGridLayout(*wider, "S");
  EXPECT_EQ(wider->columnsInOrder().first(), wider->columnOfField("BeiZhu"));
  EXPECT_FALSE(wider->isColumnVisible(wider->columnOfField("GeZi")));
  EXPECT_TRUE(wider->isColumnVisible(wider->columnOfField("WuPin")));
}

// ---------------------------------------------------------------- the name column's room

// The pixels the grid's name column shows of its cell; its right edge, and
// the room left after the last shown column.
struct NameRoom {
  // Width of the name column, its right edge in viewport coordinates, and the viewport width left
  // over after all sections.
  int width, right, leftOver;
};
NameRoom nameRoom(const DataGrid &grid, int column) {
  const QHeaderView *header = grid.view()->horizontalHeader();
  return {header->sectionSize(column), header->sectionViewportPosition(column) + header->sectionSize(column),
          grid.view()->viewport()->width() - header->length()};
}

// When the list has spare room, the name column takes it, so the whole name shows, no strip stays
// empty and no scroll bar appears. Without spare room the column goes back to its own width.
// columnWidth, the width a layout saves, stays the own width throughout.
TEST_F(GridTest, TheNameColumnTakesTheRoomTheOtherColumnsLeave) {
  const QString name = QStringLiteral("手工编织羊毛围巾加厚加长款冬季限定礼盒"); // twenty characters
  addSales({{"手工编织羊毛围巾加厚加长款冬季限定礼盒", 59, 1}});
  auto grid = saleGrid();
  grid->setQuery(*db, SalesSql);
  grid->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
  const int wuPin = grid->columnOfField("WuPin");
  const int own = grid->columnWidth(wuPin);
  // The text's pixel advance with 8 pixels more for the cell's margins.
  const int needed = grid->view()->fontMetrics().horizontalAdvance(name) + 8;
  // Guards the test: if the name fitted the own width, widening would never be needed.
  ASSERT_LT(own, needed) << "the name is longer than the column's own width";
  ASSERT_EQ(grid->model().displayText(0, wuPin), name);

  const struct {
    const char *what;
    int width;
    bool widened;
  } cases[] = {{"room to spare", 1100, true}, {"no room", 500, false}, {"room again", 1000, true}};
  for (const auto &c : cases) {
    grid->resize(c.width, 300);
    // Lets the resize run its layout before anything is measured.
    QApplication::processEvents();
    const NameRoom room = nameRoom(*grid, wuPin);
    if (c.widened) {
      EXPECT_GE(room.width, needed) << c.what << ": the name shows whole";
      EXPECT_EQ(room.leftOver, 0) << c.what << ": no strip of the list stays empty";
      // No scroll bar owned directly by the grid is showing.
      EXPECT_FALSE(grid->findChild<QScrollBar *>(QString(), Qt::FindDirectChildrenOnly)->isVisible())
          << c.what;
    } else {
      EXPECT_EQ(room.width, own) << c.what << ": back to its own width";
    }
    EXPECT_EQ(grid->columnWidth(wuPin), own) << c.what << ": a layout keeps the own width";
  }

  // A column hidden gives its room to the name, one widened takes it back.
  grid->resize(700, 300);
  QApplication::processEvents();
  const int narrow = nameRoom(*grid, wuPin).width;
  grid->setColumnVisible(grid->columnOfField("BeiZhu"), false);
  EXPECT_EQ(nameRoom(*grid, wuPin).leftOver, 0);
  EXPECT_GT(nameRoom(*grid, wuPin).width, narrow);
  // A SellDt section 1000 pixels wide leaves no spare room, so the name column falls back to its
  // own width.
  grid->view()->horizontalHeader()->resizeSection(grid->columnOfField("SellDt"), 1000);
  EXPECT_EQ(nameRoom(*grid, wuPin).width, own);

  // The name column is the one the window marks, when it marks one.
  QList<GridColumn> columns = saleColumns();
  // Marking BeiZhu moves the spare room to it: it reaches the viewport's right edge, and WuPin
  // keeps its own width.
  columns.last().takesRoom = true;
  DataGrid marked;
  marked.setColumns(columns);
  marked.resize(1100, 300);
  marked.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&marked));
  const int beiZhu = marked.columnOfField("BeiZhu");
  EXPECT_EQ(nameRoom(marked, beiZhu).leftOver, 0);
  EXPECT_EQ(nameRoom(marked, beiZhu).right, marked.view()->viewport()->width());
  EXPECT_EQ(nameRoom(marked, wuPin).width, marked.columnWidth(wuPin)) << "a goods name without the room";
}

// Loading a layout colours the titles from GridTitleFontColor, read as blue-green-red, even for a
// section that has nothing stored. So 255 gives red and 0xFF0000 gives blue.
TEST_F(GridTest, LoadingALayoutColoursTheTitles) {
  const struct {
    qint64 setting;
    QColor title;
  } cases[] = {{0, Qt::black}, {255, Qt::red}, {0xFF0000, Qt::blue}, {0x008000, QColor(0, 128, 0)}};
  for (const auto &c : cases) {
    ChangeSettings([&](ShopSettings &s) { s.GridTitleFontColor = c.setting; });
    auto grid = saleGrid();
    LoadGridLayout(*grid, "Nothing_Stored");
    EXPECT_EQ(grid->titleFontColor(), c.title) << c.setting;
    EXPECT_EQ(grid->model().headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), c.title);
  }
}

// ---------------------------------------------------------------- column chooser

TEST_F(GridTest, TheChooserListsTitlesAsShownAndStoresTheLayoutEitherWay) {
  // The chooser lists titles in the order shown, with JinE first, and ticks the visible ones, so
  // SellDt is unticked. Unticking BeiZhu takes effect only when accepted. The layout, including
  // the move and the hidden SellDt, is saved whichever way the chooser closes.
  const struct {
    int answer;
    bool beiZhuShown;
  } cases[] = {{QDialog::Accepted, false}, {QDialog::Rejected, true}};
  for (const auto &c : cases) {
    const QString section = QString("Chooser_%1").arg(c.answer);
    auto grid = saleGrid();
    grid->moveColumnTo(grid->columnOfField("JinE"), 0);
    grid->setColumnVisible(grid->columnOfField("SellDt"), false);
    // The callback stands in for the operator and returns the dialog answer.
    ConfigGridColumns(section, *grid, [&](TForm_GridConfig &chooser) {
      QStringList titles;
      QList<bool> ticks;
      for (int i = 0; i < chooser.CheckListBox_Field->count(); ++i) {
        titles << chooser.CheckListBox_Field->item(i)->text();
        ticks << (chooser.CheckListBox_Field->item(i)->checkState() == Qt::Checked);
      }
      EXPECT_EQ(titles, QStringList({"金额", "商品名称", "数量", "销售时间", "备注"}));
      EXPECT_EQ(ticks, QList<bool>({true, true, true, false, true}));
      EXPECT_EQ(chooser.windowTitle(), "配置显示字段");
      EXPECT_TRUE(chooser.windowFlags() & Qt::WindowStaysOnTopHint);
      // Item 4 is BeiZhu, the last in the order shown.
      chooser.CheckListBox_Field->item(4)->setCheckState(Qt::Unchecked);
      return c.answer;
    });
    EXPECT_EQ(grid->isColumnVisible(grid->columnOfField("BeiZhu")), c.beiZhuShown);

    // The layout was stored in both cases: a fresh grid takes it up.
    auto again = saleGrid();
    LoadGridLayout(*again, section);
    EXPECT_EQ(again->columnsInOrder().first(), again->columnOfField("JinE"));
    EXPECT_FALSE(again->isColumnVisible(again->columnOfField("SellDt")));
    EXPECT_EQ(again->isColumnVisible(again->columnOfField("BeiZhu")), c.beiZhuShown);
  }
}

// ---------------------------------------------------------------- member price columns

TEST_F(GridTest, MemberPriceColumnsTakeTheLevelNamesOrHide) {
  struct Case {
    const char *what;
    QStringList names;
    int mode;
    QStringList fields; // the grid's price columns
    QList<bool> shown;  // per field
    QStringList titles; // per field
  };
  const QStringList all = {"DanJia1", "DanJia2", "DanJia3", "DanJia4"};
  const QStringList defaults = {"初级会员价", "高级会员价", "黄金会员价", "白金会员价"};
  // In mode 0, every named level shows its column under that name. A level with an empty name
  // hides its column and leaves the field name as title. Mode 1 hides every price column. In the
  // last case the grid has no DanJia2, and the columns after it are left as they were, shown and
  // titled by field, even though level 3 is unnamed.
  const Case cases[] = {
      {"named levels", defaults, 0, all, {true, true, true, true}, defaults},
      {"level 3 without a name",
       {"初级会员价", "高级会员价", "", "白金会员价"},
       0,
       all,
       {true, true, false, true},
       {"初级会员价", "高级会员价", "DanJia3", "白金会员价"}},
      {"member category discount", defaults, 1, all, {false, false, false, false}, defaults},
      {"a grid without level 2 stops there",
       {"a", "b", "", "d"},
       0,
       {"DanJia1", "DanJia3", "DanJia4"},
       {true, true, true},
       {"a", "DanJia3", "DanJia4"}},
  };
  for (const Case &c : cases) {
    ChangeSettings([&](ShopSettings &s) {
      s.DanJia1Name = c.names[0];
      s.DanJia2Name = c.names[1];
      s.DanJia3Name = c.names[2];
      s.DanJia4Name = c.names[3];
      s.HuiYuanYouHui = c.mode;
    });
    QList<GridColumn> columns;
    for (const QString &field : c.fields)
      columns.append(GridColumn{.field = field, .kind = GridColumnKind::Money});
    DataGrid grid;
    grid.setColumns(columns);
    SetMemberPriceColumns(grid);
    for (int i = 0; i < c.fields.size(); ++i) {
      EXPECT_EQ(grid.isColumnVisible(i), c.shown[i]) << c.what << " " << c.fields[i].toStdString();
      EXPECT_EQ(grid.model().columnTitle(i), c.titles[i]) << c.what;
    }
  }
}

// A column that was already hidden stays hidden though its level has a name, yet it still takes
// that name as its title.
TEST_F(GridTest, MemberPriceColumnsAreNeverShownAgain) {
  ChangeSettings([&](ShopSettings &s) {
    s.DanJia1Name = "初级会员价";
    s.HuiYuanYouHui = 0;
  });
  DataGrid grid;
  grid.setColumns({{.field = "DanJia1"}});
  grid.setColumnVisible(0, false);
  SetMemberPriceColumns(grid);
  EXPECT_FALSE(grid.isColumnVisible(0));
  EXPECT_EQ(grid.model().columnTitle(0), "初级会员价");
}

// ---------------------------------------------------------------- reloading in place

TEST_F(GridTest, RefreshKeepsTheRowNumber) {
  addSales({{"甲", 1, 1}, {"乙", 2, 1}, {"丙", 3, 1}, {"丁", 4, 1}});
  auto grid = saleGrid();
  // :Least = 2 keeps the three sales of 2, 3 and 4.
  grid->setQuery(*db, "SELECT * FROM Sell WHERE JinE >= :Least ORDER BY ID", {{":Least", 2}});
  ASSERT_EQ(grid->rowCount(), 3);
  grid->setCurrentRow(1);

  db->exec("UPDATE Sell SET WuPin = '改' WHERE JinE = 3");
  RefreshQueryKeepPos(*grid);
  EXPECT_EQ(grid->rowCount(), 3); // the binding was kept
  EXPECT_EQ(grid->currentRow(), 1);
  EXPECT_EQ(grid->currentValue("WuPin").toString(), "改");

  grid->setCurrentRow(2);
  db->exec("DELETE FROM Sell WHERE JinE = 4");
  RefreshQueryKeepPos(*grid);
  EXPECT_EQ(grid->currentRow(), 1); // fewer rows: the last one

  db->exec("DELETE FROM Sell");
  RefreshQueryKeepPos(*grid);
  EXPECT_TRUE(grid->isOpen());
  EXPECT_EQ(grid->currentRow(), -1);

  addSales({{"戊", 5, 1}, {"己", 6, 1}});
  RefreshQueryKeepPos(*grid);
  EXPECT_EQ(grid->currentRow(), 0); // an empty list starts again at the top
}

TEST_F(GridTest, AFailingReloadKeepsTheRowsAndReportsTheError) {
  addSales({{"甲", 1, 1}});
  auto grid = saleGrid();
  grid->setQuery(*db, "SELECT * FROM Sell");
  // A query that fails throws DbError and leaves the loaded rows in place.
  EXPECT_THROW(grid->setQuery(*db, "SELECT * FROM NoSuchTable"), DbError);
  EXPECT_EQ(grid->rowCount(), 1);
  // The reload runs the last query that worked, so the one row remains.
  RefreshQueryKeepPos(*grid);
  EXPECT_EQ(grid->rowCount(), 1);
}

// ---------------------------------------------------------------- row colours

TEST_F(GridTest, RowColoursMarkWarningsAndGifts) {
  // Quantity 0 is below 1 and gets the warning colour. The gift row with quantity 1 gets money
  // green. The NULL quantity is not read as 0, so that row gets no colour. The warning is checked
  // before the gift flag.
  addSales({{"缺货", 5, 0}, {"赠品", 0, 1, 1}, {"普通", 5, 3}, {"未知", 5, QVariant()}});
  auto grid = saleGrid();
  grid->model().setRowColorRule([](const GridModel &m, int row) {
    const QVariant quantity = m.value(row, "ShuLiang");
    if (!quantity.isNull() && quantity.toDouble() < 1)
      return WarnColor();
    if (m.value(row, "ZengSongFlag").toInt() == 1)
      return MoneyGreenColor();
    return QColor();
  });
  grid->setQuery(*db, SalesSql);
  // An invalid QColor from the rule becomes no background at all, and every column of a row gets
  // the same colour.
  const QVariant expected[] = {QColor(255, 128, 64), QColor(192, 220, 192), QVariant(), QVariant()};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < grid->columnCount(); ++column)
      EXPECT_EQ(grid->model().index(row, column).data(Qt::BackgroundRole), expected[row]) << row;
}

// ---------------------------------------------------------------- a page at a time

// A long list read a page at a time shows its first rows, and yet its
// footers, sorting, finding, selecting all and reloading are those of every
// row, as if all were read.
TEST_F(GridTest, AListReadAPageAtATimeActsOnEveryRow) {
  std::vector<Sale> sales;
  // Amounts 1.5 + i sum to 23 × 1.5 + 253 = 287.5. Quantities i % 3 sum to 7 full rounds of 3 plus
  // 0 + 1, which is 22. Row 20 holds the one distinct name.
  for (int i = 0; i < 23; ++i)
    sales.push_back({i == 20 ? "最后的苹果" : "梨", 1.5 + i, i % 3});
  addSales(sales);
  // The amount column of the same list read whole, to compare each page against.
  const QStringList all = [&] {
    auto whole = saleGrid();
    whole->setQuery(*db, SalesSql);
    return shownColumn(*whole, "JinE");
  }();

  // Each call makes a new list reading 10 rows a page, so every check below starts from a single
  // page read.
  auto paged = [&] {
    auto grid = saleGrid();
    grid->model().setPagedQuery(*db, SalesSql, {}, 10);
    EXPECT_EQ(grid->rowCount(), 10);
    EXPECT_TRUE(grid->model().hasUnreadRows());
    return grid;
  };
  auto grid = paged();
  // The footers count and sum every row.
  EXPECT_EQ(grid->footerText(grid->columnOfField("WuPin")), "总计：23笔");
  EXPECT_EQ(grid->footerText(grid->columnOfField("JinE")), "￥287.5");
  EXPECT_EQ(grid->footerText(grid->columnOfField("ShuLiang")), "22件");
  // Scrolled to the end: the next page, below, the rows shown staying.
  grid->setCurrentRow(3);
  ASSERT_TRUE(grid->model().canFetchMore({}));
  grid->model().fetchMore({});
  EXPECT_EQ(grid->rowCount(), 20);
  // Reading the next page adds rows below and leaves the cursor where it was.
  EXPECT_EQ(grid->currentRow(), 3);
  EXPECT_EQ(shownColumn(*grid, "JinE"), all.mid(0, 20));
  grid->model().fetchMore({});
  EXPECT_FALSE(grid->model().hasUnreadRows());
  EXPECT_EQ(shownColumn(*grid, "JinE"), all);
  EXPECT_EQ(grid->footerText(grid->columnOfField("JinE")), "￥287.5");

  // A reload reads as many as were read; a short list is read whole.
  grid->reload();
  EXPECT_EQ(grid->rowCount(), 23);
  auto small = saleGrid();
  // Five rows fit in one page, so nothing is left unread.
  small->model().setPagedQuery(*db, "SELECT * FROM Sell WHERE ID <= 5", {}, 10);
  EXPECT_FALSE(small->model().hasUnreadRows());

  // A sort takes every row; so do find, select all and a row filter.
  grid = paged();
  grid->model().sort(grid->columnOfField("JinE"), Qt::DescendingOrder);
  EXPECT_EQ(grid->rowCount(), 23);
  // The largest amount is 1.5 + 22 = 23.5, which is in no first page, so the sort must have read
  // every row.
  EXPECT_EQ(grid->model().displayText(0, grid->columnOfField("JinE")), "￥23.5");
  grid = paged();
  EXPECT_EQ(FindGridRow(*grid, {.text = "最后的苹果"}, -1), 20);
  grid = paged();
  grid->selectAllRows();
  EXPECT_EQ(grid->selectedRows().size(), 23);
  grid = paged();
  QTest::keyClick(grid->view(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(grid->selectedRows().size(), 23) << "Ctrl+A too";
  grid = paged();
  // Quantity 2 is held by i = 2, 5, …, 20, which is 7 rows.
  grid->model().setRowFilter({{.field = "ShuLiang", .value = 2}});
  EXPECT_EQ(grid->rowCount(), 7);
  EXPECT_EQ(grid->footerText(grid->columnOfField("WuPin")), "总计：7笔");
}

// ---------------------------------------------------------------- find

TEST_F(GridTest, FindLooksAtTheShownTexts) {
  // FindGridRow searches the shown texts of the rows after `from` (-1 means from the top), or of
  // the rows before it when searching backward. It ignores case unless told otherwise. It can be
  // limited to one column. Empty text finds nothing. For example, "7" in all columns finds row 1's
  // "￥7" but finds nothing in the name column alone.
  addSales({{"苹果ab", 12.34, 1}, {"香蕉", 7, 2}, {"AB苹果", 3, 1}, {"梨", 12.3, 5}});
  auto grid = saleGrid();
  grid->setQuery(*db, SalesSql);
  const int name = grid->columnOfField("WuPin");
  using M = GridFindOptions::Match;
  const struct {
    GridFindOptions options;
    int from;
    int row;
  } cases[] = {
      {{.text = "苹果"}, -1, 0},
      {{.text = "苹果"}, 0, 2},
      {{.text = "苹果"}, 2, -1},
      {{.text = "苹果", .backward = true}, 2, 0},
      {{.text = "苹果", .match = M::FromStart}, 0, -1},
      {{.text = "AB", .match = M::FromStart}, -1, 2},
      {{.text = "苹果", .match = M::WholeField}, -1, -1},
      {{.text = "ab", .caseSensitive = true}, 0, -1},
      {{.text = "ab"}, 0, 2},
      {{.text = "￥12.3", .match = M::WholeField}, -1, 0}, // 12.34 shows as ￥12.3
      {{.text = "7", .column = name}, -1, -1},
      {{.text = "7"}, -1, 1},
      {{.text = ""}, -1, -1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FindGridRow(*grid, c.options, c.from), c.row) << c.options.text.toStdString() << " " << c.from;
}

// ScriptedPrompts takes the "not found" prompt instead of opening a box. The search starts after
// the cursor, so row 0 finds row 2. The next search finds nothing and leaves the cursor there.
// Searching upward from 2 finds row 0.
TEST_F(GridTest, TheFindDialogMovesTheCursorAndSaysWhenNothingIsLeft) {
  addSales({{"苹果", 1, 1}, {"香蕉", 2, 1}, {"苹果干", 3, 1}});
  auto grid = saleGrid();
  grid->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
  grid->setQuery(*db, SalesSql);
  grid->view()->setFocus();
  QTest::keyClick(grid->view(), Qt::Key_F, Qt::ControlModifier);
  TGridFindDialog *dialog = grid->showFindDialog();
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), "查找");

  ScriptedPrompts prompts;
  dialog->Edit_FindText->setText("苹果");
  dialog->Button_FindNext->click();
  EXPECT_EQ(grid->currentRow(), 2);
  dialog->Button_FindNext->click();
  EXPECT_EQ(grid->currentRow(), 2);
  EXPECT_TRUE(prompts.sawText("没有找到“苹果”！"));
  dialog->CheckBox_Up->setChecked(true);
  dialog->Button_FindNext->click();
  EXPECT_EQ(grid->currentRow(), 0);
}

// ---------------------------------------------------------------- editing in place

class GridEditTest : public GridTest {
protected:
  // The name column is editable and the number column is read-only. The post handler records every
  // edit, refuses an empty name, and gives an inserted row the number 99. The delete handler
  // records the row's number and refuses to delete "日用".
  void SetUp() override {
    GridTest::SetUp();
    db->exec("INSERT INTO LeiBie (Text, Flag) VALUES ('食品', 0), ('日用', 0)");
    grid.setColumns({{.field = "类别名", .title = "类别名"}, {.field = "序号", .readOnly = true}});
    grid.model().setPostHandler([this](GridRowEdit &edit) {
      posts.append(edit);
      if (edit.value("类别名").toString().isEmpty())
        return false; // the window says "物品类别名不能为空！"
      if (edit.kind == GridRowEdit::Kind::Insert)
        edit.setValue("序号", 99);
      return true;
    });
    grid.model().setDeleteHandler([this](int row) {
      deleted.append(grid.model().value(row, "序号").toInt());
      return grid.model().value(row, "类别名") != "日用";
    });
    grid.setQuery(*db, "select ID as 序号, Text as 类别名, Flag from LeiBie");
  }

  // Writes into column 0, the name, through the model, as an editor would, and expects the write
  // to be taken.
  void type(int row, const QString &text) {
    EXPECT_TRUE(grid.model().setData(grid.model().index(row, 0), text));
  }

  EditableDataGrid grid;
  QList<GridRowEdit> posts;
  QList<int> deleted;
};

// The posted edit carries old and new values and marks only the fields that changed.
TEST_F(GridEditTest, AnEditedRowIsPostedWithItsOldAndNewValues) {
  type(0, "零食");
  EXPECT_TRUE(grid.model().isEditing());
  EXPECT_TRUE(grid.model().postRow());
  ASSERT_EQ(posts.size(), 1);
  EXPECT_EQ(posts[0].kind, GridRowEdit::Kind::Update);
  EXPECT_EQ(posts[0].originalValue("类别名").toString(), "食品");
  EXPECT_EQ(posts[0].value("类别名").toString(), "零食");
  EXPECT_TRUE(posts[0].isChanged("类别名"));
  EXPECT_FALSE(posts[0].isChanged("Flag"));
  EXPECT_FALSE(grid.model().flags(grid.model().index(0, 1)) & Qt::ItemIsEditable);

  // An unchanged row is not handed to the window.
  type(1, "日用");
  EXPECT_TRUE(grid.model().postRow());
  EXPECT_EQ(posts.size(), 1);
}

// A refused post keeps the row open for editing. No other row can be edited until this one is
// posted or cancelled, and cancelling restores the old value.
TEST_F(GridEditTest, ARefusedPostKeepsTheRowInEditingUntilCancelled) {
  type(0, "");
  EXPECT_FALSE(grid.model().postRow());
  EXPECT_TRUE(grid.model().isEditing());
  // Editing another row first needs this one posted.
  EXPECT_FALSE(grid.model().setData(grid.model().index(1, 0), "新"));
  grid.model().cancelRow();
  EXPECT_FALSE(grid.model().isEditing());
  EXPECT_EQ(grid.model().value(0, "类别名").toString(), "食品");
}

// Moving the cursor off an edited row posts it. When the post is refused, the cursor is put back
// on that row and editing goes on.
TEST_F(GridEditTest, LeavingTheRowPostsItAndARefusalBringsTheCursorBack) {
  grid.setCurrentRow(0);
  type(0, "零食");
  grid.setCurrentRow(1);
  EXPECT_EQ(posts.size(), 1);
  EXPECT_FALSE(grid.model().isEditing());

  type(1, "");
  grid.setCurrentRow(0);
  EXPECT_EQ(grid.currentRow(), 1);
  EXPECT_TRUE(grid.model().isEditing());
}

// addRow appends at index 2 and makes that row current. The inserted row keeps the 99 the handler
// stored. These columns have no footer kind, so the footer text is empty.
TEST_F(GridEditTest, ANewRowIsPostedAsAnInsertAndKeepsWhatTheWindowStored) {
  const int row = grid.addRow();
  ASSERT_EQ(row, 2);
  EXPECT_TRUE(grid.model().isInserting());
  EXPECT_EQ(grid.currentRow(), 2);
  type(row, "文具");
  EXPECT_TRUE(grid.model().postRow());
  EXPECT_EQ(posts.last().kind, GridRowEdit::Kind::Insert);
  EXPECT_EQ(grid.model().value(row, "序号").toInt(), 99);
  EXPECT_EQ(grid.footerText(0), "");

  // A new row taken back goes away.
  const int other = grid.model().addRow();
  // Cancelling a new row that was never posted removes it, so the list is back to three rows.
  grid.model().cancelRow();
  EXPECT_EQ(grid.rowCount(), 3);
  EXPECT_NE(other, -1);
}

// Deleting 日用 is refused and its row stays. Deleting row 0 removes it. deleteRow is refused
// outright while a row is being edited.
TEST_F(GridEditTest, RowsAreDeletedOnlyWhenTheWindowDeletesThem) {
  const struct {
    int row;
    bool gone;
  } cases[] = {{1, false}, {0, true}};
  for (const auto &c : cases) {
    const int before = grid.rowCount();
    EXPECT_EQ(grid.model().deleteRow(c.row), c.gone);
    EXPECT_EQ(grid.rowCount(), before - (c.gone ? 1 : 0));
  }
  EXPECT_EQ(fieldValues(grid, "类别名"), QStringList({"日用"}));

  type(0, "改");
  EXPECT_FALSE(grid.model().deleteRow(0)); // not while a row is being edited
}

} // namespace
