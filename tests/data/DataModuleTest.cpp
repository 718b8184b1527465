// The data module on a fresh program folder.
#include "data/Db.h"
#include "data/DeviceError.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "data/Schema.h"
#include "data/SerialPorts.h"
#include "data/Settings.h"
#include "data/ShopSettings.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

struct ModuleFixture : ::testing::Test {
  void SetUp() override {
    module = std::make_unique<TMyDataModule>(ResolveAppPath());
    MyDataModule = module.get();
  }
  void TearDown() override {
    module.reset();
    MyDataModule = nullptr;
  }
  TestHome home;
  ScriptedPrompts prompts;
  std::unique_ptr<TMyDataModule> module;
};

TEST_F(ModuleFixture, FreshFolderGetsEncryptedDatabaseWithSchema) {
  EXPECT_EQ(AppPath, home.path());
  ASSERT_NO_THROW(module->DataModuleCreate());
  EXPECT_EQ(DBFileName, home.file("data/TSYData.mdb"));
  ASSERT_TRUE(QFile::exists(DBFileName));
  EXPECT_TRUE(prompts.shown().isEmpty());
  EXPECT_EQ(CurrentSettings()->MainTitle, "OrvaneTessaly经营管理系统"); // settings loaded

  QFile raw(DBFileName);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  EXPECT_FALSE(raw.read(16).startsWith("SQLite format 3"));
  raw.close();

  // The sqlcipher command opens it with the key and the program's page size
  // and sees the schema.
  const QString cli = QStandardPaths::findExecutable("sqlcipher");
  if (cli.isEmpty())
    GTEST_SKIP() << "sqlcipher command not installed";
  module->closeLocalDB();
  auto run = [&](const QString &key) {
    QProcess p;
    p.start(cli, {DBFileName});
    p.write(
        QStringLiteral(
            "PRAGMA key = '%1';\nPRAGMA cipher_page_size = 4096;\nSELECT type, count(*) FROM sqlite_master "
            "WHERE name NOT LIKE 'sqlite_%' AND type IN ('table','view') GROUP BY type;\n")
            .arg(key)
            .toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  };
  // The program's 37 tables, the five sums of the sale lines and their
  // changes waiting, the goods search's four and the log's count.
  const QString withKey = run("vadrok");
  EXPECT_TRUE(withKey.contains("table|48")) << withKey.toStdString();
  EXPECT_TRUE(withKey.contains("view|4")) << withKey.toStdString();
  EXPECT_FALSE(run("wrong").contains("table|48"));
}

// The module's connection, which every window reads through, keeps the
// large page cache, also when it opens again; any other connection on the
// file (the upload, a mail job, an import) keeps a small one.
TEST_F(ModuleFixture, OnlyTheModulesConnectionKeepsTheLargePageCache) {
  ASSERT_NO_THROW(module->DataModuleCreate());
  auto cacheKb = [](Db &db) {
    Query size(db, "PRAGMA cache_size");
    return size.next() ? -size.value(0).toInt() : 0;
  };
  EXPECT_EQ(cacheKb(module->db()), Db::kCacheKb);
  module->closeLocalDB();
  EXPECT_EQ(cacheKb(module->db()), Db::kCacheKb) << "opened again";
  Db other;
  other.open(DBFileName, module->localDBPassword(), false);
  EXPECT_EQ(cacheKb(other), Db::kBackgroundCacheKb);
  EXPECT_LT(Db::kBackgroundCacheKb, Db::kCacheKb);
}

TEST_F(ModuleFixture, WrongKeyInIniReportsConnectionFailure) {
  ASSERT_NO_THROW(module->DataModuleCreate());
  module.reset();
  {
    QSettings ini(home.file("TSYManager.ini"), QSettings::IniFormat);
    ini.setValue("Config/LocalDBPassword", "not-the-key");
  }
  module = std::make_unique<TMyDataModule>(ResolveAppPath());
  MyDataModule = module.get();
  try {
    module->DataModuleCreate();
    ADD_FAILURE() << "a wrong key opened the database";
  } catch (const DbError &error) {
    // The one error start-up cannot go on from; it tells the operator itself.
    EXPECT_TRUE(error.isUnusable());
  }
  EXPECT_TRUE(prompts.shown().isEmpty());
  EXPECT_FALSE(module->isConnected());
}

TEST_F(ModuleFixture, ClosedConnectionReopensOnNextAccess) {
  ASSERT_NO_THROW(module->DataModuleCreate());
  module->closeLocalDB();
  EXPECT_EQ(GetConfigStr("LabeledEdit_MoRenDaoGou", ""), "无人导购");
  EXPECT_TRUE(module->isConnected());
}

TEST_F(ModuleFixture, RuntimeConfigFollowsPrecisionAndServerChoice) {
  ASSERT_NO_THROW(module->DataModuleCreate());
  // The public server: its address comes from the program INI and is stored
  // as the shop's "IP" on first read.
  module->ini().setValue("Config/PublicDBIP", "127.0.0.1");
  module->ini().setValue("Config/PublicDBID", "shopq");
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });
  SetConfigStr("ComboBox_JingDu", "1");
  LoadGlobalConfig();
  EXPECT_EQ(CurrentSettings()->MoneyFormat, "0.#"); // only the runtime settings change it
  module->ApplyRuntimeConfig();
  EXPECT_EQ(CurrentSettings()->MoneyFormat, "0.##");
  EXPECT_EQ(CurrentSettings()->MoneyDisplayFormat, "￥0.##");

  EXPECT_EQ(CurrentSettings()->NetDBIP, "127.0.0.1");
  EXPECT_EQ(CurrentSettings()->NetDBID, "shopq");
  EXPECT_EQ(CurrentSettings()->NetDBName, "shopq");
  EXPECT_EQ(GetConfigStr("IP", "x"), "127.0.0.1");

  // The shop's own server, with its password kept protected.
  SetConfigBool("CheckBox_DuLiDB", true);
  SetConfigStr("LabeledEdit_DBName", "tsy");
  SetConfigStr("LabeledEdit_DBPwd", module->protectSecret("pg-secret"));
  LoadGlobalConfig();
  module->ApplyRuntimeConfig();
  EXPECT_EQ(CurrentSettings()->NetDBName, "tsy");
  EXPECT_EQ(CurrentSettings()->NetDBPwd, "pg-secret");
  SetConfigBool("CheckBox_DuLiDB", false);
}

TEST(SerialPorts, NamesMapToDevices) {
  struct Case {
    const char *name;
    const char *device;
  } cases[] = {
      {"COM1", "/dev/ttyS0"}, {"com3", "/dev/ttyS2"}, {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"COM0", "COM0"}};
  for (const auto &c : cases)
    EXPECT_EQ(SerialDeviceName(c.name), c.device) << c.name;
}

TEST(SerialPorts, PortTestOpensARealTerminalAndReportsAMissingOne) {
  ScriptedPrompts prompts;
  try {
    TestKeXianPort("/dev/tsy-no-such-port");
    ADD_FAILURE() << "a missing port opened";
  } catch (const DeviceError &error) {
    EXPECT_EQ(error.message(), "无法打开串口！ ");
  }
  EXPECT_TRUE(prompts.shown().isEmpty());

  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  EXPECT_NO_THROW(TestKeXianPort(QString::fromLocal8Bit(name)));
  close(slave);
  close(master);
}

} // namespace
