// The till window, its checkout dialog and its held-sales list, driven by
// keys and clicks on a real database with scripted answers. Modal dialogs
// are worked from inside their own loop.
#include "app/CommandBoardFill.h"
#include "common/Util.h"
#include "common/WindowMessages.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "data/ShopSettings.h"
#include "devices/DeviceBytes.h"
#include "devices/DeviceMessages.h"
#include "devices/XiaoPiaoSetup.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestShop.h"
#include "till/HeldSales.h"
#include "till/SaveSell.h"
#include "ui/common/GridView.h"
#include "ui/system/Form_PosConfig.h"
#include "ui/till/Form_GuaZhangList.h"
#include "ui/till/Form_JieZhang.h"
#include "ui/till/Form_Pos.h"
#include "ui/till/PosSearchList.h"
#include "ui/till/PosSellGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace {

// The fixture's constructor hands this to its base as now, so the clock text checked at opening
// reads this time.
const QDateTime kNow(QDate(2024, 5, 1), QTime(10, 30, 0)); // a Wednesday

// Chinese comes from the input method, committed whole.
void commitText(QLineEdit *field, const QString &text) {
  // An input-method commit puts the whole text into the box in one event, where keyClicks would
  // type it key by key.
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(field, &event);
}

// Waits for the search list to show after the typing pause.
bool shownAfterPause(PosSearchList *list) {
  // Waits for at most eight typing pauses and lets events run every 10 ms; false means the list
  // did not show in that time.
  const QDeadlineTimer deadline(PosSearchList::kTypingPauseMs * 8);
  while (!list->isVisible() && !deadline.hasExpired())
    QTest::qWait(10);
  return list->isVisible();
}

// One row of SellTemp as lines() reads it: goods name, number, quantity, amount, discount and
// seller.
struct SellLine {
  QString wuPin;
  QString wuPinNum;
  double shuLiang;
  double jinE;
  double zheKou;
  QString seller;
};

class PosWindow : public LoggedInWindowTest {
protected:
  PosWindow() { now = kNow; }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    // The return, the handover and the settings open other subsystems' windows.
    FillCommandBoard();
    // Devices, printing and search while typing start off, and the tests that need them turn them
    // on. The default seller name is the first entry the seller pick offers.
    ChangeSettings([&](ShopSettings &s) {
      s.QueryOnChange = false;
      s.ShowKuCun0 = false;
      s.UseKeXian = false;
      s.PrintOnSell = false;
      s.ZiDongSheLing = false;
      s.JiFenRate = 1;
      s.MoRenDaoGou = QStringLiteral("无人导购");
      s.XiaoPiaoPrinterName = kBingKouXiaoPiaoPrinter;
      s.XiaoPiaoShuLiang = 1;
      s.PiaoTitle = QStringLiteral("小格子");
    });
    shop().openShift();
    // A second user, so the seller pick has a name besides the default.
    Query(db(), "Insert Into Users (UID, Pwd, QuanXian) Values ('小王', '', '_')").exec();
    owner = shop().addOwner(QStringLiteral("张晓梅"), QStringLiteral("K3"));
    // Scarf at A01 for 19.9 with 10 in stock, gloves at B02 for 8.5 with 5, and hat at A03 for 12
    // with none. The hat's empty stock is what ShowKuCun0 hides from the search list.
    scarf = addGoods("TSY001", QStringLiteral("红色围巾"), "A01", 19.9, 10);
    addGoods("TSY002", QStringLiteral("蓝色手套"), "B02", 8.5, 5);
    addGoods("TSY003", QStringLiteral("红色帽子"), "A03", 12, 0);
  }

  void TearDown() override {
    // A test that closed the till leaves the QPointer null, and deleting null does nothing.
    delete till.data();
    // Puts back the settings that tests turn on, so the next test does not start with a device or
    // printing.
    ChangeSettings([&](ShopSettings &s) {
      s.UseKeXian = false;
      s.PrintOnSell = false;
      s.QueryOnChange = false;
      s.KeXianPort.clear();
      s.XiaoPiaoPrinterName.clear();
    });
    LoggedInWindowTest::TearDown();
  }

  // Every goods added here gets cost price 1 and the fixture's owner.
  qint64 addGoods(const QString &num, const QString &name, const QString &geZi, double price, double stock) {
    return shop().addGoods({.num = num,
                            .name = name,
                            .owner = owner,
                            .danJia = price,
                            .stock = stock,
                            .geZi = geZi,
                            .chengBenJia = 1});
  }

  TForm_Pos *open() {
    // Open hands back the till already open rather than making a second one.
    till = TForm_Pos::Open();
    // Makes the till the active window, so keys and focus checks behave as if the cashier were
    // using it.
    QApplication::setActiveWindow(till);
    return till;
  }

  // Clears the box, types the number and presses Return, as a scanner sends its digits followed by
  // Enter.
  void scan(const QString &number) {
    QLineEdit *box = till->scanBox();
    box->clear();
    QTest::keyClicks(box, number);
    QTest::keyClick(box, Qt::Key_Return);
  }

  QList<SellLine> lines() {
    QList<SellLine> out;
    // The lines of user 1, in the order they were added.
    Query q(db(), "Select * from SellTemp Where UID = 1 Order By ID");
    while (q.next())
      out.append({q.value("WuPin").toString(), q.value("WuPinNum").toString(), q.value("ShuLiang").toDouble(),
                  q.value("JinE").toDouble(), q.value("ZheKou").toDouble(), q.value("Seller").toString()});
    return out;
  }

  qint64 count(const QString &table) {
    Query q(db(), "Select count(*) from " + table);
    // -1 when the query gives no row.
    return q.next() ? q.value(0).toLongLong() : -1;
  }

  QString footer(const QString &field) {
    PosSellGrid *grid = till->sellGrid();
    return grid->footerText(grid->columnOfField(field));
  }

  void clickCell(int row, const QString &field) {
    QTableView *view = till->sellGrid()->view();
    // Scrolls first so the cell's rectangle lies in the viewport, then clicks its centre.
    const QModelIndex index = view->model()->index(row, till->sellGrid()->columnOfField(field));
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  }

  // The parallel-port device stands in for the receipt printer: a file
  // that receipts and drawer kicks are appended to.
  QString useReceiptFile() {
    const QString device = home.file("lp0");
    // Opening for writing creates the file empty or empties it, so contents() shows only what was
    // sent after this call.
    QFile file(device);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    module->ini().setValue(kXiaoPiaoLPTDeviceKey, device);
    return device;
  }

  static QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  TestShop shop() { return TestShop(db()); }
  ShopOwner owner;
  QPointer<TForm_Pos> till;
  // The scarf's goods ID, which WM_ADDSELLWUPIN carries.
  qint64 scarf = 0;
};

// ------------------------------------------------------------ opening

TEST_F(PosWindow, ASecondOpeningRaisesTheOpenTill) {
  TForm_Pos *first = open();
  scan("TSY001");
  // A second Open returns the first window.
  EXPECT_EQ(TForm_Pos::Open(), first);
  EXPECT_EQ(lines().size(), 1) << "the open till's lines are kept";
  int tills = 0;
  // Counts every top-level till window, so a hidden second till would show up here.
  for (QWidget *w : QApplication::topLevelWidgets())
    tills += qobject_cast<TForm_Pos *>(w) != nullptr;
  EXPECT_EQ(tills, 1);

  // Closing with a line in the sale asks first, and the queued Yes lets it close.
  prompts.answer(TiShi_Yes);
  EXPECT_TRUE(first->close());
  // The till deletes itself later; running the deferred deletes here lets the QPointer go null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(till.isNull());
  EXPECT_TRUE(lines().isEmpty()) << "closing discards the unfinished sale";
  TForm_Pos *second = open();
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(TForm_Pos::Instance(), second);
}

TEST_F(PosWindow, ThePanelSizesTheOperatorLeavesAreThoseOfTheNextOpening) {
  // Seeds the stored sizes that the till reads when it opens.
  SetConfigInt(db(), "Panel_ListBottom_Height", 200);
  SetConfigInt(db(), "Panel_AnNiu_Width", 450);
  open();
  QApplication::processEvents();
  auto *bottom = till->findChild<QFrame *>("Panel_ListBottom");
  auto *buttons = till->findChild<QFrame *>("Panel_AnNiu");
  auto *split = till->findChild<QSplitter *>("Splitter_List");
  // Gives the bottom panel 260 pixels, so its height differs from the seeded 200.
  split->setSizes({split->height() - 260, 260});
  QApplication::processEvents();
  const int height = bottom->height(), width = buttons->width();
  // The sizes are stored when the till is destroyed.
  delete till.data();
  EXPECT_EQ(GetConfigInt(db(), "Panel_ListBottom_Height", 0), height);
  EXPECT_EQ(GetConfigInt(db(), "Panel_AnNiu_Width", 0), width);

  open();
  QApplication::processEvents();
  // The next opening restores the stored height.
  EXPECT_EQ(till->findChild<QFrame *>("Panel_ListBottom")->height(), height);
}

TEST_F(PosWindow, OpensOnAnEmptySaleWithTheNextNumberAndTheClock) {
  // The highest stored sale number is 41, and user 1 still has an unfinished line from before.
  Query(db(), "Insert Into Sell (SellNum, WuPinNum) Values (41, 'X')").exec();
  Query(db(), "Insert Into SellTemp (SellNum, WuPinNum, UID, ShuLiang, JinE) Values (7, 'OLD', 1, 1, 5)")
      .exec();
  open();
  EXPECT_TRUE(lines().isEmpty()) << "an unfinished sale from before is discarded";
  // The next number is the highest stored one plus one: 41 + 1 = 42.
  EXPECT_EQ(till->sale().sellNum, 42);
  EXPECT_EQ(till->sale().seller, CurrentSession().userName);
  EXPECT_EQ(till->clockText(), QStringLiteral("2024-5-1 10:30:00  星期三"));
  EXPECT_EQ(QApplication::focusWidget(), till->scanBox());
}

// ------------------------------------------------------------ scanning

TEST_F(PosWindow, ScanningANumberAgainRaisesItsLineWhateverTheLetterCase) {
  open();
  // Lower case and surrounding spaces still find TSY001, and the second scan adds to the first
  // line: 2 × 19.9 = 39.8.
  scan("tsy001");
  scan(" TSY001 ");
  ASSERT_EQ(lines().size(), 1);
  EXPECT_EQ(lines()[0].shuLiang, 2);
  EXPECT_DOUBLE_EQ(lines()[0].jinE, 39.8);
  EXPECT_EQ(till->sellGrid()->rowCount(), 1);
  EXPECT_TRUE(till->scanBox()->text().isEmpty());

  // An unknown number is reported and left in the box.
  scan("NOPE");
  EXPECT_TRUE(prompts.sawText(QStringLiteral("没有找到该编号的物品！")));
  EXPECT_EQ(till->scanBox()->text(), "NOPE") << "the number stays for the cashier to correct";
  EXPECT_EQ(lines().size(), 1);
}

TEST_F(PosWindow, TheTotalIsTheAmountFooterAsShownAndGoesToTheCustomerDisplay) {
  int master = -1, slave = -1;
  char name[256] = {};
  // A pseudo-terminal: the till writes to the slave's name as its customer display, and the test
  // reads from the master end.
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  ChangeSettings([&](ShopSettings &s) {
    s.KeXianPort = QString::fromLocal8Bit(name);
    s.UseKeXian = true;
  });
  open();
  scan("TSY001");
  scan("TSY002");
  scan("TSY002");

  // 19.9 + 2 × 8.5 = 36.9. The line count is 2 because the second TSY002 raised its line rather
  // than adding one.
  EXPECT_EQ(footer("JinE"), QStringLiteral("￥36.9"));
  EXPECT_EQ(till->total(), "36.9");
  EXPECT_EQ(footer("WuPin"), QStringLiteral("累计：2笔"));

  // The display got the total after every scan; the last one counts.
  QByteArray got;
  const QByteArray last = PoleDisplayWrites('2', "36.9").join();
  const QDeadlineTimer deadline(5000);
  // Reads until the bytes end with the last total's write or five seconds pass; a poll timeout or
  // a failed read ends the wait early.
  while (!got.endsWith(last) && !deadline.hasExpired()) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, int(deadline.remainingTime())) <= 0)
      break;
    char buffer[256];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0)
      break;
    got.append(buffer, n);
  }
  // On failure the received bytes print in hex.
  EXPECT_TRUE(got.endsWith(last)) << got.toHex().toStdString();
  close(slave);
  close(master);
}

TEST_F(PosWindow, TheGoodsPickerAddsByGoodsId) {
  open();
  // The message carries the goods ID, and sending the posted events delivers it before the checks.
  ASSERT_TRUE(PostWindowMessage(QPointer<QObject>(till.data()), WM_ADDSELLWUPIN, scarf));
  QCoreApplication::sendPostedEvents(till);
  ASSERT_EQ(lines().size(), 1);
  EXPECT_EQ(lines()[0].wuPinNum, "TSY001");
  EXPECT_EQ(till->total(), "19.9");
}

// ------------------------------------------------------------ search list

TEST_F(PosWindow, TheSearchListRisesWhenTypingPausesAndAddsTheChosenRow) {
  // Hiding out-of-stock goods leaves one row for "a0", the scarf at A01; showing them adds the hat
  // at A03.
  struct Case {
    bool showOutOfStock;
    int rows;
  } cases[] = {{false, 1}, {true, 2}};
  ChangeSettings([&](ShopSettings &s) { s.QueryOnChange = true; });
  open();
  PosSearchList *list = till->searchList();
  for (const Case &c : cases) {
    // The setting changes while the till is open, and the next search goes by it.
    ChangeSettings([&](ShopSettings &s) { s.ShowKuCun0 = c.showOutOfStock; });
    till->scanBox()->clear();
    QTest::keyClicks(till->scanBox(), "a0"); // the cubbies A01 and A03
    EXPECT_FALSE(list->isVisible()) << "the list waits for a pause in the typing";
    ASSERT_TRUE(shownAfterPause(list));
    EXPECT_EQ(list->grid()->rowCount(), c.rows) << "out of stock shown: " << c.showOutOfStock;
    EXPECT_FALSE(list->hasMore());
    // The list lines up under the scan box: one pixel left of its left edge and as wide as it.
    EXPECT_EQ(list->geometry().left(), till->scanBox()->mapTo(till, QPoint(0, 0)).x() - 1);
    EXPECT_EQ(list->width(), till->scanBox()->width());

    QTest::keyClick(till->scanBox(), Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
  }
  ChangeSettings([&](ShopSettings &s) { s.ShowKuCun0 = false; });

  // One letter finds too much to be worth a search; one Chinese character is
  // a word of its own.
  till->scanBox()->clear();
  // A single letter starts no waiting search.
  QTest::keyClicks(till->scanBox(), "a");
  EXPECT_FALSE(list->searchWaiting());
  till->scanBox()->clear();
  // 红 finds the scarf and the hat, and the hat is hidden again for its empty stock.
  commitText(till->scanBox(), QStringLiteral("红"));
  ASSERT_TRUE(shownAfterPause(list));
  EXPECT_EQ(list->grid()->rowCount(), 1);
  QTest::keyClick(till->scanBox(), Qt::Key_Escape);

  // Down steps into the list at once, without waiting for the pause.
  till->scanBox()->clear();
  QTest::keyClicks(till->scanBox(), "B02");
  // Down moves focus into the list without waiting for the pause. Return there adds the row, hides
  // the list and gives focus back to the box.
  QTest::keyClick(till->scanBox(), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), list->grid()->view());
  QTest::keyClick(list->grid()->view(), Qt::Key_Return);
  ASSERT_EQ(lines().size(), 1);
  EXPECT_EQ(lines()[0].wuPinNum, "TSY002");
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), till->scanBox());
}

TEST_F(PosWindow, AScannedNumberNeverSearchesAndAWideSearchShowsItHasMore) {
  ChangeSettings([&](ShopSettings &s) { s.QueryOnChange = true; });
  open();
  PosSearchList *list = till->searchList();
  // A scanner: the keys, then Enter, all before the typing pause.
  scan("TSY001");
  // Enter adds the line and drops the search the keys had started, so the list stays hidden after
  // the pause.
  EXPECT_EQ(lines().size(), 1);
  EXPECT_FALSE(list->searchWaiting());
  QTest::qWait(PosSearchList::kTypingPauseMs + 50);
  EXPECT_FALSE(list->isVisible());

  // Five more goods than the list shows, all found by 毛线; their numbers run from XL0000 upward.
  for (int i = 0; i < PosSearchList::kMaxRows + 5; ++i)
    addGoods(QStringLiteral("XL%1").arg(i, 4, 10, QChar('0')), QStringLiteral("毛线"), "C01", 5, 1);
  till->scanBox()->clear();
  commitText(till->scanBox(), QStringLiteral("毛线"));
  ASSERT_TRUE(shownAfterPause(list));
  // The list stops at kMaxRows, says it has more, and its footer counts the rows shown.
  EXPECT_EQ(list->grid()->rowCount(), PosSearchList::kMaxRows);
  EXPECT_TRUE(list->hasMore());
  EXPECT_EQ(list->grid()->footerText(list->grid()->columnOfField("WuPin")),
            QStringLiteral("累计：%1条").arg(PosSearchList::kMaxRows));
}

// ------------------------------------------------------------ line edits

TEST_F(PosWindow, EditKeysOpenTheirColumnOnlyWithTheirRight) {
  // F7 and "*" open the quantity with no right. F8 and "/" open the discount only with _69_, F9
  // and "+" open the amount only with _70_, and F10 opens the seller with no right.
  struct Case {
    int key; // or 0 for the text
    const char *text;
    const char *rights;
    const char *opens; // empty: nothing opens
  } cases[] = {
      {Qt::Key_F7, "", "_", "ShuLiang"},  {0, "*", "_", "ShuLiang"},
      {Qt::Key_F8, "", "_69_", "ZheKou"}, {Qt::Key_F8, "", "_70_", ""},
      {0, "/", "_69_", "ZheKou"},         {0, "/", "_", ""},
      {Qt::Key_F9, "", "_70_", "JinE"},   {Qt::Key_F9, "", "_69_", ""},
      {0, "+", "_70_", "JinE"},           {0, "+", "_", ""},
      {Qt::Key_F10, "", "_", "Seller"},
  };
  open();
  scan("TSY001");
  for (const Case &c : cases) {
    CurrentSession().quanXian = QString::fromLatin1(c.rights);
    QWidget *box = till->scanBox();
    box->setFocus();
    if (c.key)
      QTest::keyClick(box, Qt::Key(c.key));
    else
      QTest::keyClicks(box, QString::fromLatin1(c.text));
    // A label for the failure messages: the key in hex, then the text and the rights.
    const QString what = QStringLiteral("%1%2 with %3").arg(c.key, 0, 16).arg(c.text, c.rights);
    EXPECT_EQ(till->sellGrid()->openField(), QString::fromLatin1(c.opens)) << what.toStdString();
    if (*c.opens) {
      QWidget *editor = till->sellGrid()->editor();
      ASSERT_NE(editor, nullptr) << what.toStdString();
      // The seller editor is a pick list that drops down; hiding it lets the next Escape reach the
      // editor.
      if (auto *pick = qobject_cast<QComboBox *>(editor)) {
        EXPECT_TRUE(pick->view()->isVisible()) << "the pick list drops down";
        pick->hidePopup();
      }
      EXPECT_TRUE(editor->hasFocus()) << what.toStdString();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    EXPECT_FALSE(till->sellGrid()->isColumnOpen()) << what.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), till->scanBox()) << what.toStdString();
    // Whether the column opened or not, the key or character does not land in the box.
    EXPECT_TRUE(till->scanBox()->text().isEmpty()) << "the key is not typed: " << what.toStdString();
  }
  EXPECT_TRUE(prompts.shown().isEmpty()) << "a key without its right says nothing";
}

// A click is refused with a prompt, where a key is refused silently. The discount needs _69_ and
// the amount _70_, while quantity and note open with no right.
TEST_F(PosWindow, AClickOnAGuardedCellWithoutItsRightIsRefused) {
  struct Case {
    const char *field;
    const char *rights;
    QString refusal; // empty: the column opens
  } cases[] = {
      {"ZheKou", "_70_", QStringLiteral("您没有打折的权限，请联系管理员分配！")},
      {"JinE", "_69_", QStringLiteral("您没有修改金额的权限，请联系管理员分配！")},
      {"ZheKou", "_69_", {}},
      {"JinE", "_70_", {}},
      {"ShuLiang", "_", {}},
      {"BeiZhu", "_", {}},
  };
  open();
  scan("TSY001");
  for (const Case &c : cases) {
    CurrentSession().quanXian = QString::fromLatin1(c.rights);
    const qsizetype before = prompts.shown().size();
    clickCell(0, QString::fromLatin1(c.field));
    if (c.refusal.isEmpty()) {
      EXPECT_EQ(till->sellGrid()->openField(), QString::fromLatin1(c.field));
      EXPECT_EQ(prompts.shown().size(), before);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
      ASSERT_EQ(prompts.shown().size(), before + 1) << c.field;
      EXPECT_EQ(prompts.shown().last().text, c.refusal);
      EXPECT_FALSE(till->sellGrid()->isColumnOpen());
    }
  }
}

// Empty input, input that is no number, 65536 or more, and values below zero are each refused with
// the error icon. The editor stays open and the line keeps its quantity of 1.
TEST_F(PosWindow, TheQuantityEditorRefusesWhatIsNoSensibleNumberAndStaysOpen) {
  struct Case {
    const char *typed;
    QString refusal;
  } cases[] = {
      {"", QStringLiteral("字段内容不能为空，请输入！")}, {"12a", QStringLiteral("请输入数字！")},
      {"600000", QStringLiteral("请输入正确的数值！")},   {"500000", QStringLiteral("请输入正确的数值！")},
      {"65536", QStringLiteral("请输入正确的数值！")},    {"-1", QStringLiteral("请输入正确的数值！")},
  };
  open();
  scan("TSY001");
  QTest::keyClick(till->scanBox(), Qt::Key_F7);
  auto *editor = qobject_cast<QLineEdit *>(till->sellGrid()->editor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "1");
  // The current value opens selected, so typing replaces it.
  EXPECT_EQ(editor->selectedText(), "1") << "typing replaces the value";
  for (const Case &c : cases) {
    TypeOver(editor, QString::fromLatin1(c.typed));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_FALSE(prompts.shown().isEmpty());
    EXPECT_EQ(prompts.shown().last().text, c.refusal) << c.typed;
    EXPECT_EQ(prompts.shown().last().icon, TiShi_IconError) << c.typed;
    EXPECT_EQ(till->sellGrid()->editor(), editor) << "the editor stays open: " << c.typed;
    EXPECT_EQ(lines()[0].shuLiang, 1) << c.typed;
  }
  // Once 3 is accepted the line comes to 3 × 19.9 = 59.7, the editor closes and focus returns to
  // the box.
  TypeOver(editor, "3");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(till->sellGrid()->isColumnOpen());
  EXPECT_EQ(lines()[0].shuLiang, 3);
  EXPECT_DOUBLE_EQ(lines()[0].jinE, 59.7);
  EXPECT_EQ(till->total(), "59.7");
  EXPECT_EQ(QApplication::focusWidget(), till->scanBox());
}

TEST_F(PosWindow, AScanOrAPickOntoAFullLineIsRefusedAsTheQuantityEditorRefuses65536) {
  open();
  scan("TSY001");
  QTest::keyClick(till->scanBox(), Qt::Key_F7);
  auto *editor = qobject_cast<QLineEdit *>(till->sellGrid()->editor());
  ASSERT_NE(editor, nullptr);
  // 65535 is the largest quantity the editor takes.
  TypeOver(editor, "65535");
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_EQ(lines()[0].shuLiang, 65535);

  // A scan and a pick of the same goods each try to raise the line to 65536, and each is refused
  // with the editor's message.
  const std::function<void()> adds[] = {
      [&] { scan("TSY001"); },
      [&] {
        ASSERT_TRUE(PostWindowMessage(QPointer<QObject>(till.data()), WM_ADDSELLWUPIN, scarf));
        QCoreApplication::sendPostedEvents(till);
      }};
  for (const auto &add : adds) {
    const qsizetype before = prompts.shown().size();
    add();
    ASSERT_EQ(prompts.shown().size(), before + 1);
    EXPECT_EQ(prompts.shown().last().text, QStringLiteral("请输入正确的数值！"));
    EXPECT_EQ(prompts.shown().last().icon, TiShi_IconError);
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines()[0].shuLiang, 65535);
    // 65535 × 19.9 = 1304146.5, unchanged by the refused add.
    EXPECT_DOUBLE_EQ(lines()[0].jinE, 1304146.5);
  }
  EXPECT_EQ(QApplication::focusWidget(), till->scanBox());
}

TEST_F(PosWindow, ADiscountGoesToTheWholeSaleOnlyWhenTheOperatorSaysSo) {
  struct Case {
    int answer;
    double first, second;
  } cases[] = {{TiShi_Yes, 8, 8}, {TiShi_No, 8, 10}};
  // With Yes both lines get discount 8; with No the second line stays at 10.
  for (const Case &c : cases) {
    open();
    scan("TSY001");
    scan("TSY002");
    till->sellGrid()->setCurrentRow(0);
    // The answer is queued before the key because the question comes while the discount is being
    // committed.
    prompts.answer(c.answer);
    QTest::keyClick(till->scanBox(), Qt::Key_F8);
    auto *editor = qobject_cast<QLineEdit *>(till->sellGrid()->editor());
    ASSERT_NE(editor, nullptr);
    TypeOver(editor, "8");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(prompts.sawText(QStringLiteral("本单是否统一折扣？")));
    const QList<SellLine> got = lines();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].zheKou, c.first);
    EXPECT_EQ(got[1].zheKou, c.second);
    // 19.9 at discount 8 is 15.92, stored as 15.9.
    EXPECT_DOUBLE_EQ(got[0].jinE, 15.9);
    // Each case starts from a fresh till.
    delete till.data();
  }
}

TEST_F(PosWindow, ASellerChosenForTheWholeSaleBecomesTheDefaultSeller) {
  open();
  scan("TSY001");
  scan("TSY002");
  QTest::keyClick(till->scanBox(), Qt::Key_F10);
  auto *pick = qobject_cast<QComboBox *>(till->sellGrid()->editor());
  ASSERT_NE(pick, nullptr);
  QStringList offered;
  for (int i = 0; i < pick->count(); ++i)
    offered << pick->itemText(i);
  // The default seller from the settings comes first, and the extra user is offered.
  EXPECT_EQ(offered.first(), QStringLiteral("无人导购"));
  EXPECT_TRUE(offered.contains(QStringLiteral("小王")));
  // Hides the drop-down so that Return reaches the pick list.
  pick->hidePopup();
  pick->setCurrentText(QStringLiteral("小王"));
  prompts.answer(TiShi_Yes);
  QTest::keyClick(pick, Qt::Key_Return);
  EXPECT_TRUE(prompts.sawText(QStringLiteral("本单是否统一设置导购员？")));
  for (const SellLine &line : lines())
    EXPECT_EQ(line.seller, QStringLiteral("小王"));
  // The sale's own seller changes too, so the next scanned line takes it.
  EXPECT_EQ(till->sale().seller, QStringLiteral("小王"));
  scan("TSY003");
  EXPECT_EQ(lines().last().seller, QStringLiteral("小王"));
}

TEST_F(PosWindow, GiftsNeedTheirRightAndDeleteRemovesTheCurrentLine) {
  open();
  scan("TSY001");
  scan("TSY002");
  // With rights "_" the gift button refuses, and the scarf keeps its price.
  CurrentSession().quanXian = "_";
  till->button("BitBtn_ZengPin")->click();
  EXPECT_EQ(prompts.shown().last().text, QStringLiteral("您没有给设置赠品的权限，请联系管理员分配！"));
  EXPECT_EQ(lines()[0].jinE, 19.9);

  // _81_ grants gifts: the current line's name gets the gift mark and its amount drops to 0,
  // leaving the gloves' 8.5 as the total.
  CurrentSession().quanXian = "_81_";
  till->sellGrid()->setCurrentRow(0);
  till->button("BitBtn_ZengPin")->click();
  EXPECT_EQ(lines()[0].wuPin, QStringLiteral("红色围巾(赠品)"));
  EXPECT_EQ(lines()[0].jinE, 0);
  EXPECT_EQ(till->total(), "8.5");

  till->sellGrid()->setCurrentRow(1);
  till->sellGrid()->view()->setFocus();
  // Delete in the grid removes the current line, the gloves; the gift line that remains leaves a
  // total of 0.
  QTest::keyClick(till->sellGrid()->view(), Qt::Key_Delete);
  ASSERT_EQ(lines().size(), 1);
  EXPECT_EQ(lines()[0].wuPinNum, "TSY001");
  EXPECT_EQ(till->total(), "0");
}

// ------------------------------------------------------------ keys of the window

TEST_F(PosWindow, EscapeStepsBackToTheScanBoxAndThenAsksToClose) {
  // Search while typing is on so that the two search steps below can happen.
  ChangeSettings([&](ShopSettings &s) { s.QueryOnChange = true; });
  open();
  scan("TSY001");
  // Escape first closes an open editor, then takes focus from the grid back to the box, then hides
  // the list.
  QTest::keyClick(till->scanBox(), Qt::Key_F7);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(till->sellGrid()->isColumnOpen());
  EXPECT_EQ(QApplication::focusWidget(), till->scanBox());

  till->sellGrid()->view()->setFocus();
  QTest::keyClick(till->sellGrid()->view(), Qt::Key_Escape);
  EXPECT_EQ(QApplication::focusWidget(), till->scanBox());

  QTest::keyClicks(till->scanBox(), "TSY");
  ASSERT_TRUE(shownAfterPause(till->searchList()));
  QTest::keyClick(till->scanBox(), Qt::Key_Escape);
  EXPECT_FALSE(till->searchList()->isVisible());
  // A search still waiting for the pause goes as well, without closing the till.
  QTest::keyClicks(till->scanBox(), "SY");
  ASSERT_TRUE(till->searchList()->searchWaiting());
  QTest::keyClick(till->scanBox(), Qt::Key_Escape);
  EXPECT_FALSE(till->searchList()->searchWaiting());
  // None of these steps asked anything.
  EXPECT_TRUE(prompts.shown().isEmpty());

  // With a line in the sale, Escape asks whether to abandon it; No keeps the till and the line.
  prompts.answer(TiShi_No);
  QTest::keyClick(till->scanBox(), Qt::Key_Escape);
  EXPECT_EQ(prompts.shown().last().text,
            QStringLiteral("本次销售还未完成强行退出会取消本次销售，是否要退出？"));
  EXPECT_TRUE(till->isVisible());
  EXPECT_EQ(lines().size(), 1);

  // Once the line is deleted, Escape asks whether to leave, and Yes closes the till.
  till->button("BitBtn_Delete")->click();
  prompts.answer(TiShi_Yes);
  QTest::keyClick(till->scanBox(), Qt::Key_Escape);
  EXPECT_EQ(prompts.shown().last().text, QStringLiteral("确定要退出系统吗？"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(till.isNull());
}

TEST_F(PosWindow, HoldingAndTakingUpBringBackTheSaleUnderItsNumber) {
  open();
  QTest::keyClick(till->scanBox(), Qt::Key_F2);
  EXPECT_TRUE(prompts.shown().isEmpty()) << "an empty sale is not held";

  scan("TSY001");
  scan("TSY001");
  const qint64 before = till->sale().sellNum;
  // Holding reports how to take the sale up, empties the sale and stores it in Sell_GuaQi.
  QTest::keyClick(till->scanBox(), Qt::Key_F2);
  EXPECT_EQ(prompts.shown().last().text, QStringLiteral("当前销售已经被挂起，F3提出销售！"));
  EXPECT_TRUE(lines().isEmpty());
  EXPECT_EQ(till->sellGrid()->rowCount(), 0);
  EXPECT_EQ(count("Sell_GuaQi"), 1);
  const qint64 held = HeldSellNums(db()).value(0);
  EXPECT_NE(till->sale().sellNum, held) << "the next sale has a number of its own";

  // A sale in progress: take up, without merging, but close the list first.
  scan("TSY002");
  // Yes is for taking up over the sale in progress and No is for merging. The list is closed with
  // Escape, so the current line stays.
  prompts.answer(TiShi_Yes).answer(TiShi_No);
  // OnModal runs its callback inside the next modal dialog's own loop, so it is set up before the
  // key that opens the dialog.
  OnModal([](QDialog &dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
  QTest::keyClick(till->scanBox(), Qt::Key_F3);
  ASSERT_EQ(lines().size(), 1) << "nothing chosen, nothing discarded";
  EXPECT_EQ(lines()[0].wuPinNum, "TSY002");

  prompts.answer(TiShi_Yes).answer(TiShi_No);
  // The list shows the one held sale, selected, with its one line; Return takes it up.
  OnModal([held](QDialog &dialog) {
    auto &list = dynamic_cast<TForm_GuaZhangList &>(dialog);
    ASSERT_EQ(list.numberList()->count(), 1);
    EXPECT_EQ(list.numberList()->currentItem()->text(), QString::number(held));
    EXPECT_EQ(list.linesGrid()->rowCount(), 1);
    QTest::keyClick(list.numberList(), Qt::Key_Return);
  });
  QTest::keyClick(till->scanBox(), Qt::Key_F3);
  EXPECT_TRUE(prompts.sawText(QStringLiteral("当前还有没有完成的销售确定要提出老的销售记录？")));
  EXPECT_TRUE(prompts.sawText(QStringLiteral("是否合并为一单？")));
  // Without merging, the held sale comes back whole: two scarves for 39.8 under the held number,
  // and its Sell_GuaQi row is gone.
  ASSERT_EQ(lines().size(), 1) << "without merging only the held lines remain";
  EXPECT_EQ(lines()[0].wuPinNum, "TSY001");
  EXPECT_EQ(lines()[0].shuLiang, 2);
  EXPECT_EQ(till->sale().sellNum, held);
  EXPECT_EQ(till->total(), "39.8");
  EXPECT_EQ(count("Sell_GuaQi"), 0);
  // The held number is at least the number the sale had before holding.
  EXPECT_GE(held, before);
}

TEST_F(PosWindow, CancelAndTheDrawerAnswerTheirKeys) {
  const QString device = useReceiptFile();
  open();
  // F5 writes the drawer kick to the receipt device, and nothing else has been written there.
  QTest::keyClick(till->scanBox(), Qt::Key_F5);
  EXPECT_EQ(contents(device), DrawerKickBytes());

  scan("TSY001");
  const qint64 number = till->sale().sellNum;
  prompts.answer(TiShi_No);
  // Cancelling asks with the error icon; No keeps the line, and Yes clears it while the sale keeps
  // its number.
  QTest::keyClick(till->scanBox(), Qt::Key_F4);
  EXPECT_EQ(prompts.shown().last().text, QStringLiteral("确定要取消本次销售？"));
  EXPECT_EQ(prompts.shown().last().icon, TiShi_IconError);
  EXPECT_EQ(lines().size(), 1);
  prompts.answer(TiShi_Yes);
  QTest::keyClick(till->scanBox(), Qt::Key_F4);
  EXPECT_TRUE(lines().isEmpty());
  EXPECT_EQ(till->sale().sellNum, number) << "a cancelled sale keeps its number";
}

TEST_F(PosWindow, F1ShowsTheShortCutKeysUntilEnter) {
  open();
  QString title;
  bool closedByEnter = false;
  // Whether Return closed the dialog is checked from inside it; rejecting otherwise ends the modal
  // loop so the test goes on.
  OnModal<QDialog>([&](QDialog &dialog) {
    title = dialog.windowTitle();
    QTest::keyClick(&dialog, Qt::Key_Return);
    closedByEnter = !dialog.isVisible();
    if (!closedByEnter)
      dialog.reject();
  });
  QTest::keyClick(till->scanBox(), Qt::Key_F1);
  EXPECT_EQ(title, QStringLiteral("系统快捷键"));
  EXPECT_TRUE(closedByEnter);
}

TEST_F(PosWindow, MemberCommandsTestTheirRights) {
  struct Case {
    const char *button;
    // The member commands are called directly through member pointers.
    void (TForm_Pos::*command)();
    QString refusal;
  } cases[] = {
      {"BitBtn_FaXinKa", &TForm_Pos::BitBtn_FaXinKaClick,
       QStringLiteral("您没有发新卡的权限，请联系管理员分配！")},
      {"BitBtn_ChongZhi", &TForm_Pos::BitBtn_ChongZhiClick,
       QStringLiteral("您没有给会员充值的权限，请联系管理员分配！")},
      {"BitBtn_JiFen", &TForm_Pos::BitBtn_JiFenClick,
       QStringLiteral("您没有积分兑换的权限，请联系管理员分配！")},
  };
  open();
  CurrentSession().quanXian = "_";
  for (const Case &c : cases) {
    // The buttons stay enabled without the right, and the refusal comes when the command runs.
    EXPECT_TRUE(till->button(c.button)->isEnabled()) << c.button;
    (till.data()->*c.command)();
    EXPECT_EQ(prompts.shown().last().text, c.refusal) << c.button;
  }
  // With no rights at all, each of the other command buttons is still enabled.
  for (const char *name : {"BitBtn_JieZhang", "BitBtn_GuaDan", "BitBtn_QuDan", "BitBtn_QuXiao",
                           "BitBtn_QianXiang", "BitBtn_ShuaKa", "BitBtn_TuiHuo", "BitBtn_ChaZhao",
                           "BitBtn_JiaoBan", "BitBtn_SheZhi", "BitBtn_LiKai", "BitBtn_TuiChu"})
    EXPECT_TRUE(till->button(name)->isEnabled()) << name;
}

TEST_F(PosWindow, TheReturnButtonOpensTheSalesRecordsOverTheTill) {
  open();
  QString title;
  bool onTop = false;
  // The records dialog is rejected as soon as its title and stays-on-top flag are noted.
  OnModal<QDialog>([&](QDialog &dialog) {
    title = dialog.windowTitle();
    onTop = dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    dialog.reject();
  });
  till->button("BitBtn_TuiHuo")->click();
  EXPECT_EQ(title, QStringLiteral("销售查询"));
  EXPECT_TRUE(onTop);
}

// "设置": the till's own settings, shown as the till works now, are stored on
// "保存" and the till works by them at once; "取消" leaves everything as it was.
TEST_F(PosWindow, TheSettingsButtonStoresTheTillsSettingsAndTheTillTakesThemUp) {
  open();
  // Cancel after ticking a box leaves the live setting false, and the stored one false too.
  OnModal<TForm_PosConfig>([](TForm_PosConfig &dialog) {
    dialog.CheckBox_ZiDongSheLing->setChecked(true);
    dialog.BitBtn_Cancel->click();
  });
  till->button("BitBtn_SheZhi")->click();
  EXPECT_FALSE(CurrentSettings()->ZiDongSheLing);
  // The default asked for is true, so false here is a stored value.
  EXPECT_FALSE(GetConfigBool("CheckBox_ZiDongSheLing", true));

  OnModal<TForm_PosConfig>([](TForm_PosConfig &dialog) {
    // The dialog opens showing the till's current settings.
    EXPECT_FALSE(dialog.CheckBox_QueryOnChange->isChecked());
    dialog.CheckBox_ZiDongSheLing->setChecked(true);
    dialog.LabeledEdit_PosTopTxt->setText(QStringLiteral("小格子收银台"));
    dialog.BitBtn_Save->click();
  });
  till->button("BitBtn_SheZhi")->click();
  EXPECT_TRUE(CurrentSettings()->ZiDongSheLing);
  EXPECT_FALSE(CurrentSettings()->QueryOnChange) << "stored as it was shown";
  EXPECT_EQ(GetConfigStr("Form_PosConfig_LabeledEdit_PosTopTxt", {}), QStringLiteral("小格子收银台"));
  // The new top text becomes the till's title at once.
  EXPECT_EQ(till->windowTitle(), QStringLiteral("小格子收银台"));
}

// ------------------------------------------------------------ checkout

TEST_F(PosWindow, CheckoutWithoutLinesAsksForAScan) {
  open();
  // Return with no lines asks for a scan and opens no checkout.
  QTest::keyClick(till->scanBox(), Qt::Key_Return);
  EXPECT_EQ(prompts.shown().last().text, QStringLiteral("请扫描条码！"));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(PosWindow, ACashCheckoutSavesClearsTheTillAndShowsTheChange) {
  open();
  scan("TSY001");
  scan("TSY002");
  const qint64 next = till->sale().sellNum;
  // Inside the dialog, due and paid start at 19.9 + 8.5 = 28.4, cash is chosen and the paid box
  // has focus.
  OnModal([](QDialog &dialog) {
    auto &jieZhang = dynamic_cast<TForm_JieZhang &>(dialog);
    // Makes the dialog active so that its keys and focus checks apply to it.
    QApplication::setActiveWindow(&jieZhang);
    EXPECT_EQ(jieZhang.windowTitle(), QStringLiteral("销售结账"));
    EXPECT_EQ(jieZhang.dueEdit()->text(), "28.4");
    EXPECT_EQ(jieZhang.paidEdit()->text(), "28.4");
    EXPECT_EQ(jieZhang.methodBox()->currentText(), QStringLiteral("现金"));
    EXPECT_EQ(QApplication::focusWidget(), jieZhang.paidEdit());
    TypeOver(jieZhang.paidEdit(), "50");
    // 50 − 28.4 = 21.6, shown while it is typed.
    EXPECT_EQ(jieZhang.changeEdit()->text(), "21.6");
    QTest::keyClick(jieZhang.paidEdit(), Qt::Key_Return);
  });
  QTest::keyClick(till->scanBox(), Qt::Key_Return);

  // One Sell row per line, both under the number the sale had and with the payment method.
  EXPECT_EQ(count("Sell"), 2);
  Query sold(db(), "Select Distinct SellNum, ZhiFuShouDuan from Sell");
  ASSERT_TRUE(sold.next());
  EXPECT_EQ(sold.value("SellNum").toLongLong(), next);
  EXPECT_EQ(sold.value("ZhiFuShouDuan").toString(), QStringLiteral("现金"));
  Query stock(db(), "Select ShuLiang from WuPin Where WuPinNum = 'TSY001'");
  ASSERT_TRUE(stock.next());
  // 10 in stock less one sold.
  EXPECT_EQ(stock.value(0).toDouble(), 9);

  EXPECT_TRUE(lines().isEmpty());
  EXPECT_EQ(till->sellGrid()->rowCount(), 0);
  EXPECT_EQ(till->total(), "0");
  EXPECT_TRUE(till->lastSellText().contains(QStringLiteral("找零：￥21.6")))
      << till->lastSellText().toStdString();
  // The till moves on to the next number.
  EXPECT_EQ(till->sale().sellNum, next + 1);
  EXPECT_EQ(till->focusWidget(), till->scanBox()) << "ready for the next customer";
}

TEST_F(PosWindow, AReceiptThatCannotPrintAfterTheSaleIsShownAndTheSaleStays) {
  // Printing works, the printer cannot be opened, or the receipt's texts cannot be read; the sale
  // is stored in each case.
  struct Case {
    const char *name;
    bool printerThere;
    bool composable; // the receipt's texts can be read
    QString shown;
  } cases[] = {{"printed", true, true, {}},
               {"no printer", false, true, kXiaoPiaoPrintError},
               {"receipt not composed", true, false, kTextPrintError}};
  ChangeSettings([&](ShopSettings &s) { s.PrintOnSell = true; });
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh receipt file for each case; for a missing printer the device is then pointed at a
    // path in a directory that does not exist.
    const QString device = useReceiptFile();
    if (!c.printerThere)
      module->ini().setValue(kXiaoPiaoLPTDeviceKey, home.file("missing/lp0"));
    open();
    scan("TSY001");
    const qsizetype sales = count("Sell");
    const QStringList before = prompts.texts();
    if (!c.composable) {
      // The receipt's texts in traditional Chinese, with their table gone.
      ChangeSettings([&](ShopSettings &s) { s.LanguageIndex = 1; });
      Query(db(), "ALTER TABLE Languages RENAME TO LanguagesAway").exec();
    }
    OnModal([](QDialog &dialog) {
      QTest::keyClick(dynamic_cast<TForm_JieZhang &>(dialog).paidEdit(), Qt::Key_Return);
    });
    QTest::keyClick(till->scanBox(), Qt::Key_Return);
    if (!c.composable) {
      // The language table and index are put back right after the checkout.
      Query(db(), "ALTER TABLE LanguagesAway RENAME TO Languages").exec();
      ChangeSettings([&](ShopSettings &s) { s.LanguageIndex = 0; });
    }

    EXPECT_EQ(count("Sell"), sales + 1);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(till->sellGrid()->rowCount(), 0);
    // Only the prompts from this case's checkout are compared: none when it printed, one
    // otherwise.
    EXPECT_EQ(prompts.texts().mid(before.size()), c.shown.isEmpty() ? QStringList() : QStringList{c.shown});
    // The drawer opens only when the receipt printed.
    EXPECT_EQ(contents(device).contains(DrawerKickBytes()), c.printerThere && c.composable);
    EXPECT_EQ(till->focusWidget(), till->scanBox()) << "ready for the next customer";
    delete till.data();
  }
}

// A dead device is shown by the till, once for what it was asked, with the
// error icon; the till goes on. A display that failed before the receipt is
// told with it, first.
TEST_F(PosWindow, DeadDevicesAreShownAndTheTillGoesOn) {
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  // Closing both ends at once leaves a terminal name that nothing answers on.
  close(slave);
  close(master); // the terminal is gone
  const QString closedDisplay = QString::fromLocal8Bit(name);
  // Goes through the checkout with the amount as offered.
  const auto checkout = [this] {
    OnModal([](QDialog &dialog) {
      QTest::keyClick(dynamic_cast<TForm_JieZhang &>(dialog).paidEdit(), Qt::Key_Return);
    });
    QTest::keyClick(till->scanBox(), Qt::Key_Return);
  };
  // The display fails once per scan. At the checkout its failure is joined with the receipt's in
  // one prompt, display first.
  struct Case {
    const char *what;
    bool display;
    std::function<void()> act;
    QStringList told;
  } cases[] = {
      {"the drawer on a port that cannot be opened",
       false,
       [this] { QTest::keyClick(till->scanBox(), Qt::Key_F5); },
       {kXiaoPiaoPrintError}},
      {"the display on a closed terminal, at each scan",
       true,
       [this] {
         scan("TSY001");
         scan("TSY002");
       },
       {kKeXianError, kKeXianError}},
      {"the receipt after the display at the checkout",
       true,
       [&] {
         scan("TSY001");
         checkout();
       },
       {kKeXianError, kKeXianError + u'\n' + kXiaoPiaoPrintError}},
  };
  ChangeSettings([&](ShopSettings &s) {
    s.PrintOnSell = true;
    s.KeXianPort = closedDisplay;
  });
  // The printer path is missing in every case.
  module->ini().setValue(kXiaoPiaoLPTDeviceKey, home.file("missing/lp0"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Only the display cases use the display.
    ChangeSettings([&](ShopSettings &s) { s.UseKeXian = c.display; });
    open();
    const qsizetype sales = count("Sell");
    // The recorder is made after the opening, so only prompts from the act count.
    ScriptedPrompts seen;
    c.act();
    EXPECT_EQ(seen.texts(), c.told);
    for (const ShownPrompt &shown : seen.shown())
      EXPECT_EQ(shown.icon, TiShi_IconError);
    EXPECT_TRUE(till->isVisible());
    // A display case either stored the sale and cleared its lines, or left the lines in place.
    if (c.display)
      EXPECT_EQ(lines().isEmpty(), count("Sell") > sales) << "the sale is stored, or its lines stay";
    delete till.data();
  }
}

TEST_F(PosWindow, EscapeLeavesTheCheckoutAndTheSaleAsItWas) {
  open();
  scan("TSY001");
  // Escape in the checkout dialog stores nothing and keeps the line.
  OnModal([](QDialog &dialog) {
    QTest::keyClick(dynamic_cast<TForm_JieZhang &>(dialog).paidEdit(), Qt::Key_Escape);
  });
  QTest::keyClick(till->scanBox(), Qt::Key_Return);
  EXPECT_EQ(count("Sell"), 0);
  EXPECT_EQ(lines().size(), 1);
  EXPECT_EQ(till->focusWidget(), till->scanBox());
}

// The dialog on its own with 25 due: a stored-value card holding 20, nothing paid, and a bank card
// short by 0.1 are each refused.
TEST(PosCheckoutDialog, RefusesAPaymentThatDoesNotCoverTheDue) {
  struct Case {
    int method;
    const char *paid;
    double balance;
    QString refusal;
    int methodAfter;
  } cases[] = {
      {kZhiFuChuZhiKa, "25", 20, QStringLiteral("会员卡金额小于应付金额，无法完成付款！"), kZhiFuXianJin},
      {kZhiFuXianJin, "", 0, QStringLiteral("请输入客户付款金额！"), kZhiFuXianJin},
      {kZhiFuYinHangKa, "24.9", 0, QStringLiteral("付款金额小于应付金额！"), kZhiFuYinHangKa},
  };
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = QStringLiteral("0.#"); });
  for (const Case &c : cases) {
    // A recorder per case, so only that case's prompt is counted.
    ScriptedPrompts prompts;
    TForm_JieZhang dialog;
    dialog.setSale(25, c.balance);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.methodBox()->setCurrentIndex(c.method);
    TypeOver(dialog.paidEdit(), QString::fromLatin1(c.paid));
    dialog.okButton()->click();
    ASSERT_EQ(prompts.shown().size(), 1) << c.paid;
    EXPECT_EQ(prompts.shown()[0].text, c.refusal);
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays";
    // After the card refusal the method goes back to cash; the other cases keep theirs.
    EXPECT_EQ(dialog.methodBox()->currentIndex(), c.methodAfter);
  }
}

TEST(PosCheckoutDialog, APaymentNoDrawerHoldsIsNoNumber) {
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = QStringLiteral("0.#"); });
  ScriptedPrompts prompts;
  TForm_JieZhang dialog;
  dialog.setSale(25, 0);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  // Twenty typed digits are refused, as are the set texts below.
  TypeOver(dialog.paidEdit(), "99999999999999999999");
  dialog.okButton()->click();
  // Pasted or set texts pass no key filter.
  for (const char *paid : {"1e300", "inf", "abc", "100000000"}) {
    dialog.paidEdit()->setText(QString::fromLatin1(paid));
    dialog.okButton()->click();
  }
  // Five refusals: the twenty typed digits and the four set texts, 100000000 among them.
  EXPECT_EQ(prompts.texts(), QStringList(5, QStringLiteral("请输入数字！")));
  EXPECT_EQ(dialog.focusWidget(), dialog.paidEdit());
  EXPECT_TRUE(dialog.isVisible());

  // 99999999 is taken, and the change is 99999999 − 25 = 99999974.
  TypeOver(dialog.paidEdit(), "99999999");
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.payment().change, 99999974);
}

TEST(PosCheckoutDialog, ThePaidBoxTakesDigitsOnlyAndTheReceiptChoiceHoldsForTheRun) {
  ChangeSettings([&](ShopSettings &s) {
    s.MoneyFormat = QStringLiteral("0.#");
    s.PrintOnSell = true;
  });
  ScriptedPrompts prompts;
  TForm_JieZhang dialog;
  // 57 due, on a card holding 100.
  dialog.setSale(57, 100);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  EXPECT_TRUE(dialog.printBox()->isChecked());
  // The x is refused as it is typed and does not enter the box.
  QTest::keyClicks(dialog.paidEdit(), "6x");
  ASSERT_EQ(prompts.shown().size(), 1);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("请输入数字！"));
  EXPECT_EQ(prompts.shown()[0].icon, TiShi_IconError);
  EXPECT_EQ(dialog.paidEdit()->text(), "6");

  // Down moves from the paid box to the method box, and Enter there returns to the paid box.
  QTest::keyClick(dialog.paidEdit(), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), dialog.methodBox());
  dialog.methodBox()->setCurrentIndex(kZhiFuChuZhiKa);
  QTest::keyClick(dialog.methodBox(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), dialog.paidEdit()) << "Enter elsewhere goes back to the paid box";
  TypeOver(dialog.paidEdit(), "60");
  // Unticking the receipt box at checkout turns PrintOnSell off in the current settings.
  dialog.printBox()->setChecked(false);
  QTest::keyClick(dialog.paidEdit(), Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.payment().code, kZhiFuChuZhiKa);
  EXPECT_EQ(dialog.payment().paid, 60);
  // 60 − 57 = 3.
  EXPECT_EQ(dialog.payment().change, 3);
  EXPECT_FALSE(CurrentSettings()->PrintOnSell);
}

} // namespace
