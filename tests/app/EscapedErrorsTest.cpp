// What the application does with an error that escaped a window's command
// (a slot that threw past its catch): an operation's error or any other is
// shown and the program goes on; only a database that cannot be used ends
// it. The errors are thrown from a button's slot clicked with the mouse, so
// they reach the application's notify as they do in the program.
#include "app/TSYApplication.h"
#include "common/Refusal.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "sync/RemoteServer.h"
#include "tests/support/ScriptedPrompts.h"
#include "ui/common/CommandError.h"
#include "workbooks/XlsxReader.h"

#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

const QString kProgramEnds = QStringLiteral("软件在运行过程中遇到异常需要退出！");

struct EscapedCase {
  const char *what;
  std::function<void()> raise;
  QString shown;
  bool goesOn;
};

// Clicks a button whose slot throws; returns the texts shown.
QStringList clickThrowing(const std::function<void()> &raise) {
  ScriptedPrompts prompts;
  QPushButton button(QStringLiteral("确定"));
  QObject::connect(&button, &QPushButton::clicked, raise);
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_TRUE(button.isVisible());
  return prompts.texts();
}

TEST(EscapedErrors, AreShownAndTheProgramGoesOnUnlessTheDatabaseCannotBeUsed) {
  auto *app = static_cast<TSYApplication *>(QCoreApplication::instance());
  QTemporaryDir dir;
  Db db;
  db.open(dir.filePath("journal.db"), "key");
  db.exec("Create Table DeleteRecord(ID integer primary key autoincrement, TabName text, IDs text)");
  const QString missing = QStringLiteral("找不到文件 %1").arg("/tmp/货品.xlsx");
  const EscapedCase cases[] = {
      {"a refusal", [] { throw Refusal(QStringLiteral("请输入数字！"), {}, TiShi_IconError); },
       QStringLiteral("请输入数字！"), true},
      {"a workbook that cannot be read", [missing] { throw XlsxError(missing); }, missing, true},
      {"the server cannot be reached",
       [] { throw RemoteError(RemoteError::Kind::Connection, "could not connect to server"); },
       kWangLuoLianJieShiBai, true},
      {"the server did not answer in time",
       [] { throw RemoteError(RemoteError::Kind::Timeout, "canceling statement due to user request"); },
       kWangLuoLianJieShiBai, true},
      {"the server refused the call",
       [] { throw RemoteError(RemoteError::Kind::Refused, "permission denied", "42501"); }, kCommandFailed,
       true},
      {"a busy database", [] { throw DbError(DbError::Kind::Busy, SQLITE_BUSY, "database is locked"); },
       kDatabaseBusy, true},
      {"a failed statement", [] { throw DbError(DbError::Kind::Sql, SQLITE_ERROR, "no such table: X"); },
       kCommandFailed, true},
      {"a deletion journal with nothing to record",
       [&db] { AddDeleteRecord(db, QStringLiteral("GeZi"), QStringLiteral(",")); },
       QStringLiteral("删除记录写入失败：GeZi"), true},
      {"an error of the program", [] { throw std::logic_error("no such line"); }, kCommandFailed, true},
      {"an unknown exception", [] { throw 42; }, kCommandFailed, true},
      // Last: the program is ending after it.
      {"a database that cannot be opened",
       [] {
         throw DbError(DbError::Kind::Open, SQLITE_CANTOPEN, "TSYData.mdb: unable to open database file");
       },
       kProgramEnds, false},
  };
  for (const EscapedCase &c : cases) {
    EXPECT_EQ(clickThrowing(c.raise), QStringList{c.shown}) << c.what;
    EXPECT_EQ(app->failed(), !c.goesOn) << c.what;
  }
}

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  TSYApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
