// The expiry reminder and the lease query, driven offscreen on a real
// database with scripted answers, as the manager uses them in the morning.
#include "app/CommandBoardFill.h"
#include "common/Rights.h"
#include "data/MyDataModule.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "members/SmsRecipients.h"
#include "reports/Report.h"
#include "reports/ReportBaoBiao.h"
#include "tests/cubbies/LeaseFixture.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/OpenedFiles.h"
#include "tests/support/WindowTestTools.h"
#include "ui/common/GridView.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/cubbies/Form_DaoQiTiXing.h"
#include "ui/cubbies/Form_KeHuEdit.h"
#include "ui/cubbies/Form_XuZu.h"
#include "ui/cubbies/Form_ZuJinTongJi.h"
#include "ui/members/Form_SendMsg.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The clock and every lease end in these tests are taken from this moment.
const QDateTime kNow(QDate(2010, 1, 15), QTime(10, 30, 0));

// Times are written in the same text form the lease rows hold, so ends compare with what the
// windows query.
QString at(const QDateTime &time) { return time.toString("yyyy-MM-dd HH:mm:ss"); }

// Reads one field through the grid's model for each of the grid's rows, in the grid's order.
QStringList column(const DataGrid &grid, const QString &field) {
  QStringList values;
  for (int row = 0; row < grid.rowCount(); ++row)
    values << grid.model().value(row, field).toString();
  return values;
}

class LeaseListWindows : public LoggedInWindowTest {
protected:
  // now and operatorName are set in the constructor, so they are in place before the base SetUp
  // runs.
  LeaseListWindows() {
    now = kNow;
    operatorName = QStringLiteral("收银员");
  }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    // "短信群发" opens through the board.
    FillCommandBoard();
    SetLeaseTestGlobals(kNow);
    // Three warning days: a lease that ends within 3 days of the fixed clock shows as expiring,
    // and one that ends later shows in neither list.
    ChangeSettings([&](ShopSettings &s) { s.TiQianDays = "3"; });
    shop = std::make_unique<LeaseShop>(db());
    zhang = shop->addOwner("张三", "0A1B2C3D");
    li = shop->addOwner("李四", "1B2C3D4E");
  }

  // Reminders are top-level windows, not subwindows of area, so they are closed one by one before
  // deferred deletes are flushed; the globals are reset and the shop dropped before the base
  // teardown.
  void TearDown() override {
    for (QWidget *window : QApplication::topLevelWidgets())
      if (qobject_cast<TForm_DaoQiTiXing *>(window))
        window->close();
    area.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ResetLeaseTestGlobals();
    shop.reset();
    LoggedInWindowTest::TearDown();
  }

  // A rented cubby with its active lease ending at the time.
  qint64 rented(const GeZhu &owner, const QString &num, const QDateTime &end) {
    // Each rented cubby gets goods named after it and a one-month lease, state 0, ending at end.
    shop->addCubby(num, shop->shelfA, 100, 1);
    shop->addGoods(owner, num, num + "的围巾");
    return shop->addLease(owner, num, at(end.addMonths(-1)), at(end), 100);
  }

  TForm_DaoQiTiXing *openReminder() {
    // Each call creates a new reminder, shows it and makes it the active window.
    QPointer<TForm_DaoQiTiXing> window = new TForm_DaoQiTiXing;
    window->show();
    QApplication::setActiveWindow(window);
    return window;
  }

  QMdiArea area;
  std::unique_ptr<LeaseShop> shop;
  GeZhu zhang, li;
};

// ------------------------------------------------------------ expiry reminder

TEST_F(LeaseListWindows, ReminderListsRunOutAndExpiringLeasesInAWindowOfItsOwn) {
  // A1 is run out, B2 ends within the 3 warning days and C3 after them, so C3 appears in neither
  // list.
  rented(zhang, "A1", kNow.addSecs(-3600));
  rented(li, "B2", kNow.addDays(2));
  rented(li, "C3", kNow.addDays(4));
  QPointer<TForm_DaoQiTiXing> reminder = openReminder();

  EXPECT_EQ(column(*reminder->expiredGrid(), "格子号"), QStringList{"A1"});
  EXPECT_EQ(column(*reminder->expiringGrid(), "格子号"), QStringList{"B2"});
  EXPECT_TRUE(reminder->isWindow());
  EXPECT_TRUE(reminder->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(reminder->size(), QSize(845, 601));
  EXPECT_EQ(reminder->expiredPanel()->height(), 262);
  const int rent = reminder->expiredGrid()->columnOfField("租金");
  // The 租金 column shows money with the ￥ sign under the '0.#' format, so 100 shows as ￥100.
  EXPECT_EQ(reminder->expiredGrid()->model().displayText(0, rent), "￥100");
  EXPECT_NE(openReminder(), reminder.data()) << "each opening makes a new window";

  // Escape on the grid closes and deletes the window, and the size it had then, 900 by 640, is
  // saved to the config.
  reminder->resize(900, 640);
  QTest::keyClick(reminder->expiredGrid()->view(), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(reminder.isNull());
  EXPECT_EQ(GetConfigInt("Form_DaoQiTiXing_Width", 0), 900);
  EXPECT_EQ(GetConfigInt("Form_DaoQiTiXing_Height", 0), 640);
}

TEST_F(LeaseListWindows, ReminderHidesTheCommandsOfMissingRightsWithTheirSeparators) {
  // With this rights text the two take-back commands, mail and text messages are hidden, while
  // renewal stays visible.
  CurrentSession().quanXian = QStringLiteral("_18_");
  TForm_DaoQiTiXing *reminder = openReminder();
  for (const char *name :
       {"ToolButton_ShouHui", "ToolButton_ShouHuiAll", "ToolButton_Email", "ToolButton_DuanXin"})
    EXPECT_FALSE(reminder->command(name)->isVisible()) << name;
  EXPECT_TRUE(reminder->command("ToolButton_XuZu")->isVisible());
  // Separators next to hidden commands are hidden as well, so only renewal, one separator and exit
  // remain visible.
  QStringList shown;
  for (QAction *action : reminder->findChild<QToolBar *>("ToolBar")->actions())
    if (action->isVisible())
      shown << (action->isSeparator() ? "|" : action->text());
  EXPECT_EQ(shown, QStringList({"续租格子", "|", "退出"}));
}

TEST_F(LeaseListWindows, TakingBackOneCubbyFreesItAndQueriesBothListsAgain) {
  // A1 ran out an hour ago and B2 ends exactly now, so the run-out list holds A1 then B2, and row
  // 1 is B2.
  rented(zhang, "A1", kNow.addSecs(-3600));
  rented(li, "B2", kNow);
  TForm_DaoQiTiXing *reminder = openReminder();
  ASSERT_EQ(column(*reminder->expiringGrid(), "格子号"), QStringList{"B2"});
  reminder->expiredGrid()->setCurrentRow(1);

  // The scripted Yes answers the confirmation; after the success message both lists are queried
  // again, so B2 leaves both of them and A1 stays.
  prompts.answer(TiShi_Yes);
  reminder->ToolButton_ShouHuiClick();

  EXPECT_EQ(prompts.texts(), QStringList({"确定要收回这个格子？", "B2 收回成功！"}));
  EXPECT_EQ(shop->geZiState("B2"), 0);
  EXPECT_EQ(shop->geZiState("A1"), 1);
  EXPECT_EQ(column(*reminder->expiredGrid(), "格子号"), QStringList{"A1"});
  EXPECT_EQ(column(*reminder->expiringGrid(), "格子号"), QStringList());

  // A No answer leaves the selected A1 rented.
  prompts.answer(TiShi_No);
  reminder->ToolButton_ShouHuiClick();
  EXPECT_EQ(shop->geZiState("A1"), 1);
}

TEST_F(LeaseListWindows, AStaleTakeBackOfALeaseRenewedMeanwhileChangesNothing) {
  const qint64 lease = rented(zhang, "A1", kNow.addDays(-1));
  TForm_DaoQiTiXing *reminder = openReminder();
  // Another window renews the lease while the list still shows it run out.
  Query(db(), "Update ZuLin Set EndDt = :End where ID = :ID")
      .bind(":End", at(kNow.addDays(2)))
      .bind(":ID", lease)
      .exec();

  prompts.answer(TiShi_Yes);
  reminder->ToolButton_ShouHuiClick();

  EXPECT_EQ(prompts.texts().last(), "A1 已经续租，还没有到期，不用收回！");
  EXPECT_EQ(shop->geZiState("A1"), 1);
  EXPECT_EQ(shop->count("WuPin", "GeZi = 'A1'"), 1);
  EXPECT_EQ(column(*reminder->expiredGrid(), "格子号"), QStringList());
  EXPECT_EQ(column(*reminder->expiringGrid(), "格子号"), QStringList{"A1"});
}

TEST_F(LeaseListWindows, TakingBackAllShowsEachSuccessThenAllDoneOrNamesTheOnesLeft) {
  // A1 to A5 ended 1 to 5 days ago, so A5 ran out first and heads the list; the owners alternate.
  for (int i = 1; i <= 5; ++i)
    rented(i % 2 ? zhang : li, QString("A%1").arg(i), kNow.addDays(-i));
  TForm_DaoQiTiXing *reminder = openReminder();
  // One Yes covers the whole batch, and each success gets its own message before the all-done
  // line.
  prompts.answer(TiShi_Yes);
  reminder->ToolButton_ShouHuiAllClick();
  // From the first row of the list: the lease that ran out first.
  EXPECT_EQ(prompts.texts(),
            QStringList({"确定要收回这些格子？", "A5 收回成功！", "A4 收回成功！", "A3 收回成功！",
                         "A2 收回成功！", "A1 收回成功！", "全部收回成功！"}));
  EXPECT_EQ(shop->count("GeZi", "State = 1"), 0);
  EXPECT_EQ(reminder->expiredGrid()->rowCount(), 0);

  // One renewed meanwhile is named, and no "全部收回成功！".
  const qint64 renewed = rented(zhang, "B1", kNow.addDays(-2));
  rented(li, "B2", kNow.addDays(-3));
  reminder->QueryLists();
  Query(db(), "Update ZuLin Set EndDt = '2010-03-01 00:00:00' where ID = :ID").bind(":ID", renewed).exec();
  prompts.answer(TiShi_Yes);
  reminder->ToolButton_ShouHuiAllClick();
  const QStringList texts = prompts.texts().mid(7);
  // The cubbies left come as one message: the heading and B1's reason joined by a newline, and
  // there is no all-done line.
  EXPECT_EQ(texts, QStringList({"确定要收回这些格子？", "B2 收回成功！",
                                "下列格子没有收回：\nB1 已经续租，还没有到期，不用收回！"}));
}

TEST_F(LeaseListWindows, RenewalTakesTheRowOfTheListWithTheFocus) {
  const qint64 expired = rented(zhang, "A1", kNow.addDays(-1));
  const qint64 expiring = rented(li, "B2", kNow.addDays(2));
  TForm_DaoQiTiXing *reminder = openReminder();

  // With focus on the expiring grid, renewal loads that list's lease; the lease is renewed while
  // the dialog is open, and the expiring list is empty afterwards because both lists are queried
  // again even when the dialog is rejected.
  reminder->expiringGrid()->view()->setFocus();
  qint64 loaded = 0;
  OnModal([&](QDialog &dialog) {
    auto *renew = qobject_cast<TForm_XuZu *>(&dialog);
    ASSERT_NE(renew, nullptr);
    loaded = renew->loadedLeaseId();
    // Renewed meanwhile by another hand: the list shows it after the dialog.
    Query(db(), "Update ZuLin Set EndDt = '2010-03-01 00:00:00' where ID = :ID").bind(":ID", expiring).exec();
    dialog.reject();
  });
  reminder->ToolButton_XuZuClick();
  EXPECT_EQ(loaded, expiring);
  EXPECT_EQ(reminder->expiringGrid()->rowCount(), 0) << "both lists are queried again";

  // The reminder is made active again after the dialog so focus can move to its run-out grid.
  QApplication::setActiveWindow(reminder);
  reminder->expiredGrid()->view()->setFocus();
  OnModal([&](QDialog &dialog) {
    loaded = qobject_cast<TForm_XuZu *>(&dialog)->loadedLeaseId();
    dialog.reject();
  });
  reminder->ToolButton_XuZuClick();
  EXPECT_EQ(loaded, expired);
}

TEST_F(LeaseListWindows, DoubleClickShowsTheOwnerWithoutSaving) {
  // B2 ends tomorrow, so it is row 0 of the expiring list, the row that rowActivated(0) opens.
  rented(li, "B2", kNow.addDays(1));
  TForm_DaoQiTiXing *reminder = openReminder();
  QString name;
  bool canSave = true;
  OnModal([&](QDialog &dialog) {
    auto *owner = qobject_cast<TForm_KeHuEdit *>(&dialog);
    ASSERT_NE(owner, nullptr);
    name = owner->nameEdit()->text();
    // The owner editor opens for viewing only: its OK button is hidden.
    canSave = owner->okButton()->isVisible();
    dialog.reject();
  });
  emit reminder->expiringGrid()->rowActivated(0);
  EXPECT_EQ(name, "李四");
  EXPECT_FALSE(canSave);
}

TEST_F(LeaseListWindows, TextMessagesTickTheOwnersOfBothListsExpiredFirst) {
  // li owns run-out A1 and expiring C3, and zhang owns B2; the IDs follow the run-out list and
  // then the expiring one, repeats kept: li, zhang, li.
  rented(li, "A1", kNow.addDays(-1));
  rented(zhang, "B2", kNow.addDays(1));
  rented(li, "C3", kNow.addDays(2));
  TForm_DaoQiTiXing *reminder = openReminder();
  int mode = -1;
  QString ids, message;
  OnModal([&](QDialog &dialog) {
    auto *sms = qobject_cast<TForm_SendMsg *>(&dialog);
    ASSERT_NE(sms, nullptr);
    mode = sms->ListMode;
    ids = sms->XuanZhongIDs;
    message = sms->DefaultMsg;
    dialog.reject();
  });
  reminder->ToolButton_DuanXinClick();
  EXPECT_EQ(mode, SmsList_GeZhu);
  EXPECT_EQ(ids, QString(",%1,%2,%1,").arg(li.id).arg(zhang.id));
  EXPECT_EQ(message, "尊敬的格主您好您在我店租赁的格子即将到期请及时联系店里进行续租或者结算。");
}

// ------------------------------------------------------------ lease query

class LeaseQueryWindow : public LeaseListWindows {
protected:
  // A1 has a running lease from the 1st; B2 has ended leases from the 5th and from 2009-12-20 and
  // one starting 23:30 on the 15th, after the end picker. The default range therefore lists the
  // 5th and the 1st, with 租金 footer ￥140 = 40 + 100.
  void SetUp() override {
    LeaseListWindows::SetUp();
    for (const char *num : {"A1", "B2"})
      shop->addCubby(num, shop->shelfA, 100);
    running = shop->addLease(zhang, "A1", "2010-01-01 00:00:00", "2010-02-01 00:00:00", 100);
    ended = shop->addLease(li, "B2", "2010-01-05 09:00:00", "2010-01-10 00:00:00", 40, 1, 0, 1);
    shop->addLease(li, "B2", "2009-12-20 09:00:00", "2010-01-05 00:00:00", 40, 1, 0, 1);
    shop->addLease(zhang, "B2", "2010-01-15 23:30:00", "2010-02-15 23:30:00", 40);
    area.resize(1200, 700);
    area.show();
  }

  // ShowChildForm opens the query as a subwindow of area; a second call returns the same form.
  TForm_ZuJinTongJi *open() { return ShowChildForm<TForm_ZuJinTongJi>(&area); }

  qint64 running = 0, ended = 0;
};

TEST_F(LeaseQueryWindow, OpensOnThisMonthNewestFirstWithEveryCubbyInTheBox) {
  TForm_ZuJinTongJi *query = open();
  EXPECT_EQ(open(), query) << "one instance";
  EXPECT_EQ(column(*query->grid(), "出租时间"), QStringList({"2010-01-05 09:00:00", "2010-01-01 00:00:00"}));
  EXPECT_EQ(query->timeRange()->mode(), TimeRangeMode::Between);
  EXPECT_EQ(query->title(), "2010-1-1 至 2010-1-15 的租赁记录");
  EXPECT_EQ(query->grid()->footerText(query->grid()->columnOfField("客户姓名")), "总计：2笔");
  EXPECT_EQ(query->grid()->footerText(query->grid()->columnOfField("租金")), "￥140");
  QStringList box;
  for (int i = 0; i < query->geZiBox()->count(); ++i)
    box << query->geZiBox()->itemText(i);
  EXPECT_EQ(box, QStringList({"全部格子", "A1", "B2"}));

  // Text typed in lower case is matched to the box's B2 item when the query runs.
  query->geZiBox()->setEditText("b2");
  query->BitBtn_QueryClick();
  EXPECT_EQ(query->geZiBox()->currentText(), "B2");
  EXPECT_EQ(column(*query->grid(), "格子号"), QStringList{"B2"});
  // Cubby text that matches no item leaves the grid empty.
  query->geZiBox()->setEditText("Z9");
  query->BitBtn_QueryClick();
  EXPECT_EQ(query->grid()->rowCount(), 0);

  // Index 0 is the all-cubbies item; Before then lists the lease from the 1st and the one from
  // 2009-12-20, newest first.
  query->geZiBox()->setCurrentIndex(0);
  query->timeRange()->modeButton(TimeRangeMode::Before)->click();
  query->BitBtn_QueryClick();
  EXPECT_EQ(column(*query->grid(), "出租时间"), QStringList({"2010-01-01 00:00:00", "2009-12-20 09:00:00"}));
}

TEST_F(LeaseQueryWindow, TheViewFilterStaysWhenTheQueryRunsAgainAndNamesTheTitle) {
  TForm_ZuJinTongJi *query = open();
  // The view filter survives the requery: after switching to After only state 1 rows are still
  // shown.
  query->viewMenu()->actions().at(0)->trigger(); // "已经到期"
  EXPECT_EQ(column(*query->grid(), "State"), QStringList{"1"});
  EXPECT_EQ(query->title(), "2010-1-1 至 2010-1-15 的租赁到期记录");
  query->timeRange()->modeButton(TimeRangeMode::After)->click();
  query->BitBtn_QueryClick();
  EXPECT_EQ(column(*query->grid(), "State"), QStringList{"1"});
  query->viewMenu()->actions().at(1)->trigger(); // "未到期"
  // Under After the running leases are B2 from 23:30 on the 15th and A1, newest first.
  EXPECT_EQ(column(*query->grid(), "格子号"), QStringList({"B2", "A1"}));
  EXPECT_EQ(query->title(), "晚于 2010-1-1 的租赁未到期记录");
}

TEST_F(LeaseQueryWindow, OnlyAnEndedRecordIsDeletedAfterTheQuestion) {
  TForm_ZuJinTongJi *query = open();
  // Row 1 is A1's running lease and row 0 B2's ended lease from the 5th; the running one is
  // refused before any question is asked.
  query->grid()->setCurrentRow(1); // the running lease
  query->ToolButton_DeleteClick();
  EXPECT_EQ(prompts.texts(), QStringList{"该格子租赁还没有到期暂时不能删除！"});

  query->grid()->setCurrentRow(0);
  // A No at the question keeps the ended record.
  prompts.answer(TiShi_No);
  query->ToolButton_DeleteClick();
  EXPECT_EQ(shop->count("ZuLin", "ID = :V", ended), 1);

  prompts.answer(TiShi_Yes);
  query->ToolButton_DeleteClick();
  // mid(1) skips the refusal; the question was asked on both tries, and the done message followed
  // the Yes.
  EXPECT_EQ(prompts.texts().mid(1),
            QStringList({"确定要删除该租赁记录？", "确定要删除该租赁记录？", "该租赁记录删除完成！"}));
  EXPECT_EQ(shop->count("ZuLin", "ID = :V", ended), 0);
  EXPECT_EQ(shop->value("Select MiaoShu from RiZhi order by ID desc").toString(),
            "删除租赁记录，操作人：收银员；格主姓名：李四；格子号：B2");
  // The grid is queried again after the deletion, so only A1 is left.
  EXPECT_EQ(column(*query->grid(), "格子号"), QStringList{"A1"});

  // With no rows shown, delete reports that there is no record to delete.
  query->geZiBox()->setEditText("Z9");
  query->BitBtn_QueryClick();
  query->ToolButton_DeleteClick();
  EXPECT_EQ(prompts.texts().last(), "没有可以删除的记录！");
}

TEST_F(LeaseQueryWindow, PrintsAndExportsUnderTheTitle) {
  // The report template is copied into the test home so printing can load it from there.
  QDir().mkpath(home.file("Files/baobiao"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(TSY_RESOURCES_DIR) + "Files/baobiao/ZuLinChaXun.fr3",
                          home.file("Files/baobiao/ZuLinChaXun.fr3")));
  OpenedFiles opened;
  TForm_ZuJinTongJi *query = open();
  ASSERT_NE(query->gridMenu(), nullptr);

  query->ToolButton_PrintClick();
  // Memo19 of the report receives the title, and the ZuLin dataset holds the two listed rows.
  EXPECT_EQ(frxReport_BaoBiao().text("Memo19"), "2010-1-1 至 2010-1-15 的租赁记录");
  EXPECT_EQ(frxReport_BaoBiao().dataSet("frxDBDataset_ZuLin")->rowCount(), 2);

  prompts.answerFile(home.file("leases.htm"));
  query->N_ExportHtmlClick();
  EXPECT_TRUE(prompts.sawText("导出完成！"));
  // The file dialog is offered the title plus .htm as the file name, and the written page contains
  // the title.
  EXPECT_EQ(prompts.fileRequests.last().directory, "2010-1-1 至 2010-1-15 的租赁记录.htm");
  QFile page(home.file("leases.htm"));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains("2010-1-1 至 2010-1-15 的租赁记录"));

  query->timeRange()->modeButton(TimeRangeMode::Before)->click();
  query->BitBtn_QueryClick();
  // The answered name has no extension; .xlsx is added and that file is the one opened after the
  // export.
  prompts.answerFile(home.file("leases"));
  query->findChild<QAction *>("N_ExportExcel")->trigger();
  EXPECT_EQ(prompts.fileRequests.last().directory, "早于 2010-1-1 租赁记录.xlsx");
  EXPECT_EQ(opened.opened, QStringList{home.file("leases.xlsx")});

  // With no rows listed, printing is refused with a message.
  query->geZiBox()->setEditText("Z9");
  query->BitBtn_QueryClick();
  query->ToolButton_PrintClick();
  EXPECT_EQ(prompts.texts().last(), "没有记录需要打印！");
}

TEST_F(LeaseQueryWindow, CommandsOfMissingRightsAreHidden) {
  // With this rights text print and delete are hidden and the grid has no menu, while refresh
  // stays visible.
  CurrentSession().quanXian = QStringLiteral("_9_");
  TForm_ZuJinTongJi *query = open();
  EXPECT_FALSE(query->command("ToolButton_Print")->isVisible());
  EXPECT_FALSE(query->command("ToolButton_Delete")->isVisible());
  EXPECT_EQ(query->gridMenu(), nullptr);
  EXPECT_TRUE(query->command("ToolButton_Refresh")->isVisible());
}

} // namespace
