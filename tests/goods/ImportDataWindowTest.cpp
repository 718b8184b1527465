// "数据导入": an owner's goods workbook staged, reviewed and imported, with
// the operator's answers scripted.
#include "data/Clock.h"
#include "data/Db.h"
#include "data/ShopSettings.h"
#include "reports/LabelPrinter.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/OutsideReaders.h"
#include "tests/support/ProgramLogFile.h"
#include "tests/support/TestWorkbook.h"
#include "ui/common/CommandError.h"
#include "ui/common/Form_ImportProgress.h"
#include "ui/common/GridView.h"
#include "ui/common/ImportWorker.h"
#include "ui/goods/Form_ImportData.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Each test gets a logged-in shop with owner 5 and his goods 10 (stock 3, price 12) and 11 (stock
// 5, price 30), which the workbook's movement rows name by ID. Printed labels are collected in
// printed, and the watcher timer lets a test act while a progress window is up.
class ImportDataWindow : public LoggedInWindowTest {
protected:
  // The import test expects its log line to read 2024-6-1 10:00:00, the time set here.
  ImportDataWindow() { now = QDateTime(QDate(2024, 6, 1), QTime(10, 0)); }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    // With this mode and MaxNum set to 20 below, the import test expects the new good 新书 to get
    // the number 000021. TearDown puts the mode back to 0.
    ChangeSettings([&](ShopSettings &s) { s.BianMaMode = 1; });
    // The workbooks name these goods by their IDs.
    exec("INSERT INTO KeHu (ID, Name, Pwd) VALUES (5, '王五', 'AB12CD34')");
    // These stocks give the import's arithmetic: the workbook's stock-in of 4 takes goods 10 from
    // 3 to 7, and its withdrawal of 1 takes goods 11 from 5 to 4.
    exec("INSERT INTO WuPin (ID, WuPin, WuPinNum, GeZi, KeHuID, ShuLiang, DanJia) VALUES "
         "(10, '茶杯', '000010', 'A01', 5, 3, 12), (11, '茶壶', '000011', 'A01', 5, 5, 30)");
    exec("UPDATE WuPinNum SET MaxNum = 20");
    // Label output goes to this callback. It appends each batch of label rows to printed and
    // reports the print as done by returning true.
    SetLabelOutput([this](const LabelTemplate &, const QList<LabelRow> &labels) {
      printed += labels;
      return true;
    });
    // Connected once here. The timer only runs after holdDatabaseUntilProgress starts it.
    QObject::connect(&watcher, &QTimer::timeout, [this] { watchProgress(); });
  }
  void TearDown() override {
    // Stopped first so no tick runs watchProgress during teardown. A lock still held, because no
    // progress window came up, is released next.
    watcher.stop();
    if (module->db().inTransaction())
      module->db().exec("ROLLBACK");
    SetLabelOutput(nullptr);
    ChangeSettings([&](ShopSettings &s) { s.BianMaMode = 0; });
    LoggedInWindowTest::TearDown();
  }

  // Both helpers use the window module's own connection, the same one holdDatabaseUntilProgress
  // locks.
  void exec(const char *sql) { Query(module->db(), QString::fromUtf8(sql)).exec(); }
  // Returns the first column of the first row, or a null QVariant when the query yields no row.
  QVariant scalar(const char *sql) {
    Query q(module->db(), QString::fromUtf8(sql));
    return q.next() ? q.value(0) : QVariant();
  }

  // Rows count from 2 under a one-cell heading. On 新物品, row 2 (newName, 2 at 15) stages and row 3
  // (缺价, no price) fails. On 上货撤货, row 2 stocks in 4 of goods 10, row 3 withdraws 1 of goods 11,
  // and row 4, with quantity 0, is skipped without a mark.
  QString workbook(const QString &newName) {
    const QString path = home.file("王五【上货撤货模版】.xlsx");
    WriteTestWorkbook(
        path, {{"新物品", {{"物品名称"}, {newName, "", "", "A01", 2, 15}, {"缺价", "", "", "A01", 1}}},
               {"上货撤货",
                {{"ID"},
                 {10, "茶杯", "000010", "A01", 3, 4, "上货", 12, 6},
                 {11, "茶壶", "000011", "A01", 5, 1, "撤货", 30, 20},
                 {11, "茶壶", "000011", "A01", 5, 0, "上货", 30, 20}}}});
    return path;
  }

  // The shop's own connection holds the write lock until a progress window is
  // up, and lets go from a timer on the window thread: work that ran on the
  // window thread, or kept it waiting, could not go on. onProgress runs on
  // the progress window first.
  void holdDatabaseUntilProgress() {
    // BEGIN IMMEDIATE takes SQLite's write lock at once. The timer is started only after the lock
    // is held, so whatever opens the next progress window runs against a locked database.
    module->db().exec("BEGIN IMMEDIATE");
    watcher.start(1);
  }
  // Runs on every tick. It records the modal progress window's title; on the first tick that still
  // finds the lock held, it runs onProgress and then releases the lock. Later ticks only record
  // titles, since inTransaction is false by then.
  void watchProgress() {
    // Ticks that find no modal progress window do nothing.
    auto *progress = qobject_cast<TForm_ImportProgress *>(QApplication::activeModalWidget());
    if (!progress)
      return;
    // Consecutive ticks see the same window, so a title is added only when it differs from the
    // last one recorded. This gives one entry per progress window.
    if (captions.isEmpty() || captions.last() != progress->windowTitle())
      captions.append(progress->windowTitle());
    if (!module->db().inTransaction())
      return;
    if (onProgress)
      onProgress(*progress);
    // The transaction wrote nothing, so rolling back only releases the lock and lets the waiting
    // work go on.
    module->db().exec("ROLLBACK");
  }

  QTimer watcher;
  QStringList captions;
  // When empty, the lock is simply released at the first progress window.
  std::function<void(TForm_ImportProgress &)> onProgress;
  // Matches KeHu row 5: name, ID and Pwd.
  const ImportOwner owner{"王五", 5, "AB12CD34"};
  QList<LabelRow> printed;
};

// Staging, marking the workbook and filling the three grids all happen inside the constructor.
TEST_F(ImportDataWindow, OpeningStagesTheWorkbookAndMarksItsRows) {
  const QString path = workbook("新书");
  TForm_ImportData window(path, owner);
  EXPECT_EQ(window.windowTitle(), "数据导入");
  EXPECT_EQ(window.newGoodsGrid()->rowCount(), 1);
  EXPECT_EQ(window.stockInGrid()->rowCount(), 1);
  EXPECT_EQ(window.withdrawalGrid()->rowCount(), 1);
  EXPECT_EQ(window.newGoodsGrid()->footerText(0), "总计：");
  // The stock-in's value footer is 4 × 12 = ￥48.
  EXPECT_EQ(window.stockInGrid()->footerText(window.stockInGrid()->columnOfField("JiaZhi")), "￥48");
  // The withdrawal's quantity footer carries a minus sign: -1件 for a withdrawal of 1.
  EXPECT_EQ(window.withdrawalGrid()->footerText(window.withdrawalGrid()->columnOfField("ShuLiang")), "-1件");
  // The failed 缺价 row is only marked in the workbook; opening shows no prompt for it.
  EXPECT_TRUE(prompts.texts().isEmpty());

  // The result column is 9 on 新物品 and 10 on 上货撤货, read back from the file the window wrote.
  const OpenpyxlWorkbook marked = ReadWithOpenpyxl(path);
  EXPECT_EQ(marked.sheet("新物品")->text(2, 9), "导入成功");
  EXPECT_EQ(marked.sheet("新物品")->text(3, 9), "导入失败");
  EXPECT_EQ(marked.sheet("上货撤货")->text(2, 10), "导入成功");
  EXPECT_EQ(marked.sheet("上货撤货")->text(4, 10), "") << "quantity 0 is skipped silently";

  // Building the new goods grid's menu leaves the print-labels action hidden; building the
  // stock-in grid's menu shows it.
  EXPECT_FALSE(window.contextMenuFor(window.newGoodsGrid())->actions().isEmpty());
  EXPECT_FALSE(window.printLabelsAction()->isVisible());
  window.contextMenuFor(window.stockInGrid());
  EXPECT_TRUE(window.printLabelsAction()->isVisible());
}

TEST_F(ImportDataWindow, ImportingAllPartsSaysSoPrintsTheLabelsAskedForAndCloses) {
  TForm_ImportData window(workbook("新书"), owner);
  window.show();
  // Answers are used in order: yes to the confirmation, no to labels for the new good, yes to
  // labels for the stock-in, and OK to the success notice.
  prompts.answer(TiShi_Yes).answer(TiShi_No).answer(TiShi_Yes).answer(TiShi_OK);
  window.importIntoShop();

  EXPECT_EQ(prompts.texts(), QStringList({"经过核实确定要导入数据吗？", "是否要为新物品打印条码？",
                                          "是否要为本次上货的物品打印条码？", "数据导入成功！"}));
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(scalar("SELECT WuPinNum FROM WuPin WHERE WuPin = '新书'").toString(), "000021");
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 10").toDouble(), 7);
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 11").toDouble(), 4);
  EXPECT_EQ(printed.size(), 4) << "four labels for the stock-in of four, none for the new goods";
  // Both staging tables are emptied once every part is in.
  EXPECT_EQ(scalar("SELECT count(*) FROM WuPinTemp").toInt() +
                scalar("SELECT count(*) FROM ShangHuoCheHuoTemp").toInt(),
            0);
  EXPECT_EQ(scalar("SELECT MiaoShu FROM RiZhi ORDER BY ID DESC LIMIT 1").toString(),
            "管理员 导入网上数据，操作时间：2024-6-1 10:00:00");
}

TEST_F(ImportDataWindow, AFailedPartRollsBackAndTheWindowKeepsItsRows) {
  // The name has 51 characters, one more than the import accepts, so the first part, new goods, is
  // refused at import rather than at staging.
  TForm_ImportData window(workbook(QString(51, QChar(u'书'))), owner);
  window.show();
  // Only the confirmation and the new goods' label question are answered; the refusal text and the
  // rollback notice follow them.
  prompts.answer(TiShi_Yes).answer(TiShi_Yes);
  window.importIntoShop();

  EXPECT_EQ(prompts.texts(),
            QStringList({"经过核实确定要导入数据吗？", "是否要为新物品打印条码？",
                         QString(51, QChar(u'书')) + "名称太长！", "导入新物品失败，已执行回滚！"}));
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.newGoodsGrid()->rowCount(), 1);
  EXPECT_EQ(window.stockInGrid()->rowCount(), 1) << "the later parts wait";
  // Only goods 10 and 11 remain, and the labels asked for went back with the part.
  EXPECT_EQ(scalar("SELECT count(*) FROM WuPin").toInt(), 2);
  EXPECT_EQ(scalar("SELECT count(*) FROM TiaoMaTab").toInt(), 0);
  EXPECT_TRUE(printed.isEmpty());
}

// Each failure of the window is told, with its detail in the log: the
// database refusing the staging, a part, the labels of the chosen
// stock-ins, or taking the printed labels off the queue.
TEST_F(ImportDataWindow, EveryFailureIsToldAndItsDetailLogged) {
  // SQLite's RAISE(ABORT) fails the statement with this text, which the log must then carry.
  const QString refuse = "BEGIN SELECT RAISE(ABORT, 'disk full'); END";
  const struct {
    const char *what;
    QString trigger;
    std::function<void(TForm_ImportData &)> command;
    QStringList shown;
    QString logged;
  } cases[] = {
      {"staging",
       "CREATE TRIGGER refuse BEFORE INSERT ON WuPinTemp " + refuse,
       {},
       {"导入出错请检查数据是否正常！"},
       "reading an owner's workbook:"},
      {"a part",
       "CREATE TRIGGER refuse BEFORE INSERT ON WuPin " + refuse,
       [this](TForm_ImportData &window) {
         // The trigger refuses the new good's insert into WuPin, so the first part rolls back.
         prompts.answer(TiShi_Yes).answer(TiShi_No);
         window.importIntoShop();
       },
       {"经过核实确定要导入数据吗？", "是否要为新物品打印条码？", "导入新物品失败，已执行回滚！"},
       "importing an owner's goods:"},
      {"queueing labels",
       "CREATE TRIGGER refuse BEFORE INSERT ON TiaoMaTab " + refuse,
       [](TForm_ImportData &window) {
         // This case and the next take the same steps. This trigger refuses queueing the labels
         // into TiaoMaTab; the next one refuses deleting them after printing.
         window.contextMenuFor(window.stockInGrid());
         window.printLabelsAction()->trigger();
       },
       {kCommandFailed},
       "queueing labels:"},
      {"the printed labels off the queue",
       "CREATE TRIGGER refuse BEFORE DELETE ON TiaoMaTab " + refuse,
       [](TForm_ImportData &window) {
         window.contextMenuFor(window.stockInGrid());
         window.printLabelsAction()->trigger();
       },
       {kCommandFailed},
       "printing the labels of an import:"},
  };
  // A fresh ProgramLogFile per case, so each case's log holds only its own lines.
  for (const auto &c : cases) {
    ProgramLogFile log;
    // Each case starts with no refuse trigger but its own.
    exec("DROP TRIGGER IF EXISTS refuse");
    exec(c.trigger.toUtf8().constData());
    // Prompts pile up across cases; only the ones after this count are compared.
    const qsizetype before = prompts.texts().size();
    {
      TForm_ImportData window(workbook("新书"), owner);
      window.show();
      // The staging case has no command, because its refusal comes while the window is being
      // constructed.
      if (c.command)
        c.command(window);
      // Dropped before the window goes out of scope, so whatever the window does on closing is not
      // refused too.
      exec("DROP TRIGGER refuse");
    }
    EXPECT_EQ(prompts.texts().mid(before), c.shown) << c.what;
    EXPECT_TRUE(log.text().contains(c.logged)) << c.what << "\n" << log.text().toStdString();
    EXPECT_TRUE(log.text().contains("disk full")) << c.what << ": with the engine's detail";
  }
}

TEST_F(ImportDataWindow, TheReadingAndTheImportRunOnAWorkerBehindTheProgressWindow) {
  // The reading's progress window opens inside the constructor and is seen by the watcher there.
  holdDatabaseUntilProgress();
  TForm_ImportData window(workbook("新书"), owner);
  // The reading's progress window is titled with the owner's name.
  EXPECT_EQ(captions, QStringList({"导入 王五 上货撤货信息"}));
  EXPECT_FALSE(window.readCancelled());
  // The rows are in the grids as soon as the constructor returns.
  EXPECT_EQ(window.newGoodsGrid()->rowCount(), 1);
  EXPECT_EQ(window.stockInGrid()->rowCount(), 1);

  window.show();
  // No to both label questions, so the import prints nothing.
  prompts.answer(TiShi_Yes).answer(TiShi_No).answer(TiShi_No).answer(TiShi_OK);
  // Locked again so the import's own progress window is caught; its title is the second caption.
  holdDatabaseUntilProgress();
  window.importIntoShop();
  EXPECT_EQ(captions.value(1), "导入系统");
  EXPECT_EQ(prompts.texts().last(), "数据导入成功！");
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(scalar("SELECT count(*) FROM WuPin WHERE WuPin = '新书'").toInt(), 1);
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 10").toDouble(), 7);
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 11").toDouble(), 4);
}

TEST_F(ImportDataWindow, CancellingTheReadingStagesNothingAndSaysSo) {
  const QString path = workbook("新书");
  // Clicked while the lock is still held, before any row is staged.
  onProgress = [](TForm_ImportProgress &progress) {
    QTest::mouseClick(progress.cancelPushButton(), Qt::LeftButton);
  };
  holdDatabaseUntilProgress();
  TForm_ImportData window(path, owner);
  EXPECT_TRUE(window.readCancelled());
  EXPECT_EQ(prompts.texts(), QStringList({kImportCancelled}));
  EXPECT_EQ(window.newGoodsGrid()->rowCount() + window.stockInGrid()->rowCount() +
                window.withdrawalGrid()->rowCount(),
            0);
  EXPECT_EQ(scalar("SELECT count(*) FROM WuPinTemp").toInt() +
                scalar("SELECT count(*) FROM ShangHuoCheHuoTemp").toInt(),
            0);
  // A cancelled reading marks no row and leaves both staging tables empty.
  EXPECT_EQ(ReadWithOpenpyxl(path).sheet("新物品")->text(2, 9), "") << "no row is marked";
}

TEST_F(ImportDataWindow, CancellingAPartKeepsItsRowsStagedAndTheShopAsItWas) {
  // Constructed before the watcher runs, so the reading completes; only the import is held and
  // cancelled.
  TForm_ImportData window(workbook("新书"), owner);
  window.show();
  onProgress = [](TForm_ImportProgress &progress) {
    QTest::mouseClick(progress.cancelPushButton(), Qt::LeftButton);
  };
  // The third answer, OK, is used for the cancelled notice.
  prompts.answer(TiShi_Yes).answer(TiShi_No).answer(TiShi_OK);
  holdDatabaseUntilProgress();
  window.importIntoShop();
  EXPECT_EQ(prompts.texts(),
            QStringList({"经过核实确定要导入数据吗？", "是否要为新物品打印条码？", kImportCancelled}));
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(scalar("SELECT count(*) FROM WuPin WHERE WuPin = '新书'").toInt(), 0);
  EXPECT_EQ(window.newGoodsGrid()->rowCount(), 1);
  EXPECT_EQ(window.stockInGrid()->rowCount(), 1) << "the later parts wait";
  // Goods 10 keeps its stock of 3, because the stock-in part never ran.
  EXPECT_EQ(scalar("SELECT ShuLiang FROM WuPin WHERE ID = 10").toDouble(), 3);
}

TEST_F(ImportDataWindow, DeletingARowAsksFirstAndClosingEmptiesTheStaging) {
  {
    TForm_ImportData window(workbook("新书"), owner);
    // Row 0 is the stock-in grid's only row.
    window.stockInGrid()->setCurrentRow(0);
    prompts.answer(TiShi_No);
    // The menu is built for the stock-in grid, so the delete action works on that grid.
    window.contextMenuFor(window.stockInGrid());
    window.deleteAction()->trigger();
    EXPECT_EQ(window.stockInGrid()->rowCount(), 1);
    prompts.answer(TiShi_Yes);
    window.deleteAction()->trigger();
    // The question is asked on both triggers, and the first no keeps the row.
    EXPECT_EQ(prompts.texts(), QStringList({"确定要删除选中的上货物品吗？", "确定要删除选中的上货物品吗？"}));
    EXPECT_EQ(window.stockInGrid()->rowCount(), 0);
    EXPECT_EQ(window.withdrawalGrid()->rowCount(), 1);
    window.close();
    EXPECT_EQ(scalar("SELECT count(*) FROM ShangHuoCheHuoTemp").toInt(), 0);
  }
  // The setting Import_Panel_CheHuo holds a positive height after the window is gone.
  EXPECT_EQ(GetConfigInt("Import_Panel_CheHuo", -1) > 0, true) << "the list heights are kept";
}

} // namespace
