// Two copies of the program on one database, the second a process of its
// own (SecondProgram.cpp): the second copy is warned at start-up, and the
// till of an operator refuses to open while that operator's till is open in
// the other copy, leaving the open till's sale as it was.
#include "app/StartUp.h"
#include "common/Restart.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/InstanceLock.h"
#include "data/MyDataModule.h"
#include "data/RightsTree.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"
#include "till/SaveSell.h"
#include "ui/till/Form_Pos.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct LineRow {
  qint64 id;
  QString wuPinNum;
  double shuLiang;
  double jinE;
  bool operator==(const LineRow &) const = default;
};

class TwoPrograms : public ::testing::Test {
protected:
  void SetUp() override {
    SetClockForTesting([] { return QDateTime(QDate(2024, 5, 1), QTime(10, 30, 0)); });
    module = std::make_unique<TMyDataModule>(ResolveAppPath());
    MyDataModule = module.get();
    ASSERT_NO_THROW(module->DataModuleCreate());
    CurrentSession().userId = QStringLiteral("1");
    CurrentSession().userName = QStringLiteral("管理员");
    CurrentSession().quanXian = AllRightsString();
    ChangeSettings([&](ShopSettings &s) { s.CurHostID = QStringLiteral("LocalHost"); });
    Query(db(), "Insert Into Users (UID, Pwd, QuanXian) Values ('小王', '', '_')").exec();
    for (const auto &[num, price] : {std::pair{"TSY001", 19.9}, std::pair{"TSY002", 8.5}})
      Query(db(), "Insert Into WuPin (WuPin, WuPinNum, GeZi, DanJia, ShuLiang, PinYin) "
                  "Values ('围巾', :Num, 'A01', :DanJia, 10, '')")
          .bind(":Num", QString::fromLatin1(num))
          .bind(":DanJia", price)
          .exec();
  }

  void TearDown() override {
    delete till.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetClockForTesting(nullptr);
    CurrentSession().quanXian.clear();
    MyDataModule = nullptr;
    module.reset();
    ReleaseInstanceLock();
  }

  Db &db() { return module->db(); }

  QList<LineRow> lines() {
    QList<LineRow> rows;
    Query q(db(), "Select ID, WuPinNum, ShuLiang, JinE from SellTemp Order By ID");
    while (q.next())
      rows.append(
          {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble()});
    return rows;
  }

  void startSecond(QProcess &second, const QString &operatorId, const QStringList &more = {}) {
    second.start(SECOND_PROGRAM, QStringList{home.path(), operatorId} + more);
    ASSERT_TRUE(second.waitForStarted(10000));
  }

  // Runs the second program to its end and returns what it printed.
  QString runSecond(const QString &operatorId) {
    QProcess second;
    startSecond(second, operatorId);
    EXPECT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    return QString::fromUtf8(second.readAllStandardOutput());
  }

  TestHome home;
  ScriptedPrompts prompts;
  std::unique_ptr<TMyDataModule> module;
  QPointer<TForm_Pos> till;
};

TEST_F(TwoPrograms, TheSecondTillOfAnOperatorIsRefusedAndTheFirstSaleStaysWhole) {
  till = TForm_Pos::Open();
  ASSERT_TRUE(till);
  for (const char *num : {"TSY001", "TSY001", "TSY002"})
    till->AddWuPinToSell(QString::fromLatin1(num));
  const QList<LineRow> before = lines();
  ASSERT_EQ(before.size(), 2);
  const QString total = till->total();
  EXPECT_EQ(total, "48.3");
  const double due = PrepareCheckout(db(), till->sale()).total;

  const QString printed = runSecond("1");
  EXPECT_TRUE(printed.contains("box: " + kAnotherCopyRuns)) << printed.toStdString();
  EXPECT_TRUE(printed.contains("box: " + kTillOpenElsewhere)) << printed.toStdString();
  EXPECT_TRUE(printed.contains("till refused")) << printed.toStdString();

  EXPECT_EQ(lines(), before);
  till->RefreshSellList();
  EXPECT_EQ(till->total(), total);
  EXPECT_EQ(PrepareCheckout(db(), till->sale()).total, due);

  // Another operator's till is his own business.
  const QString other = runSecond("2");
  EXPECT_TRUE(other.contains("till opened")) << other.toStdString();
  EXPECT_FALSE(other.contains(kTillOpenElsewhere)) << other.toStdString();
  EXPECT_EQ(lines(), before);
}

TEST_F(TwoPrograms, AKilledProgramLetsItsOperatorsTillGo) {
  QProcess second;
  startSecond(second, "1", {"hold"});
  QByteArray printed;
  while (!printed.contains("till ")) {
    ASSERT_TRUE(second.waitForReadyRead(30000)) << printed.toStdString();
    printed += second.readAllStandardOutput();
  }
  ASSERT_TRUE(printed.contains("till opened")) << printed.toStdString();
  EXPECT_TRUE(WarnIfAnotherCopyRuns(DBFileName));

  EXPECT_EQ(TForm_Pos::Open(), nullptr);
  EXPECT_TRUE(prompts.sawText(kTillOpenElsewhere));
  EXPECT_EQ(prompts.shown().last().icon, TiShi_IconError);

  second.kill();
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_FALSE(WarnIfAnotherCopyRuns(DBFileName));
  till = TForm_Pos::Open();
  EXPECT_TRUE(till);
}

// After the shift handover or a re-login the program starts itself again
// while it still holds the database: the new copy waits for the old one's
// end, so it does not take it for another copy.
TEST_F(TwoPrograms, ARestartedCopyWaitsForTheCopyItReplaces) {
  ReleaseInstanceLock(); // this test's own program is not on the database now
  QProcess old;
  startSecond(old, "2", {"hold"});
  QByteArray printed;
  while (!printed.contains("till ")) {
    ASSERT_TRUE(old.waitForReadyRead(30000)) << printed.toStdString();
    printed += old.readAllStandardOutput();
  }

  QProcess restarted;
  startSecond(restarted, "2", RestartArguments(old.processId()));
  QByteArray said;
  while (!said.contains("waiting for")) {
    ASSERT_TRUE(restarted.waitForReadyRead(30000)) << said.toStdString();
    said += restarted.readAllStandardOutput();
  }
  EXPECT_TRUE(said.contains("waiting for " + QByteArray::number(old.processId()))) << said.toStdString();
  // It goes no further while the old copy runs.
  EXPECT_FALSE(restarted.waitForReadyRead(300)) << restarted.readAllStandardOutput().toStdString();

  old.kill();
  ASSERT_TRUE(old.waitForFinished(10000));
  ASSERT_TRUE(restarted.waitForFinished(30000));
  said += restarted.readAllStandardOutput();
  EXPECT_FALSE(said.contains(kAnotherCopyRuns.toUtf8())) << said.toStdString();
  EXPECT_TRUE(said.contains("till opened")) << said.toStdString();
}

TEST(RestartArgumentsTest, NameTheReplacedCopyAndBoundTheWait) {
  EXPECT_EQ(ReplacedProcessId(QStringList{"TSYManager"} + RestartArguments(4321)), 4321);
  for (const QStringList &none : {QStringList{"TSYManager"}, QStringList{"TSYManager", "--replaces=x"},
                                  QStringList{"TSYManager", "/afterupgrade"}}) {
    EXPECT_EQ(ReplacedProcessId(none), 0) << none.join(' ').toStdString();
    EXPECT_TRUE(WaitForReplacedCopy(none, 0));
  }
  // A copy that does not end within the time is waited for no longer.
  QProcess stuck;
  stuck.start("sleep", {"30"});
  ASSERT_TRUE(stuck.waitForStarted());
  EXPECT_FALSE(WaitForReplacedCopy(RestartArguments(stuck.processId()), 100));
  stuck.kill();
  stuck.waitForFinished();
  EXPECT_TRUE(WaitForReplacedCopy(RestartArguments(stuck.processId()), 100));
}

} // namespace
