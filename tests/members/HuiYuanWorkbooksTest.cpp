// Members from a workbook and the member template's category list; the
// written workbooks read back by openpyxl.
#include "members/HuiYuanWorkbooks.h"
#include "data/Schema.h"
#include "tests/members/MemberFixture.h"
#include "tests/support/OutsideReaders.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/TestWorkbook.h"

namespace {

class HuiYuanWorkbooksTest : public MemberFixture {
protected:
  // Adds category 2 under the root and a member on card K002, so rows naming [2] find a category
  // and a row on K002 meets a card in use.
  void SetUp() override {
    MemberFixture::SetUp();
    Query(*db, "INSERT INTO HuiYuanFenLei (ID, PID, Name) VALUES (2, 1, '金卡')").exec();
    Query(*db, "INSERT INTO HuiYuan (Name, CID, PID) VALUES ('老会员', 'K002', 2)").exec();
  }
  // Gives the first column of the first row, or a null QVariant when there is no row.
  QVariant scalar(const char *sql) {
    Query q(*db, QString::fromUtf8(sql));
    return q.next() ? q.value(0) : QVariant();
  }
};

// Column order of the member sheet. The twelfth heading is where the import writes each row's
// result.
const QVariantList kHeadings = {"会员分类", "姓名", "性别", "会员卡号", "积分", "储值",
                                "手机",     "电话", "生日", "备注",     "QQ",   "导入结果"};

TEST_F(HuiYuanWorkbooksTest, AnExistingCardInTheMiddleRowFailsOnlyThatRow) {
  const QString path = home.file("会员.xlsx");
  WriteTestWorkbook(path, {{kHuiYuanSheet,
                            {kHeadings,
                             {"[2]金卡", " 张三 ", " 男", "K001", 10, "", "139", "", "", " 常客 ", 12345},
                             {"[2]金卡", "李四", "女", "K002"},
                             {"[1]会员分类", "王五", "男", "K003", "", 50.25, "", "",
                              QDateTime(QDate(1990, 2, 3), QTime(0, 0))}}}});

  // The import also writes each row's result into the same file, which openpyxl then reads back.
  const WorkbookImportResult result = ImportHuiYuanExcel(*db, path);
  EXPECT_EQ(result.result, 2);
  EXPECT_EQ(scalar("SELECT count(*) FROM HuiYuan").toInt(), 3);

  Query first(*db, "SELECT * FROM HuiYuan WHERE CID = 'K001'");
  ASSERT_TRUE(first.next());
  EXPECT_EQ(first.value("PID").toInt(), 2);
  EXPECT_EQ(first.value("Name").toString(), "张三");
  EXPECT_EQ(first.value("Sex").toString(), " 男") << "taken as it stands";
  EXPECT_EQ(first.value("JiFen").toDouble(), 10);
  EXPECT_EQ(first.value("ChuZhi").toDouble(), 0);
  EXPECT_EQ(first.value("Mobile").toString(), "139");
  EXPECT_EQ(first.value("BeiZhu").toString(), "常客");
  // The QQ cell holds the number 12345 and is stored as its text.
  EXPECT_EQ(first.value("QQ").toString(), "12345");
  EXPECT_EQ(first.value("HBirthday").toString(), "2024-05-01 10:30:00") << "no birthday: now";
  // TiXing differs between this row, which has no birthday, and K003 below, which has one.
  EXPECT_EQ(first.value("TiXing").toString(), "否");
  EXPECT_EQ(first.value("CrteateDt").toString(), "2024-05-01 10:30:00");
  EXPECT_EQ(first.value("LastUseDt").toString(), "2024-05-01 10:30:00");
  // EmptyPasswordHash is the stored form of an empty password.
  EXPECT_EQ(first.value("PWD").toString(), EmptyPasswordHash());
  EXPECT_EQ(first.value("Flag").toInt(), 0);
  EXPECT_EQ(first.value("Checked").toInt(), -1);
  EXPECT_EQ(first.value("RiLi").toString(), "阳历");
  EXPECT_EQ(first.value("State").toInt(), 0);
  Query third(*db, "SELECT * FROM HuiYuan WHERE CID = 'K003'");
  ASSERT_TRUE(third.next());
  EXPECT_EQ(third.value("HBirthday").toString(), "1990-02-03 00:00:00");
  EXPECT_EQ(third.value("TiXing").toString(), "是");
  // 50.25 is stored as 50.3, so stored value is rounded to one decimal like points.
  EXPECT_EQ(third.value("ChuZhi").toDouble(), 50.3);

  const OpenpyxlWorkbook back = ReadWithOpenpyxl(path);
  const OpenpyxlSheet &sheet = back.sheets.value(0);
  // Column 12 holds each row's result. The failed row is shaded grey (192, 192, 192), and the
  // stored rows have no fill.
  EXPECT_EQ(sheet.text(2, 12), "导入成功");
  EXPECT_FALSE(sheet.cell(2, 12).fill.isValid());
  EXPECT_EQ(sheet.text(3, 12), "导入失败");
  EXPECT_EQ(sheet.cell(3, 12).fill, QColor(192, 192, 192));
  EXPECT_EQ(sheet.text(4, 12), "导入成功");
  EXPECT_FALSE(sheet.cell(4, 12).fill.isValid());
}

// Each of the first six rows breaks one rule: no category, a category without [id], an id no
// category has, no card, points that are no number, and a birthday that is no date. The last row's
// birthday is text in y/m/d form and is accepted.
TEST_F(HuiYuanWorkbooksTest, RowsWhoseCellsCannotBeStoredFail) {
  const QString path = home.file("坏.xlsx");
  WriteTestWorkbook(path, {{kHuiYuanSheet,
                            {kHeadings,
                             {"", "无分类", "男", "K010"},
                             {"金卡", "不是项目", "男", "K011"},
                             {"[9]银卡", "没有的分类", "男", "K012"},
                             {"[2]金卡", "无卡号", "男", ""},
                             {"[2]金卡", "坏积分", "男", "K013", "十分"},
                             {"[2]金卡", "坏生日", "男", "K014", "", "", "", "", "明年"},
                             {"[2]金卡", "文字生日", "男", "K015", "", "", "", "", "1988/7/9"}}}});
  EXPECT_EQ(ImportHuiYuanExcel(*db, path).result, 7);
  EXPECT_EQ(scalar("SELECT group_concat(CID) FROM HuiYuan WHERE CID <> 'K002'").toString(), "K015");
  // The text 1988/7/9 is parsed into a date at midnight.
  EXPECT_EQ(scalar("SELECT HBirthday FROM HuiYuan WHERE CID = 'K015'").toString(), "1988-07-09 00:00:00");
}

// Amounts no window would take, as text cells and as number cells (which
// the workbook stores as "INF", "NAN", "1E+300").
const QVariantList kImpossibleAmounts =
    QVariantList{"inf", "-inf", "nan", "1e300", "-500", "abc", "12345678901234567890"} +
    QVariantList{qInf(), -qInf(), qQNaN(), 1e300, -500.0, 12345678901234567890.0};

// Every impossible amount is tried once as points (column 5) and once as stored value (column 6),
// each on its own card X1, X2 and so on.
TEST_F(HuiYuanWorkbooksTest, ImpossiblePointsOrStoredValueFailTheirRowAndStoreNothing) {
  QList<QVariantList> rows = {kHeadings};
  int serial = 0;
  for (const QVariant &amount : kImpossibleAmounts)
    for (const int column : {5, 6}) {
      QVariantList row = {"[2]金卡", "坏金额", "男", QStringLiteral("X%1").arg(++serial), 0, 0};
      // column counts from 1 like the sheet, while the list counts from 0.
      row[column - 1] = amount;
      rows.append(row);
    }
  // Padded text and a large but allowed number: 99999999 is taken where 12345678901234567890 is
  // not.
  rows.append({"[2]金卡", "好的", "女", "K020", " 12.34 ", 99999999});
  const QString path = home.file("金额.xlsx");
  WriteTestWorkbook(path, {{kHuiYuanSheet, rows}});

  const WorkbookImportResult result = ImportHuiYuanExcel(*db, path);
  // serial counts the rows built: 13 amounts times two columns gives 26, and each one fails.
  EXPECT_EQ(result.failedRows, serial);
  EXPECT_EQ(scalar("SELECT count(*) FROM HuiYuan WHERE CID LIKE 'X%'").toInt(), 0);
  Query good(*db, "SELECT JiFen, ChuZhi FROM HuiYuan WHERE CID = 'K020'");
  ASSERT_TRUE(good.next()) << "the good row after them goes in";
  EXPECT_EQ(good.value("JiFen").toDouble(), 12.3) << "at money precision";
  EXPECT_EQ(good.value("ChuZhi").toDouble(), 99999999);
}

TEST_F(HuiYuanWorkbooksTest, EachRowFindsItsCardAndCategoryThroughAnIndex) {
  const QString path = home.file("会员.xlsx");
  WriteTestWorkbook(path, {{kHuiYuanSheet, {kHeadings, {"[2]金卡", "张三", "男", "K001"}}}});
  // Collects every statement the import runs, so each can be checked against its query plan.
  StatementRecorder recorder(*db);
  EXPECT_EQ(ImportHuiYuanExcel(*db, path).result, 1);
  EXPECT_TRUE(NoneReadsALargeTableWhole(*db, recorder.statements()));
}

// FillHuiYuanMoBan writes the category list as the validation for column A, next to the fixed
// two-value list for column C. Both run from row 2 to the sheet's last row, 1048576.
TEST_F(HuiYuanWorkbooksTest, TheMemberTemplateGetsTheCategories) {
  const QString path = home.file("会员信息导入模板.xlsx");
  MakeWorkbookTemplate(HuiYuanWorkbookTemplate()).save(path);
  FillHuiYuanMoBan(*db, path);
  const OpenpyxlWorkbook back = ReadWithOpenpyxl(path);
  ASSERT_EQ(back.sheetNames, QStringList({kHuiYuanSheet}));
  EXPECT_EQ(back.sheets[0].text(1, 12), "导入结果");
  EXPECT_EQ(back.sheets[0].validations,
            (QList<QPair<QString, QString>>{{"C2:C1048576", "\"男,女\""},
                                            {"A2:A1048576", "\"[1]会员分类,[2]金卡\""}}));
}

} // namespace
