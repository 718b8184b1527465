// A new shop's first good, as its manager enters it through the windows: the
// goods editor for a new owner's cubby, a stock-in, its labels printed to a
// file printer, and its sale at the till.
#include "common/WindowLookup.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "data/RightsTree.h"
#include "exchange/LabelPrinter.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"
#include "till/Form_EditWuPinCount.h"
#include "till/Form_JieZhang.h"
#include "till/Form_Pos.h"
#include "till/Form_WuPinEdit.h"
#include "till/XiaoPiaoSetup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The fixed clock falls on the same day as the open shift's number 20240501080000.
const QDateTime kNow(QDate(2024, 5, 1), QTime(10, 30, 0));

// When no child of that name exists, it records a failure naming it and returns null.
template <typename T = QLineEdit> T *child(QWidget *window, const char *name) {
  T *found = window->findChild<T *>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Selecting all before inserting replaces whatever text the field proposed, the way typing over it
// would.
void typeOver(QLineEdit *field, const QString &text) {
  field->setFocus();
  field->selectAll();
  field->insert(text);
}

// Accepts the checkout dialog's proposed cash payment once it is open.
void payInCashWhenAsked(int turnsLeft = 200) {
  // Reposts itself until the modal checkout is active, then presses Return in its paid field; it
  // must be armed before the key press that opens the checkout.
  QTimer::singleShot(0, qApp, [turnsLeft] {
    if (auto *checkout = qobject_cast<TForm_JieZhang *>(QApplication::activeModalWidget()))
      QTest::keyClick(checkout->paidEdit(), Qt::Key_Return);
    else if (turnsLeft > 0)
      payInCashWhenAsked(turnsLeft - 1);
  });
}

class GoodsJourney : public ::testing::Test {
protected:
  // The clock is fixed before the data module is created. The global MyDataModule points at the
  // module before DataModuleCreate runs. The session globals then log in an administrator with
  // every right, and the shift row gives the till an open shift under that user.
  void SetUp() override {
    SetClockForTesting([] { return kNow; });
    module = std::make_unique<TMyDataModule>(ResolveAppPath());
    MyDataModule = module.get();
    ASSERT_TRUE(module->DataModuleCreate());
    AppPath = home.path();
    CurUserID = QStringLiteral("1");
    CurUserName = QStringLiteral("管理员");
    CurQuanXian = AllRightsString();
    CurHostID = QStringLiteral("LocalHost");
    MoneyFormat = QStringLiteral("0.#");
    MoneyDisplayFormat = QStringLiteral("￥0.#");
    HuiYuanYouHui = 0;
    BianMaMode = 1;
    MoRenDaoGou = QStringLiteral("无人导购");
    XiaoPiaoPrinterName = kBingKouXiaoPiaoPrinter;
    PrintOnSell = false;
    JiFenRate = 1;
    Query(db(), "Insert Into JiaoBan (JiaoBanNum, UserName, UserID, HostID, State) "
                "Values ('20240501080000', :User, 1, 'LocalHost', 0)")
        .bind(":User", CurUserName)
        .exec();
  }

  // The till is deleted and deferred deletes are flushed while the module still exists. The global
  // MyDataModule is cleared before the module is destroyed, so it never points at a freed module.
  void TearDown() override {
    delete till.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetLabelOutput(nullptr);
    SetClockForTesting(nullptr);
    CurQuanXian.clear();
    BianMaMode = 0;
    AppPath.clear();
    MyDataModule = nullptr;
    module.reset();
  }

  Db &db() { return module->db(); }

  QVariant one(const QString &sql) {
    Query q(db(), sql);
    return q.next() ? q.value(0) : QVariant();
  }

  TestHome home;
  std::unique_ptr<TMyDataModule> module;
  // Records the prompts that were shown; the editor's confirmation is read back from it.
  ScriptedPrompts prompts;
  QPointer<TForm_Pos> till;
};

TEST_F(GoodsJourney, ANewOwnersGoodIsEnteredStockedLabelledAndSold) {
  // The new owner rents cubby A05; the shop's first category.
  Query(db(), "Insert Into LeiBie (Text) Values ('饰品')").exec();
  Query(db(), "Insert Into KeHu (Name, Pwd) Values ('欧阳明月', 'C0FFEE01')").exec();
  WuPinOwner owner{QStringLiteral("欧阳明月"), QStringLiteral("C0FFEE01"), db().lastInsertId()};
  Query(db(), "Insert Into ZuLin (GeZi, KeHu, KeHuID, Pwd, State, EndDt) "
              "Values ('A05', '欧阳明月', :ID, 'C0FFEE01', 0, '2024-08-01 00:00:00')")
      .bind(":ID", owner.id)
      .exec();

  // The goods editor.
  {
    TForm_WuPinEdit editor;
    editor.setOwner(owner);
    editor.setGeZi("A05");
    editor.show();
    EXPECT_EQ(child(&editor, "LabeledEdit_BianHao")->text(), "000001");
    typeOver(child(&editor, "LabeledEdit_Name"), QStringLiteral("银耳环"));
    // Index 0 is the only category inserted above.
    child<QComboBox>(&editor, "ComboBox_LeiBie")->setCurrentIndex(0);
    typeOver(child(&editor, "LabeledEdit_LingShouJia"), "58");
    typeOver(child(&editor, "LabeledEdit_ChengBenJia"), "30");
    typeOver(child(&editor, "LabeledEdit_ShuLiang"), "1");
    QTest::mouseClick(child<QPushButton>(&editor, "BitBtn_OK"), Qt::LeftButton);
    EXPECT_EQ(prompts.shown().last().text, kWuPinAdded);
    QTest::mouseClick(child<QPushButton>(&editor, "BitBtn_Close"), Qt::LeftButton);
  }
  const qint64 id = one("Select ID From WuPin Where WuPinNum = '000001'").toLongLong();
  ASSERT_GT(id, 0);

  // Stocked in, and its labels printed.
  TForm_EditWuPinCount::OpenFor(StockDirection::ShangHuo, id, "000001", nullptr);
  auto *stock = qobject_cast<TForm_EditWuPinCount *>(FindWindowByCaption(QStringLiteral("上货")));
  ASSERT_NE(stock, nullptr);
  typeOver(child(stock, "LabeledEdit_WuPinCount"), "4");
  typeOver(child(stock, "LabeledEdit_NewChengBenJia"), "35");
  QTest::mouseClick(child<QPushButton>(stock, "BitBtn_OK"), Qt::LeftButton);
  // One piece at 30 plus four at 35 gives 5 pieces at 34.
  EXPECT_EQ(one("Select ShuLiang || '/' || ChengBenJia From WuPin").toString(), "5.0/34.0");

  const QString pdf = home.file("labels.pdf");
  int printed = 0;
  SetLabelOutput([&](const LabelTemplate &labelTemplate, const QList<LabelRow> &labels) {
    printed = labels.size();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    SetLabelPage(printer, labelTemplate);
    return PrintLabels(printer, labelTemplate, labels);
  });
  child<QAction>(stock, "N_PrintTiaoMa")->trigger();
  // Four labels, matching the four pieces stocked in.
  EXPECT_EQ(printed, 4);
  EXPECT_GT(QFileInfo(pdf).size(), 1000);
  EXPECT_EQ(one("Select count(*) From TiaoMaTab").toInt(), 0) << "printed labels leave the queue";
  stock->close();

  // Sold at the till.
  till = TForm_Pos::Open();
  QApplication::setActiveWindow(till);
  QLineEdit *scan = till->scanBox();
  QTest::keyClicks(scan, "000001");
  QTest::keyClick(scan, Qt::Key_Return);
  // Must come before the Return that opens the modal checkout, whose event loop runs the timer.
  payInCashWhenAsked();
  QTest::keyClick(scan, Qt::Key_Return);
  EXPECT_EQ(one("Select WuPin || '/' || JinE || '/' || GeZi || '/' || KeHu From Sell").toString(),
            QStringLiteral("银耳环/58.0/A05/欧阳明月"));
  EXPECT_EQ(one("Select ShuLiang From WuPin").toDouble(), 4);
  // One 上货 row from the editor's opening quantity and one from the stock-in.
  EXPECT_EQ(one("Select count(*) From ShangHuoCheHuo Where Operate = '上货'").toInt(), 2);
}

} // namespace
