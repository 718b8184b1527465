// Another program or window holds the database's write lock (a second
// connection to the same file inside BEGIN IMMEDIATE) while the operator
// works: every save of the money windows shows the busy message and writes
// nothing; every list window's query still reads (the log lets readers on
// past a writer) and shows no message; the program goes on either way.
#include "data/RightsTree.h"
#include "data/Session.h"
#include "settlement/SaleReturn.h"
#include "tests/settlement/ReturnShop.h"
#include "tests/support/WindowTestTools.h"
#include "ui/common/CommandError.h"
#include "ui/common/WindowLookup.h"
#include "ui/goods/Form_EditWuPinCount.h"
#include "ui/goods/Form_ShangHuoCheHuo.h"
#include "ui/members/Form_ChongZhi.h"
#include "ui/members/Form_ChongZhiRecord.h"
#include "ui/settlement/Form_DaoGouXiaoShouTongJi.h"
#include "ui/settlement/Form_JiaoBan.h"
#include "ui/settlement/Form_JiaoBanJiLuQuery.h"
#include "ui/settlement/Form_JieSuanQuery.h"
#include "ui/settlement/Form_SellManager.h"
#include "ui/settlement/Form_SellRecord.h"
#include "ui/settlement/Form_TuiHuo.h"
#include "ui/settlement/Form_TuiHuoList.h"
#include "ui/settlement/Form_XiaoShouKuan.h"
#include "ui/settlement/Form_ZhangWuManager.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <sqlcipher/sqlite3.h>

#include <functional>

namespace {

// A second connection to the shop's file, as another copy of the program
// opens it, holding the write lock until it is destroyed.
class WriteLockHolder {
public:
  explicit WriteLockHolder(const QString &path) {
    other_.open(path, TestHome::defaultKey(), false);
    other_.exec("BEGIN IMMEDIATE");
  }
  ~WriteLockHolder() { other_.exec("ROLLBACK"); }

private:
  Db other_;
};

// What a command's window opens on.
struct BusyShop {
  ScriptedPrompts &prompts;
  Db &db;
  qint64 sell;
  qint64 goods;
};

enum class Expect {
  Busy,  // the command writes: the busy message, nothing written
  Reads, // the command only reads: it goes through, no message
};

struct BusyCommand {
  const char *name;
  Expect expect;
  // Opens the window ready for the command (input typed, answers queued).
  std::function<QWidget *(BusyShop &)> open;
  const char *button; // the command's button (its design name or its caption) or tool
};

QPushButton *CommandButton(QWidget *window, const char *button) {
  if (auto *named = window->findChild<QPushButton *>(QString::fromLatin1(button)))
    return named;
  for (auto *candidate : window->findChildren<QPushButton *>())
    if (candidate->text() == QString::fromUtf8(button))
      return candidate;
  return nullptr;
}

// The command's button, or else its tool in the window's tool bar.
std::function<void()> Command(QWidget *window, const char *name) {
  if (QPushButton *button = CommandButton(window, name))
    return [button] { button->click(); };
  for (auto *action : window->findChildren<QAction *>())
    if (action->objectName() == QLatin1String(name))
      return [action] { action->trigger(); };
  return {};
}

QWidget *Shown(QWidget *window) {
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  QApplication::setActiveWindow(window);
  return window;
}

template <typename Window> std::function<QWidget *(BusyShop &)> Opens() {
  return [](BusyShop &) { return Shown(new Window()); };
}

QWidget *Settlement() {
  return Shown(TForm_XiaoShouKuan::Open({3, QStringLiteral("张晓梅"), QStringLiteral("K3")}));
}

QWidget *StockWindow(StockDirection direction, BusyShop &shop) {
  static QWidget opener;
  TForm_EditWuPinCount::OpenFor(direction, shop.goods, QStringLiteral("TSY001"), &opener);
  QWidget *window = FindWindowByCaption(TForm_EditWuPinCount::Caption(direction));
  if (window) {
    QApplication::setActiveWindow(window);
    TypeOver(Child(window, "LabeledEdit_WuPinCount"), "1");
  }
  return window;
}

const BusyCommand kCommands[] = {
    // The saves of the money windows.
    {"Settle", Expect::Busy,
     [](BusyShop &shop) {
       shop.prompts.answer(TiShi_No); // no print-out first
       return Settlement();
     },
     "BitBtn_OK"},
    {"Return", Expect::Busy,
     [](BusyShop &shop) {
       auto *dialog = new TForm_TuiHuo(*ReadTuiHuoLine(shop.db, shop.sell));
       dialog->liYouEdit()->setPlainText(QStringLiteral("坏了"));
       return Shown(dialog);
     },
     "BitBtn_OK"},
    {"TopUp", Expect::Busy,
     [](BusyShop &) {
       auto *dialog = new TForm_ChongZhi({.card = QStringLiteral("1001")});
       Shown(dialog);
       TypeOver(dialog->chongZhiEdit(), "100");
       return dialog;
     },
     "BitBtn_ChongZhi"},
    {"StockIn", Expect::Busy, [](BusyShop &shop) { return StockWindow(StockDirection::ShangHuo, shop); },
     "BitBtn_OK"},
    {"Withdrawal", Expect::Busy, [](BusyShop &shop) { return StockWindow(StockDirection::CheHuo, shop); },
     "BitBtn_OK"},
    {"Handover", Expect::Busy,
     [](BusyShop &shop) {
       auto *handover = new TForm_JiaoBan();
       Shown(handover);
       TypeOver(handover->tiZouEdit(), "0");
       // An empty drawer for the next shift is asked twice, then the handover.
       for (int question = 0; question < 3; ++question)
         shop.prompts.answer(TiShi_Yes);
       return handover;
     },
     "BitBtn_OK"},
    // The clearing of the record lists, after their question.
    {"ClearTopUpRecords", Expect::Busy,
     [](BusyShop &shop) {
       Query(shop.db, "Insert Into ChongZhiRecord (Name, CID, ChongZhi, ZengSong, CreateDt, UName) "
                      "Values ('李娜', '1001', 10, 0, '2024-05-01 09:00:00', '管理员')")
           .exec();
       shop.prompts.answer(TiShi_Yes);
       return Shown(new TForm_ChongZhiRecord());
     },
     "ToolButton_Clear"},
    {"ClearReturnRecords", Expect::Busy,
     [](BusyShop &shop) {
       SaveTuiHuo(shop.db, *ReadTuiHuoLine(shop.db, shop.sell), {"1", "10", QStringLiteral("坏了")},
                  shop.goods);
       shop.prompts.answer(TiShi_Yes);
       return Shown(new TForm_TuiHuoList());
     },
     "ToolButton_Clear"},
    // The queries of the list windows.
    {"SettlementQuery", Expect::Reads, [](BusyShop &) { return Settlement(); }, "BitBtn_Query"},
    {"SettlementRecords", Expect::Reads, Opens<TForm_JieSuanQuery>(), "BitBtn_Query"},
    {"ShiftRecords", Expect::Reads, Opens<TForm_JiaoBanJiLuQuery>(), "BitBtn_QueryByDt"},
    {"ReturnRecords", Expect::Reads, Opens<TForm_TuiHuoList>(), "BitBtn_Query"},
    {"Bookkeeping", Expect::Reads, Opens<TForm_ZhangWuManager>(), "BitBtn_Query_Dt"},
    {"SalesRecords", Expect::Reads, Opens<TForm_SellRecord>(), "BitBtn_Query"},
    {"SalesManagement", Expect::Reads, Opens<TForm_SellManager>(), "查询"},
    {"ShopAssistantSales", Expect::Reads, Opens<TForm_DaoGouXiaoShouTongJi>(), "BitBtn_Query_Dt"},
    {"TopUpRecords", Expect::Reads, Opens<TForm_ChongZhiRecord>(), "BitBtn_Query"},
    {"StockMovements", Expect::Reads, Opens<TForm_ShangHuoCheHuo>(), "Button_Query"},
};

class BusyDatabase : public ReturnShop, public ::testing::WithParamInterface<BusyCommand> {
protected:
  void SetUp() override {
    ReturnShop::SetUp();
    CurrentSession().quanXian = AllRightsString();
    sell = addSale({.sellDt = QStringLiteral("2024-04-20 09:00:00")});
    addMember(QStringLiteral("1001"), 50, 0);
  }
  void TearDown() override {
    for (QWidget *top : QApplication::topLevelWidgets())
      if (top->isVisible())
        top->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ReturnShop::TearDown();
  }

  // Every row of every table.
  QStringList wholeDatabase() {
    // A table without row IDs comes in the order of its key.
    QStringList tables, withoutRowIds;
    Query names(
        db(), "Select name, sql like '%WITHOUT ROWID' From sqlite_master Where type = 'table' Order By name");
    while (names.next()) {
      tables << names.value(0).toString();
      if (names.value(1).toBool())
        withoutRowIds << names.value(0).toString();
    }
    QStringList rows;
    for (const QString &table : tables) {
      Query query(db(), "Select * From \"" + table + "\"" +
                            (withoutRowIds.contains(table) ? QString() : QStringLiteral(" Order By rowid")));
      while (query.next()) {
        QStringList cells;
        for (int i = 0; i < query.columnCount(); ++i)
          cells << query.value(i).toString();
        rows << table + ":" + cells.join('|');
      }
    }
    return rows;
  }

  qint64 sell = 0;
};

TEST_P(BusyDatabase, TheProgramSaysSoWritesNothingAndGoesOn) {
  const BusyCommand &command = GetParam();
  BusyShop shop{prompts, db(), sell, goodsId};
  QPointer<QWidget> window = command.open(shop);
  ASSERT_FALSE(window.isNull());
  const std::function<void()> press = Command(window, command.button);
  ASSERT_TRUE(press) << command.button;
  const QStringList before = wholeDatabase();
  const qsizetype shownBefore = prompts.shown().size();
  {
    // The program waits for the lock only briefly here.
    sqlite3_busy_timeout(db().handle(), 10);
    WriteLockHolder other(home.dbFile());
    EXPECT_NO_THROW(press());
    sqlite3_busy_timeout(db().handle(), Db::kBusyTimeoutMs);
  }
  QCoreApplication::processEvents();
  const QStringList shown = prompts.texts().mid(shownBefore);
  if (command.expect == Expect::Busy) // after the questions the command asks first
    EXPECT_EQ(shown.isEmpty() ? QString() : shown.last(), kDatabaseBusy) << shown.join('/').toStdString();
  else
    EXPECT_EQ(shown, QStringList());
  EXPECT_FALSE(window.isNull()) << "the window stays for another try";
  EXPECT_EQ(wholeDatabase(), before);
}

INSTANTIATE_TEST_SUITE_P(Commands, BusyDatabase, ::testing::ValuesIn(kCommands),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
