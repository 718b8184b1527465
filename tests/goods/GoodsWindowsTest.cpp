// The goods editor "物品信息" and the stock windows "上货" / "撤货", driven by
// keys and clicks on a real database with scripted answers; the webcam is a
// fake capture source.
#include "common/WindowMessages.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/ShopSettings.h"
#include "goods/GoodsNumbering.h"
#include "goods/GoodsPictures.h"
#include "reports/LabelPrinter.h"
#include "tests/support/FakeCamera.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/TestShop.h"
#include "tests/support/WindowTestTools.h"
#include "ui/common/Camera.h"
#include "ui/common/WindowLookup.h"
#include "ui/goods/Form_EditWuPinCount.h"
#include "ui/goods/Form_WuPinEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

// The fixed time the tests set as `now`. Picture files named from it come out as 20240501103000
// with their extension.
const QDateTime kNow(QDate(2024, 5, 1), QTime(10, 30, 0));

// Presses the named QPushButton child of the window with the left mouse button.
void click(QWidget *window, const char *button) {
  QTest::mouseClick(Child<QPushButton>(window, button), Qt::LeftButton);
}

class GoodsWindows : public LoggedInWindowTest {
protected:
  // Sets the clock before SetUp runs, so every window created in a test sees kNow.
  GoodsWindows() { now = kNow; }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    // AppPath points at the test home for the whole test, and TearDown clears it again.
    AppPath = home.path();
    ChangeSettings([&](ShopSettings &s) { s.BianMaMode = kBianMaShopWide; });
    // The fixture keeps a raw pointer to the fake camera while ownership passes to
    // SetCaptureSource. The pointer stays valid until TearDown sets the source to nullptr.
    auto camera = std::make_unique<FakeCamera>();
    this->camera = camera.get();
    SetCaptureSource(std::move(camera));

    Query(db(), "Insert Into LeiBie (Text) Values ('服饰')").exec();
    Query(db(), "Insert Into LeiBie (Text) Values ('饰品')").exec();
    // Wang leases A01 and A02, which is why the editor's cubby list holds two entries.
    const ShopOwner wang = shop().addOwner(QStringLiteral("王伟"), QStringLiteral("AB12CD34"));
    owner = {wang.name, wang.pwd, wang.id};
    for (const char *geZi : {"A01", "A02"})
      shop().lease(wang, QString::fromLatin1(geZi));
  }

  // Stock windows opened with OpenQuick or OpenFor are top-level windows the tests do not own.
  // They are closed here and their deferred deletes flushed, so the next test finds no "上货" or
  // "撤货" window left open.
  void TearDown() override {
    for (QWidget *top : QApplication::topLevelWidgets())
      if (qobject_cast<TForm_EditWuPinCount *>(top))
        top->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetCaptureSource(nullptr);
    // Puts back the settings that SetUp changed, so later tests see the scheme at 0.
    ChangeSettings([&](ShopSettings &s) { s.BianMaMode = 0; });
    AppPath.clear();
    LoggedInWindowTest::TearDown();
  }

  TestShop shop() { return TestShop(db()); }

  // Returns the first column of the first row, or a null QVariant when the query yields no row.
  QVariant one(const QString &sql) {
    Query q(db(), sql);
    return q.next() ? q.value(0) : QVariant();
  }

  // Stores an item in cubby A01 of category 服饰 at price 25. By default cxZheKou is 10 and DanJia1
  // is 25; the editing test overrides both.
  qint64 addGoods(const QString &num, double stock, double cost, double cxZheKou = 10, double danJia1 = 25) {
    return shop().addGoods({.num = num,
                            .name = QStringLiteral("羊毛围巾"),
                            .owner = {owner.id, owner.name, owner.pwd},
                            .danJia = 25,
                            .stock = stock,
                            .geZi = QStringLiteral("A01"),
                            .chengBenJia = cost,
                            .leiBieID = 1,
                            .leiBie = QStringLiteral("服饰"),
                            .danJia1 = danJia1,
                            .cxZheKou = cxZheKou});
  }

  // Opens the editor for a new item of this owner in the given cubby. Making it the active window
  // is what lets the focus checks and key clicks reach its widgets.
  std::unique_ptr<TForm_WuPinEdit> adding(const QString &geZi = QStringLiteral("A02")) {
    auto editor = std::make_unique<TForm_WuPinEdit>();
    editor->setOwner(owner);
    editor->setGeZi(geZi);
    editor->show();
    QApplication::setActiveWindow(editor.get());
    return editor;
  }

  // Opens the editor on a stored item by id. No owner or cubby is set here; they come from the
  // stored row.
  std::unique_ptr<TForm_WuPinEdit> editing(qint64 id) {
    auto editor = std::make_unique<TForm_WuPinEdit>();
    editor->setWuPinID(id);
    editor->show();
    QApplication::setActiveWindow(editor.get());
    return editor;
  }

  // Fills the fields a new item needs: name, first category, price 25 and quantity 10.
  void fillNewItem(QWidget *editor, const QString &name) {
    TypeOver(Child(editor, "LabeledEdit_Name"), name);
    Child<QComboBox>(editor, "ComboBox_LeiBie")->setCurrentIndex(0);
    TypeOver(Child(editor, "LabeledEdit_LingShouJia"), "25");
    TypeOver(Child(editor, "LabeledEdit_ShuLiang"), "10");
  }

  // Lists only the files in the picture folder, sorted by name, so the expectations compare whole
  // lists.
  QStringList pictureFiles() { return QDir(WuPinPicFolder()).entryList(QDir::Files); }

  FakeCamera *camera = nullptr;
  WuPinOwner owner;
};

// ------------------------------------------------------------ goods editor

TEST_F(GoodsWindows, AddingProposesANumberSavesAndClearsForTheNext) {
  // The counter at 122 means the editor proposes 000123.
  Query(db(), "Update WuPinNum Set MaxNum = 122").exec();
  // With this configured 9, typing the price 25 is expected to give a first member price of 22.5,
  // that is 25 × 9 / 10.
  Query(db(), "Insert Into Config (CName, CValue) Values ('LabeledEdit_DanJia1ZheKou', '9')").exec();
  auto editor = adding();
  EXPECT_EQ(editor->windowTitle(), QStringLiteral("物品信息"));
  QLineEdit *number = Child(editor.get(), "LabeledEdit_BianHao");
  EXPECT_EQ(number->text(), "000123");
  EXPECT_EQ(Child<QComboBox>(editor.get(), "ComboBox_GeZi")->currentText(), "A02");
  // Two entries: the owner's two leased cubbies.
  EXPECT_EQ(Child<QComboBox>(editor.get(), "ComboBox_GeZi")->count(), 2);
  EXPECT_EQ(Child<QComboBox>(editor.get(), "ComboBox_LeiBie")->currentIndex(), -1);

  fillNewItem(editor.get(), QStringLiteral("羊毛围巾"));
  EXPECT_EQ(Child(editor.get(), "LabeledEdit_DanJia1")->text(), "22.5") << "derived as the price is typed";
  EXPECT_EQ(Child(editor.get(), "LabeledEdit_DanJia2")->text(), "25");

  // An empty number: the first press draws one and asks to confirm it.
  number->clear();
  // With the number cleared, the first press draws a number and only asks for confirmation.
  // Nothing is stored until the second press.
  click(editor.get(), "BitBtn_OK");
  EXPECT_EQ(prompts.shown().last().text, kQingQueRenBianMa);
  EXPECT_EQ(number->text(), "000123");
  EXPECT_EQ(one("Select count(*) From WuPin").toInt(), 0);
  click(editor.get(), "BitBtn_OK");
  EXPECT_EQ(prompts.shown().last().text, kWuPinAdded);

  // Saving the drawn number moves the counter to 123, so the next proposal becomes 000124.
  EXPECT_EQ(one("Select MaxNum From WuPinNum").toInt(), 123);
  EXPECT_EQ(one("Select WuPin || '/' || GeZi || '/' || LeiBie From WuPin").toString(),
            QStringLiteral("羊毛围巾/A02/服饰"));
  // Adding an item also writes one stock movement for its opening quantity of 10.
  EXPECT_EQ(one("Select Operate || ShuLiang From ShangHuoCheHuo").toString(), QStringLiteral("上货10.0"));
  // Cleared for the next item; cubby and category stay.
  EXPECT_TRUE(Child(editor.get(), "LabeledEdit_Name")->text().isEmpty());
  EXPECT_EQ(Child(editor.get(), "LabeledEdit_LingShouJia")->text(), "0");
  EXPECT_EQ(number->text(), "000124");
  EXPECT_EQ(Child<QComboBox>(editor.get(), "ComboBox_GeZi")->currentText(), "A02");
  EXPECT_EQ(Child<QComboBox>(editor.get(), "ComboBox_LeiBie")->currentIndex(), 0);
  EXPECT_TRUE(editor->isVisible()) << "adding goes on";

  // Enter from the remark reaches "确定", never a picture button.
  auto *memo = Child<QPlainTextEdit>(editor.get(), "Memo_BeiZhu");
  memo->setFocus();
  // Return in the remark field must move focus to BitBtn_OK rather than to a picture button.
  QTest::keyClick(memo, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), Child<QPushButton>(editor.get(), "BitBtn_OK"));

  // A typed number leaves the counter; a refusal puts the focus on its field.
  fillNewItem(editor.get(), QString(26, QChar(0x4E2D)));
  // A 26-character name is refused. Focus returns to the name field with its text selected, ready
  // to be typed over.
  click(editor.get(), "BitBtn_OK");
  EXPECT_EQ(prompts.shown().last().text, kWuPinNameTooLong);
  EXPECT_EQ(QApplication::focusWidget(), Child(editor.get(), "LabeledEdit_Name"));
  EXPECT_TRUE(Child(editor.get(), "LabeledEdit_Name")->hasSelectedText());
  TypeOver(Child(editor.get(), "LabeledEdit_Name"), QStringLiteral("手套"));
  // A hand-typed number is saved without touching the counter, so it stays at 123.
  TypeOver(number, "X-7");
  click(editor.get(), "BitBtn_OK");
  EXPECT_EQ(prompts.shown().last().text, kWuPinAdded);
  EXPECT_EQ(one("Select MaxNum From WuPinNum").toInt(), 123);
}

TEST_F(GoodsWindows, ADoubleClickOnTheNumberSkipsOne) {
  Query(db(), "Update WuPinNum Set MaxNum = 5").exec();
  auto editor = adding();
  QLineEdit *number = Child(editor.get(), "LabeledEdit_BianHao");
  EXPECT_EQ(number->text(), "000006");
  // Skipping consumes one number: the proposal moves from 000006 to 000007 and the counter is
  // written as 6.
  QTest::mouseDClick(number, Qt::LeftButton);
  EXPECT_EQ(number->text(), "000007");
  EXPECT_EQ(one("Select MaxNum From WuPinNum").toInt(), 6);
}

TEST_F(GoodsWindows, TheLayoutFollowsTheMemberBenefitMode) {
  struct Case {
    int mode;
    bool memberPrices, checkBox, checked, promotion;
  };
  // HuiYuanYouHui 0 shows the member price fields. Mode 1 shows the member-discount check box,
  // checked. Mode 2 shows the promotion discount field. That field always starts at 10.
  const Case cases[] = {
      {0, true, false, false, false}, {1, false, true, true, false}, {2, false, false, false, true}};
  for (const Case &c : cases) {
    ChangeSettings([&](ShopSettings &s) { s.HuiYuanYouHui = c.mode; });
    auto editor = adding();
    EXPECT_EQ(Child(editor.get(), "LabeledEdit_DanJia3")->isVisible(), c.memberPrices) << c.mode;
    auto *check = Child<QCheckBox>(editor.get(), "CheckBox_UseHuiYuanZheKou");
    EXPECT_EQ(check->isVisible(), c.checkBox) << c.mode;
    EXPECT_EQ(check->isChecked(), c.checked) << c.mode;
    EXPECT_EQ(Child(editor.get(), "LabeledEdit_ZheKou")->isVisible(), c.promotion) << c.mode;
    EXPECT_EQ(Child(editor.get(), "LabeledEdit_ZheKou")->text(), "10") << c.mode;
  }
}

TEST_F(GoodsWindows, EditingShowsTheStoredFiguresAndClosesWithOk) {
  ChangeSettings([&](ShopSettings &s) { s.HuiYuanYouHui = 2; });
  Query(db(), "Insert Into Config (CName, CValue) Values ('LabeledEdit_DanJia1ZheKou', '9')").exec();
  // Stock 10, cost 8, promotion discount 8.5 and member price 18.
  const qint64 id = addGoods("000001", 10, 8, 8.5, 18);
  auto editor = editing(id);
  EXPECT_TRUE(Child(editor.get(), "LabeledEdit_ShuLiang")->isReadOnly());
  // An editor opened on a stored item shows the stored member price, not one derived from the
  // configured 9.
  EXPECT_EQ(Child(editor.get(), "LabeledEdit_DanJia1")->text(), "18") << "the stored member price";
  EXPECT_EQ(Child(editor.get(), "LabeledEdit_ZheKou")->text(), "8.5");
  EXPECT_EQ(Child<QComboBox>(editor.get(), "ComboBox_GeZi")->currentText(), "A01");
  EXPECT_EQ(Child<QComboBox>(editor.get(), "ComboBox_LeiBie")->currentText(), QStringLiteral("服饰"));

  // A sale while the editor is open.
  Query(db(), "Update WuPin Set ShuLiang = 7 Where ID = :ID").bind(":ID", id).exec();
  TypeOver(Child(editor.get(), "LabeledEdit_Name"), QStringLiteral("红围巾"));
  click(editor.get(), "BitBtn_OK");
  EXPECT_EQ(prompts.shown().last().text, kWuPinUpdated);
  EXPECT_EQ(editor->result(), QDialog::Accepted);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(one("Select WuPin || '/' || ShuLiang || '/' || DanJia1 From WuPin").toString(),
            QStringLiteral("红围巾/7.0/18.0"));

  // A view-only editor hides the OK button, so nothing can be saved from it.
  TForm_WuPinEdit viewer;
  viewer.setWuPinID(id);
  viewer.setShowOnly(true);
  viewer.show();
  EXPECT_FALSE(Child<QPushButton>(&viewer, "BitBtn_OK")->isVisible());
}

TEST_F(GoodsWindows, AReplacedPictureGoesOnlyWithTheSave) {
  // The old picture already lies in the picture folder before the edit.
  const QString old = WuPinPicFolder() + "old.bmp";
  QImage(4, 4, QImage::Format_RGB32).save(old);
  const qint64 id = addGoods("000001", 10, 8);
  Query(db(), "Update WuPin Set PIC = 'old.bmp' Where ID = :ID").bind(":ID", id).exec();
  const QString chosen = home.file("photo.png");
  QImage(4, 4, QImage::Format_RGB32).save(chosen);

  {
    auto editor = editing(id);
    EXPECT_EQ(Child(editor.get(), "LabeledEdit_Pic")->text(), "old.bmp");
    prompts.answerFile(chosen);
    click(editor.get(), "BitBtn_Find");
    // The chosen file is copied into the picture folder at once, under a name taken from kNow with
    // the original extension.
    EXPECT_EQ(Child(editor.get(), "LabeledEdit_Pic")->text(), "20240501103000.png");
    EXPECT_EQ(pictureFiles(), QStringList({"20240501103000.png", "old.bmp"}));
    // Closing without saving deletes the copied file and leaves old.bmp in place.
    click(editor.get(), "BitBtn_Close");
  }
  EXPECT_EQ(pictureFiles(), QStringList({"old.bmp"})) << "a cancelled edit removes only its own file";

  auto editor = editing(id);
  prompts.answerFile(chosen);
  click(editor.get(), "BitBtn_Find");
  // Saving is what deletes the old picture and stores the new file name in PIC.
  click(editor.get(), "BitBtn_OK");
  EXPECT_EQ(pictureFiles(), QStringList({"20240501103000.png"}));
  EXPECT_EQ(one("Select PIC From WuPin").toString(), "20240501103000.png");
}

TEST_F(GoodsWindows, ThePhotoButtonShootsAFrameIntoThePictureFolder) {
  auto editor = adding();
  auto *button = Child<QPushButton>(editor.get(), "BitBtn_ZhuaPai");
  EXPECT_EQ(button->text(), QStringLiteral("开始抓拍"));
  // The first press starts the camera and shows its live view in Panel_Pic.
  click(editor.get(), "BitBtn_ZhuaPai");
  EXPECT_TRUE(camera->isRunning());
  EXPECT_EQ(camera->view()->parentWidget(), Child<QWidget>(editor.get(), "Panel_Pic"));
  EXPECT_EQ(button->text(), QStringLiteral("抓拍"));

  click(editor.get(), "BitBtn_ZhuaPai");
  // A shot needs the item's name first.
  EXPECT_EQ(prompts.shown().last().text, QStringLiteral("请先输入物品名称！"));
  TypeOver(Child(editor.get(), "LabeledEdit_Name"), QStringLiteral("羊毛围巾"));
  click(editor.get(), "BitBtn_ZhuaPai");
  // Without a frame from the camera, nothing is written and the live view keeps running.
  EXPECT_EQ(prompts.shown().last().text, kNoCameraFrame) << "no frame yet: the live picture goes on";
  EXPECT_TRUE(pictureFiles().isEmpty());
  EXPECT_TRUE(camera->isRunning());

  camera->frame = QImage(8, 6, QImage::Format_RGB32);
  camera->frame.fill(Qt::red);
  // With a frame available, the press saves it as a .bmp named from kNow, stops the camera, and
  // offers to shoot again.
  click(editor.get(), "BitBtn_ZhuaPai");
  EXPECT_FALSE(camera->isRunning());
  EXPECT_EQ(button->text(), QStringLiteral("重新抓拍"));
  EXPECT_EQ(Child(editor.get(), "LabeledEdit_Pic")->text(), "20240501103000.bmp");
  EXPECT_EQ(QImage(WuPinPicFolder() + "20240501103000.bmp").pixelColor(0, 0), QColor(Qt::red));

  // Closed without saving: the shot goes.
  editor->reject();
  EXPECT_TRUE(pictureFiles().isEmpty());
}

TEST_F(GoodsWindows, WithoutACameraThePhotoButtonSaysSoAndWritesNothing) {
  // The fake camera reports that no device is present.
  camera->present = false;
  auto editor = adding();
  click(editor.get(), "BitBtn_ZhuaPai");
  EXPECT_EQ(prompts.shown().last().text, kNoCamera);
  EXPECT_EQ(Child<QPushButton>(editor.get(), "BitBtn_ZhuaPai")->text(), QStringLiteral("开始抓拍"));
  // Saving a capture fails and creates no file.
  EXPECT_FALSE(SaveCaptureBmp(home.file("x.bmp")));
  EXPECT_FALSE(QFile::exists(home.file("x.bmp")));
  EXPECT_TRUE(pictureFiles().isEmpty());
}

TEST_F(GoodsWindows, TheLabelButtonQueuesAnItemNotYetStored) {
  auto editor = adding();
  fillNewItem(editor.get(), QStringLiteral("羊毛围巾"));
  TypeOver(Child(editor.get(), "LabeledEdit_ShuLiang"), "2");
  // The item is not stored yet, but its labels are queued anyway: one row per unit, so a quantity
  // of 2 gives 2 rows.
  click(editor.get(), "BitBtn_TiaoMa");
  EXPECT_EQ(prompts.shown().last().text, kTiaoMaQueued);
  EXPECT_EQ(one("Select count(*) From TiaoMaTab Where UID = '1'").toInt(), 2);
}

// ------------------------------------------------------------ stock windows

TEST_F(GoodsWindows, StockWindowsAreFoundByTheirCaptions) {
  TForm_EditWuPinCount *in = TForm_EditWuPinCount::OpenQuick(StockDirection::ShangHuo);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->windowTitle(), QStringLiteral("上货"));
  EXPECT_EQ(FindWindowByCaption(QStringLiteral("上货")), in);
  // A second quick open in the same direction returns nullptr while the first window is open.
  EXPECT_EQ(TForm_EditWuPinCount::OpenQuick(StockDirection::ShangHuo), nullptr) << "one is open already";
  TForm_EditWuPinCount *out = TForm_EditWuPinCount::OpenQuick(StockDirection::CheHuo);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(FindWindowByCaption(QStringLiteral("撤货")), out);
  // Adding labels is offered only in the "上货" window. In the "撤货" window the new cost field is
  // read-only.
  EXPECT_TRUE(Child<QAction>(in, "N_AddTiaoMa")->isVisible());
  EXPECT_FALSE(Child<QAction>(out, "N_AddTiaoMa")->isVisible());
  EXPECT_TRUE(Child(out, "LabeledEdit_NewChengBenJia")->isReadOnly());

  // A goods list hands the open window its item.
  const qint64 id = addGoods("000001", 10, 8);
  CountingList list;
  // The item reaches the already open window through a posted event, which is why the events are
  // flushed before checking.
  TForm_EditWuPinCount::OpenFor(StockDirection::ShangHuo, id, "000001", &list);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(Child(in, "LabeledEdit_Name")->text(), QStringLiteral("羊毛围巾"));
  EXPECT_EQ(in->wuPinID(), id);
}

TEST_F(GoodsWindows, StockInAveragesTheCostAtMoneyPrecision) {
  // The same stock-in is run under two money formats, to show the averaged cost is rounded to each
  // format's precision.
  for (const char *format : {"0.#", "0.##"}) {
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = QString::fromLatin1(format); });
    // Goods from the previous round are removed, so the query reads only this round's item.
    Query(db(), "Delete From WuPin").exec();
    const qint64 id = addGoods("000001", 10, 8);
    CountingList list;
    TForm_EditWuPinCount::OpenFor(StockDirection::ShangHuo, id, "000001", &list);
    auto *window = qobject_cast<TForm_EditWuPinCount *>(FindWindowByCaption(QStringLiteral("上货")));
    ASSERT_NE(window, nullptr);
    QApplication::setActiveWindow(window);
    EXPECT_EQ(QApplication::focusWidget(), Child(window, "LabeledEdit_WuPinCount"));
    TypeOver(Child(window, "LabeledEdit_WuPinCount"), "5");
    // The new stock is the old 10 plus the typed 5.
    EXPECT_EQ(Child(window, "LabeledEdit_NewWuPinCount")->text(), "15");
    TypeOver(Child(window, "LabeledEdit_NewChengBenJia"), "12");
    click(window, "BitBtn_OK");

    EXPECT_EQ(one("Select ShuLiang From WuPin").toDouble(), 15);
    // Ten units at 8 plus five at 12 give (80 + 60) / 15 = 9.333…, stored as 9.3 under "0.#" and
    // as 9.33 under "0.##".
    EXPECT_EQ(one("Select ChengBenJia From WuPin").toString(), std::string(format) == "0.#" ? "9.3" : "9.33");
    EXPECT_EQ(Child(window, "LabeledEdit_OldWuPinCount")->text(), "15") << "the stored stock again";
    // After saving, focus goes back to the number field for the next item, and the movement is
    // listed with its quantity of 5 and new stock of 15.
    EXPECT_EQ(QApplication::focusWidget(), Child(window, "LabeledEdit_BianHao"));
    ASSERT_EQ(window->listRows().size(), 1);
    auto *list_ = Child<QTreeWidget>(window, "ListView_List");
    EXPECT_EQ(list_->topLevelItem(0)->text(3), "5");
    EXPECT_EQ(list_->topLevelItem(0)->text(4), "15");
    QCoreApplication::sendPostedEvents();
    // The list that opened the window receives one reload notice after the save.
    EXPECT_EQ(list.received, 1) << "the opener reloads";
    // The window is closed and deleted here, so the next round's lookup by caption finds a new
    // window.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(GoodsWindows, AWithdrawalTakesAtMostTheStock) {
  const qint64 id = addGoods("000001", 10, 8);
  TForm_EditWuPinCount *window = TForm_EditWuPinCount::OpenQuick(StockDirection::CheHuo);
  QApplication::setActiveWindow(window);
  QLineEdit *number = Child(window, "LabeledEdit_BianHao");
  QTest::keyClicks(number, "000001");
  QTest::keyClick(number, Qt::Key_Return);
  EXPECT_EQ(window->wuPinID(), id);
  QLineEdit *quantity = Child(window, "LabeledEdit_WuPinCount");
  EXPECT_EQ(QApplication::focusWidget(), quantity);
  // Typing 12 against a stock of 10 is cut to 10, leaving a new stock of 0.
  TypeOver(quantity, "12");
  EXPECT_EQ(quantity->text(), "10");
  EXPECT_EQ(Child(window, "LabeledEdit_NewWuPinCount")->text(), "0");
  // Enter moves on to "确定", and Enter there saves.
  QTest::keyClick(quantity, Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), Child<QPushButton>(window, "BitBtn_OK"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // A withdrawal is stored as a negative quantity at the item's current cost of 8.
  EXPECT_EQ(one("Select ShuLiang || '/' || Operate || '/' || ChengBenJia From ShangHuoCheHuo").toString(),
            QStringLiteral("-10.0/撤货/8.0"));
  EXPECT_EQ(one("Select ShuLiang || '/' || ChengBenJia From WuPin").toString(), "0.0/8.0");
}

TEST_F(GoodsWindows, TheStockWindowRefusesInItsOrder) {
  addGoods("000001", 10, 8);
  // These two numbers differ only in case, so they count as duplicates.
  addGoods("TWICE", 1, 1);
  addGoods("twice", 1, 1);
  TForm_EditWuPinCount *window = TForm_EditWuPinCount::OpenQuick(StockDirection::ShangHuo);
  QApplication::setActiveWindow(window);
  QLineEdit *number = Child(window, "LabeledEdit_BianHao");
  QLineEdit *quantity = Child(window, "LabeledEdit_WuPinCount");

  // Refusals follow the order of the checks. A missing number is refused first, then a duplicate
  // number, then a quantity of 0.
  click(window, "BitBtn_OK");
  EXPECT_EQ(prompts.shown().last().text, kQingShuRuBianHaoHuiChe);
  TypeOver(number, "TWICE");
  QTest::keyClick(number, Qt::Key_Return);
  EXPECT_EQ(prompts.shown().last().text, kBianHaoChongFuBuNengShangHuo);
  EXPECT_EQ(QApplication::focusWidget(), number);
  TypeOver(number, "000001");
  QTest::keyClick(number, Qt::Key_Return);
  TypeOver(quantity, "0");
  click(window, "BitBtn_OK");
  EXPECT_EQ(prompts.shown().last().text, kQingShuRuXiuGaiShuLiang);
  TypeOver(quantity, "3");
  // A number typed without Return is not looked up, so saving is refused as if no number were
  // given.
  TypeOver(number, "000002"); // typed, without Enter
  click(window, "BitBtn_OK");
  EXPECT_EQ(prompts.shown().last().text, kQingShuRuBianHaoHuiChe);
  // A malformed number is refused while it is being typed, not on save. No movement is written at
  // any point.
  TypeOver(quantity, "1.2.");
  EXPECT_EQ(prompts.shown().last().text, kQingShuRuZhengQueShuZi);
  EXPECT_EQ(one("Select count(*) From ShangHuoCheHuo").toInt(), 0);
}

TEST_F(GoodsWindows, AnUnknownNumberLeavesNoOtherItemShowing) {
  addGoods("000001", 10, 8);
  TForm_EditWuPinCount *window = TForm_EditWuPinCount::OpenQuick(StockDirection::ShangHuo);
  QApplication::setActiveWindow(window);
  QLineEdit *number = Child(window, "LabeledEdit_BianHao");
  TypeOver(number, "000001");
  QTest::keyClick(number, Qt::Key_Return);
  EXPECT_EQ(Child(window, "LabeledEdit_OldWuPinCount")->text(), "10");
  EXPECT_FALSE(Child(window, "LabeledEdit_Name")->text().isEmpty());

  // An unknown number stays in its field but clears every field of the item shown before it.
  TypeOver(number, "NOPE");
  QTest::keyClick(number, Qt::Key_Return);
  EXPECT_EQ(number->text(), "NOPE");
  for (const char *field :
       {"LabeledEdit_Name", "LabeledEdit_KeHu", "LabeledEdit_GeZi", "LabeledEdit_OldWuPinCount",
        "LabeledEdit_NewWuPinCount", "LabeledEdit_OldChengBenJia", "LabeledEdit_DanJia"})
    EXPECT_TRUE(Child(window, field)->text().isEmpty()) << field;
  TypeOver(Child(window, "LabeledEdit_WuPinCount"), "3");
  // With no item loaded, a typed quantity produces no new stock figure.
  EXPECT_TRUE(Child(window, "LabeledEdit_NewWuPinCount")->text().isEmpty()) << "no stock to add to";
}

TEST_F(GoodsWindows, TheStockWindowTakesAQuantityAndACostAGoodsItemCanHold) {
  const qint64 id = addGoods("000001", 10, 8);
  TForm_EditWuPinCount::OpenFor(StockDirection::ShangHuo, id, "000001", nullptr);
  auto *window = qobject_cast<TForm_EditWuPinCount *>(FindWindowByCaption(QStringLiteral("上货")));
  ASSERT_NE(window, nullptr);
  QApplication::setActiveWindow(window);
  QLineEdit *quantity = Child(window, "LabeledEdit_WuPinCount");
  QLineEdit *cost = Child(window, "LabeledEdit_NewChengBenJia");
  // Texts other than digits come in as the program sets them, not typed.
  const struct {
    const char *quantity;
    const char *cost;
    QString refusal;
    QLineEdit *field;
  } cases[] = {
      {"abc", "8", kQingShuRuZhengQueShuZi, quantity},
      {"inf", "8", kQingShuRuZhengQueShuZi, quantity},
      {"1e300", "8", kShangHuoCheHuoShuLiangBuDui, quantity},
      {"99999999999999999999", "8", kShangHuoCheHuoShuLiangBuDui, quantity},
      {"65536", "8", kShangHuoCheHuoShuLiangBuDui, quantity},
      {"-5", "8", kShangHuoCheHuoShuLiangBuDui, quantity},
      {"3", "1e300", kQingShuRuZhengQueShuZi, cost},
      {"3", "99999999999999999999", kQingShuRuZhengQueShuZi, cost},
      {"3", "-1", kQingShuRuZhengQueShuZi, cost},
  };
  // Each case is refused before anything is stored. Focus lands on the field at fault: quantity
  // values that do not parse, or that are negative or too large, and costs that are negative or
  // too large.
  for (const auto &c : cases) {
    quantity->setText(QString::fromLatin1(c.quantity));
    cost->setText(QString::fromLatin1(c.cost));
    click(window, "BitBtn_OK");
    EXPECT_EQ(prompts.shown().last().text, c.refusal) << c.quantity << " " << c.cost;
    EXPECT_EQ(QApplication::focusWidget(), c.field) << c.quantity << " " << c.cost;
  }
  EXPECT_EQ(one("Select count(*) From ShangHuoCheHuo").toInt(), 0);
  EXPECT_EQ(one("Select ShuLiang || '/' || ChengBenJia From WuPin").toString(), "10.0/8.0");

  // 65535 is the largest quantity accepted, 65536 being refused above, so the stock becomes 10 +
  // 65535 = 65545.
  TypeOver(quantity, "65535");
  TypeOver(cost, "8");
  click(window, "BitBtn_OK");
  EXPECT_EQ(one("Select ShuLiang From WuPin").toDouble(), 65545);
}

TEST_F(GoodsWindows, TheListedMovementsGetTheirLabels) {
  const qint64 id = addGoods("000001", 10, 8);
  TForm_EditWuPinCount::OpenFor(StockDirection::ShangHuo, id, "000001", nullptr);
  auto *window = qobject_cast<TForm_EditWuPinCount *>(FindWindowByCaption(QStringLiteral("上货")));
  ASSERT_NE(window, nullptr);
  TypeOver(Child(window, "LabeledEdit_WuPinCount"), "3");
  click(window, "BitBtn_OK");
  // Labels are added for the listed movement of 3 units, giving three rows under the item's
  // number.
  Child<QAction>(window, "N_AddTiaoMa")->trigger();
  EXPECT_EQ(prompts.shown().last().text, kTiaoMaAdded);
  EXPECT_EQ(one("Select count(*) From TiaoMaTab Where BCode = '000001'").toInt(), 3);
  // Clearing the list empties only the list view.
  Child<QAction>(window, "N_ClearList")->trigger();
  EXPECT_EQ(Child<QTreeWidget>(window, "ListView_List")->topLevelItemCount(), 0);
}

} // namespace
