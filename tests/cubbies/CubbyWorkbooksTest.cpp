// Owners and cubbies from workbooks, the cubby template's lists and an
// owner's stock workbook, each written workbook read back by openpyxl.
#include "cubbies/CubbyWorkbooks.h"
#include "cubbies/OwnerWorkbooks.h"
#include "cubbies/StockWorkbook.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/OperationError.h"
#include "data/ShopSettings.h"
#include "tests/support/OutsideReaders.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWorkbook.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CubbyWorkbooksTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    // The expected values below, where 12.34 comes back as 12.3, are written for this format.
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });
    // Every import and export here sees the same fixed time; TearDown removes the override.
    SetClockForTesting([] { return QDateTime(QDate(2024, 6, 1), QTime(10, 0)); });
    // IDs 1 and 2 match the "[1]A区" and "[2]B区" labels in the sheets, and the existing A01 makes
    // the first cubby row collide.
    exec("INSERT INTO HuoJia (ID, Text) VALUES (1, 'A区'), (2, 'B区')");
    exec("INSERT INTO XingHao (ID, Text) VALUES (1, '大号')");
    exec("INSERT INTO GeZi (Num) VALUES ('A01')");
  }
  void TearDown() override { SetClockForTesting(nullptr); }

  void exec(const char *sql) { Query(*db, QString::fromUtf8(sql)).exec(); }
  QVariant scalar(const char *sql) {
    Query q(*db, QString::fromUtf8(sql));
    // Returns a null QVariant when the query yields no row.
    return q.next() ? q.value(0) : QVariant();
  }
  // The template as the build ships it, copied for the operator.
  QString copyOfTemplate(const WorkbookTemplate &workbookTemplate) {
    // Writes the template under its own file name inside the test home, where the routines fill it
    // in place.
    const QString path = home.file(workbookTemplate.fileName);
    MakeWorkbookTemplate(workbookTemplate).save(path);
    return path;
  }

  TestHome home;
  std::unique_ptr<Db> db;
};

TEST_F(CubbyWorkbooksTest, AnOwnerRowGetsItsDefaultsAndAKeyOfItsOwn) {
  const QString path = home.file("格主.xlsx");
  // Row 1 holds the headers. Name, email and remark are trimmed, the phone cell is a number stored
  // as "13800000000" without decimals, and the ID card keeps its spaces. The second owner gives
  // only a name.
  WriteTestWorkbook(path, {{"格主信息",
                            {{"姓名"},
                             {" 王五 ", "男", 13800000000.0, "12345", "", " w@x.cn ", " 110101 ", " 老客户 "},
                             {"赵六"}}}});
  const WorkbookImportResult result = ImportKeHuExcel(*db, path);
  EXPECT_EQ(result.result, 1);
  Query owner(*db, "SELECT * FROM KeHu ORDER BY ID");
  ASSERT_TRUE(owner.next());
  EXPECT_EQ(owner.value("Name").toString(), "王五");
  EXPECT_EQ(owner.value("Phone").toString(), "13800000000");
  EXPECT_EQ(owner.value("Email").toString(), "w@x.cn");
  EXPECT_EQ(owner.value("ShenFenZheng").toString(), " 110101 ") << "taken as it stands";
  EXPECT_EQ(owner.value("BeiZhu").toString(), "老客户");
  // Defaults for columns the sheet does not set.
  EXPECT_EQ(owner.value("ICOIndex").toInt(), 66);
  EXPECT_EQ(owner.value("PIC").toString(), "");
  EXPECT_EQ(owner.value("Flag").toInt(), 0);
  const QString firstKey = owner.value("Pwd").toString();
  // Each owner gets a new eight-digit upper-case hex key, different from the one before.
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}$").match(firstKey).hasMatch()) << firstKey.toStdString();
  ASSERT_TRUE(owner.next());
  EXPECT_NE(owner.value("Pwd").toString(), firstKey);

  const OpenpyxlWorkbook back = ReadWithOpenpyxl(path);
  // Rows are marked in column 9 (openpyxl counts from 1), and a success gets no fill.
  EXPECT_EQ(back.sheets.value(0).text(2, 9), "导入成功");
  EXPECT_FALSE(back.sheets.value(0).cell(2, 9).fill.isValid());
  EXPECT_EQ(back.sheets.value(0).text(3, 9), "导入成功");
}

TEST_F(CubbyWorkbooksTest, AnEmptyFirstRowImportsNothing) {
  const QString path = home.file("空.xlsx");
  // The first data row has no name, so nothing is stored, not even the named row after it.
  WriteTestWorkbook(path, {{"格主信息", {{"姓名"}, {"", "男"}, {"王五"}}}});
  EXPECT_EQ(ImportKeHuExcel(*db, path).result, -1) << "never a success with nothing imported";
  EXPECT_EQ(scalar("SELECT count(*) FROM KeHu").toInt(), 0);
  EXPECT_EQ(ImportKeHuExcel(*db, home.file("没有.xlsx")).result, -1);
  // A missing file gives -1 as well, with kWorkbookOpenFailed as the error.
  EXPECT_EQ(ImportKeHuExcel(*db, home.file("没有.xlsx")).error, kWorkbookOpenFailed);
}

TEST_F(CubbyWorkbooksTest, CubbyRowsThatCannotBeStoredFailAndTheRestGoIn) {
  const QString path = home.file("格子.xlsx");
  // The cubby sheet is second; the workbook is read back with that sheet still active.
  WriteTestWorkbook(path,
                    {{"说明", {{"见第二页"}}},
                     {kGeZiSheet,
                      {
                          {"货架"},
                          {"[1]A区", "A01", "[1]大号", 1, 1, 100}, // the number exists
                          {"[1]A区", " A02 ", "[1]大号", 1, 2, 12.34, " 靠门 "},
                          {"[9]C区", "A03", "[1]大号", 1, 3, 100},    // no such shelf
                          {"[2]B区", "A04", "大号", 1, 4, 100},       // no item
                          {"[2]B区", "A05", "[1]大号", 1, 5, "面议"}, // no number
                          {"[2]B区", "", "[1]大号", 1, 6, 100},       // no cubby number
                          {"[2]B区", "A02", "[1]大号", 1, 7, 100},    // just taken above
                          {"[2]B区", "B01", "[1]大号", "", "", 80},
                      }}},
                    1);
  const WorkbookImportResult result = ImportGeZiExcel(*db, path);
  EXPECT_EQ(result.result, 7) << "six rows failed";
  Query cubby(*db, "SELECT * FROM GeZi WHERE Num = 'A02'");
  ASSERT_TRUE(cubby.next());
  // A02 took the trimmed number and remark, the row and column cells, and the rent 12.34 as 12.3.
  EXPECT_EQ(cubby.value("HuoJiaID").toInt(), 1);
  EXPECT_EQ(cubby.value("XingHaoID").toInt(), 1);
  EXPECT_EQ(cubby.value("LieNum").toString(), "2");
  EXPECT_EQ(cubby.value("ZuJin").toDouble(), 12.3);
  EXPECT_EQ(cubby.value("BeiZhu").toString(), "靠门");
  // The existing A01 plus A02 and B01; B01 goes in with empty row and column cells.
  EXPECT_EQ(scalar("SELECT count(*) FROM GeZi").toInt(), 3);

  const OpenpyxlWorkbook back = ReadWithOpenpyxl(path);
  EXPECT_EQ(back.sheetNames, QStringList({"说明", kGeZiSheet}));
  EXPECT_EQ(back.active, 1);
  const OpenpyxlSheet &sheet = back.sheets.value(1);
  const QStringList marks = {sheet.text(2, 8), sheet.text(3, 8), sheet.text(4, 8), sheet.text(5, 8),
                             sheet.text(6, 8), sheet.text(7, 8), sheet.text(8, 8), sheet.text(9, 8)};
  // Marks go in column 8, and failed rows are filled grey (192, 192, 192).
  EXPECT_EQ(marks, QStringList({"导入失败", "导入成功", "导入失败", "导入失败", "导入失败", "导入失败",
                                "导入失败", "导入成功"}));
  EXPECT_EQ(sheet.cell(2, 8).fill, QColor(192, 192, 192));
  EXPECT_FALSE(sheet.cell(3, 8).fill.isValid());
}

TEST_F(CubbyWorkbooksTest, AnImpossibleRentFailsItsRowAndStoresNothing) {
  // Text cells and number cells (which the workbook stores as "INF", "NAN").
  const QVariantList rents = {"inf",  "-inf",  "nan",   "1e300", "-500", "abc",  "12345678901234567890",
                              qInf(), -qInf(), qQNaN(), 1e300,   -500.0, 65536.0};
  QList<QVariantList> rows = {{"货架"}};
  for (int i = 0; i < rents.size(); ++i)
    rows.append({"[1]A区", QStringLiteral("X%1").arg(i), "[1]大号", 1, 1, rents[i]});
  // A rent of exactly 65535, written as text with spaces, is accepted.
  rows.append({"[2]B区", "B09", "[1]大号", 1, 1, " 65535 "});
  const QString path = home.file("租金.xlsx");
  WriteTestWorkbook(path, {{kGeZiSheet, rows}});

  EXPECT_EQ(ImportGeZiExcel(*db, path).failedRows, rents.size());
  EXPECT_EQ(scalar("SELECT count(*) FROM GeZi WHERE Num LIKE 'X%'").toInt(), 0);
  EXPECT_EQ(scalar("SELECT ZuJin FROM GeZi WHERE Num = 'B09'").toDouble(), 65535)
      << "the good row after them goes in";
}

TEST_F(CubbyWorkbooksTest, TheCubbyTemplateGetsTheShelvesAndModels) {
  const QString path = copyOfTemplate(GeZiWorkbookTemplate());
  FillGeZiMoBan(*db, path);
  const OpenpyxlWorkbook back = ReadWithOpenpyxl(path);
  ASSERT_EQ(back.sheetNames, QStringList({kGeZiSheet}));
  EXPECT_EQ(back.sheets[0].text(1, 2), "格子号");
  // The shelf list goes on column A and the model list on column C, each entry "[id]text", down to
  // row 1048576.
  EXPECT_EQ(back.sheets[0].validations, (QList<QPair<QString, QString>>{{"A2:A1048576", "\"[1]A区,[2]B区\""},
                                                                        {"C2:C1048576", "\"[1]大号\""}}));

  // A shop with many shelves: the list goes on a hidden sheet.
  for (int i = 0; i < 40; ++i)
    exec("INSERT INTO HuoJia (Text) VALUES ('很长的货架名称')");
  const QString again = copyOfTemplate(GeZiWorkbookTemplate());
  FillGeZiMoBan(*db, again);
  const OpenpyxlWorkbook many = ReadWithOpenpyxl(again);
  EXPECT_EQ(many.sheetNames, QStringList({kGeZiSheet, "下拉列表"}));
  EXPECT_EQ(many.sheets.value(1).state, "hidden");
  EXPECT_EQ(many.sheets.value(0).validations.value(0).second, "'下拉列表'!$A$1:$A$42");
  // A template that is not there throws instead of being created.
  EXPECT_THROW(FillGeZiMoBan(*db, home.file("没有.xlsx")), OperationError);
}

TEST_F(CubbyWorkbooksTest, AnOwnersStockWorkbookListsHisGoods) {
  exec("INSERT INTO KeHu (ID, Name) VALUES (5, '王五'), (6, '赵六')");
  exec("INSERT INTO LeiBie (ID, Text) VALUES (1, '书')");
  // Owner 5 has leases on A01 (state 0) and B02 (state 1); only A01 reaches the cubby list.
  exec("INSERT INTO ZuLin (KeHuID, GeZi, State) VALUES (5, 'A01', 0), (5, 'B02', 1)");
  exec("INSERT INTO WuPin (ID, WuPin, WuPinNum, GeZi, KeHuID, ShuLiang, DanJia, ChengBenJia) VALUES "
       "(10, '茶杯', '000010', 'A01', 5, 3, 12.34, 6), (11, '茶壶', '000011', 'A01', 5, 1, 30, 20), "
       "(20, '别人的', '000020', 'C01', 6, 0, 9, 1)");
  ScriptedPrompts prompts;
  const QString path = copyOfTemplate(ShangHuoWorkbookTemplate());
  ExportShangHuoMoBan(*db, path, "5");

  const OpenpyxlWorkbook back = ReadWithOpenpyxl(path);
  ASSERT_EQ(back.sheetNames, QStringList({"新物品", "上货撤货"}));
  EXPECT_EQ(back.sheets[0].validations,
            (QList<QPair<QString, QString>>{{"C2:C1048576", "\"[1]书\""}, {"D2:D1048576", "\"A01\""}}));
  const OpenpyxlSheet &goods = back.sheets[1];
  // Rows are ordered by quantity: 茶壶 (1) before 茶杯 (3).
  EXPECT_EQ(goods.text(2, 2), "茶壶") << "fewest in stock first";
  EXPECT_EQ(goods.text(3, 1), "10");
  // The goods number is written as text, so "000010" keeps its leading zeros.
  EXPECT_EQ(goods.cell(3, 3).type, "text");
  EXPECT_EQ(goods.text(3, 3), "000010");
  EXPECT_EQ(goods.cell(3, 8).value.toDouble(), 12.3);
  EXPECT_EQ(goods.text(3, 6), "0");
  EXPECT_EQ(goods.lastRow(), 3) << "another owner's goods stay out";
  EXPECT_EQ(goods.validations, (QList<QPair<QString, QString>>{{"G2:G1048576", "\"上货,撤货\""}}));
  EXPECT_TRUE(prompts.texts().isEmpty());

  // The failure is thrown for the window or the mail job to report; the routine shows nothing.
  EXPECT_THROW(ExportShangHuoMoBan(*db, home.file("没有.xlsx"), "5"), OperationError);
  // An owner ID that is not a number also throws, and nothing is shown.
  EXPECT_THROW(ExportShangHuoMoBan(*db, path, "not-an-id"), OperationError);
  EXPECT_TRUE(prompts.texts().isEmpty());
}

} // namespace
