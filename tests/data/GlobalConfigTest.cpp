// Loading the global settings from Config.
#include "data/GlobalConfig.h"
#include "data/Db.h"
#include "data/SecretKeyStore.h"
#include "data/SecretProtect.h"
#include "data/Settings.h"
#include "data/ShopSettings.h"
#include "tests/support/TestHome.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Config is emptied first, so each test starts with no stored keys. The INI sits in the same
// temporary home, and every fixture draws its own secret key.
class GlobalConfigTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    db->exec("Delete from Config");
  }
  int configRows() {
    Query q(*db, "Select count(*) from Config");
    q.next();
    return q.value(0).toInt();
  }
  TestHome home;
  std::unique_ptr<Db> db;
  QSettings ini{home.file("TSYManager.ini"), QSettings::IniFormat};
  const QByteArray key = NewSecretKey();
};

TEST_F(GlobalConfigTest, EmptyConfigGetsEveryKeyWithItsDefault) {
  LoadGlobalConfig(*db, ini, key);
  // Loading into an empty Config writes one row per known key, 50 in all, and publishes the
  // defaults.
  EXPECT_EQ(configRows(), 50);
  EXPECT_TRUE(CurrentSettings()->QueryOnChange);
  EXPECT_EQ(CurrentSettings()->JinZhi, 2);
  EXPECT_EQ(CurrentSettings()->XiaoPiaoShuLiang, 1);
  EXPECT_EQ(CurrentSettings()->PosTopTxt, "OrvaneTessaly收银系统");
  EXPECT_EQ(CurrentSettings()->MainTitle, "OrvaneTessaly经营管理系统");
  EXPECT_EQ(CurrentSettings()->MoRenDaoGou, "无人导购");
  EXPECT_EQ(CurrentSettings()->TiQianDays, "3");
  EXPECT_EQ(CurrentSettings()->KeXianPort, "COM1");
  EXPECT_EQ(CurrentSettings()->XiaoPiaoPianYi, "50");
  EXPECT_DOUBLE_EQ(CurrentSettings()->JiFenRate, 1.0);
  EXPECT_TRUE(CurrentSettings()->SyncZhangWuOn);
  EXPECT_FALSE(CurrentSettings()->UseNetQuery);
  EXPECT_EQ(CurrentSettings()->DanJia4Name, "白金会员价");
  EXPECT_TRUE(CurrentSettings()->SaveLastUID);
  EXPECT_EQ(CurrentSettings()->CurHostID, "LocalHost");
  // A true flag is stored as the text "-1".
  EXPECT_EQ(GetConfigStr(*db, "CheckBox_SyncRiZhi", ""), "-1");
}

TEST_F(GlobalConfigTest, ColourMustBeWholeNumberAndPageIsTrimmed) {
  SetConfigStr(*db, "Form_Config_LabeledEdit_QueryPage", "  http://example.test/q  ");
  SetConfigStr(*db, "ColorBox_GridTitleFontColor", "16711680");
  LoadGlobalConfig(*db, ini, key);
  EXPECT_EQ(CurrentSettings()->QueryPage, "http://example.test/q");
  EXPECT_EQ(CurrentSettings()->GridTitleFontColor, 16711680);

  SetConfigStr(*db, "ColorBox_GridTitleFontColor", "red");
  SetConfigStr(*db, "LabeledEdit_PiaoTitle", "新店名");
  const auto before = CurrentSettings();
  // A colour that is not a whole number aborts the reload with ConversionError. The published
  // pointer stays the same object, so the title written in the same round never appears.
  EXPECT_THROW(LoadGlobalConfig(*db, ini, key), ConversionError);
  EXPECT_EQ(CurrentSettings(), before) << "a failed reload publishes nothing";
  EXPECT_EQ(CurrentSettings()->PiaoTitle, "");
}

TEST_F(GlobalConfigTest, ReloadKeepsTheRuntimeSettings) {
  ChangeSettings([](ShopSettings &s) {
    s.MoneyFormat = "0.##";
    s.NetDBIP = "10.0.0.9";
  });
  SetConfigBool(*db, "CheckBox_PrintOnSell", true);
  LoadGlobalConfig(*db, ini, key);
  EXPECT_TRUE(CurrentSettings()->PrintOnSell);
  EXPECT_EQ(CurrentSettings()->MoneyFormat, "0.##");
  EXPECT_EQ(CurrentSettings()->NetDBIP, "10.0.0.9");
  // The changed runtime fields are published away so they do not carry into other tests.
  PublishSettings({});
}

// The upload thread reads its options while the main thread reloads them:
// every snapshot it takes is whole, one reload or the next, never a mix.
TEST_F(GlobalConfigTest, AThreadReadingWhileTheSettingsReloadSeesWholeSnapshots) {
  const char *syncKeys[] = {"CheckBox_SyncHuiYuan", "CheckBox_SyncChongZhiJiLu", "CheckBox_SyncJieSuanXSK",
                            "CheckBox_SyncShangHuoCheHuo", "CheckBox_SyncZhangWu"};
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0}, mixed{0}, titles{0};
  // Each pass takes one snapshot pointer and reads every field through it. The loop runs until
  // told to stop and has read at least once.
  std::thread reader([&] {
    while (!stop || reads == 0) {
      const auto s = CurrentSettings();
      const bool on = s->SyncHuiYuanOn;
      if (s->SyncChongZhiJiLuOn != on || s->SyncJieSuanXSKOn != on || s->SyncShangHuoCheHuoOn != on ||
          s->SyncZhangWuOn != on)
        ++mixed;
      // The title must match the flags of its own snapshot. Snapshots taken before the first load
      // still have an empty title.
      if (s->PiaoTitle != (on ? "开" : "关") && !s->PiaoTitle.isEmpty())
        ++titles;
      ++reads;
    }
  });
  for (int round = 0; round < 40; ++round) {
    const bool on = round % 2 == 0;
    {
      // Flags and title are written in one transaction, so a load always sees all six values from
      // the same round.
      Transaction transaction(*db);
      for (const char *name : syncKeys)
        SetConfigBool(*db, name, on);
      SetConfigStr(*db, "LabeledEdit_PiaoTitle", on ? "开" : "关");
      transaction.commit();
    }
    LoadGlobalConfig(*db, ini, key);
    // A runtime change is published between reloads, so the reader also meets snapshots from
    // ChangeSettings.
    ChangeSettings([](ShopSettings &s) { s.MoneyFormat = s.MoneyFormat == "0.#" ? "0.##" : "0.#"; });
  }
  stop = true;
  reader.join();
  EXPECT_GT(reads, 0);
  EXPECT_EQ(mixed, 0);
  EXPECT_EQ(titles, 0);
  PublishSettings({});
}

TEST_F(GlobalConfigTest, MailPasswordReachesTheGlobalInPlain) {
  // A protected value is decrypted with the key on load. The plain value below passes through
  // unchanged.
  SetConfigStr(*db, "LabeledEdit_MailPwd", ProtectSecret(key, "m@il-pw"));
  LoadGlobalConfig(*db, ini, key);
  EXPECT_EQ(CurrentSettings()->MailPwd, "m@il-pw");

  SetConfigStr(*db, "LabeledEdit_MailPwd", "plain-from-before");
  LoadGlobalConfig(*db, ini, key);
  EXPECT_EQ(CurrentSettings()->MailPwd, "plain-from-before");
}

TEST_F(GlobalConfigTest, SaveLastUidComesFromTheIni) {
  ini.setValue("Config/SaveLastUID", "0");
  LoadGlobalConfig(*db, ini, key);
  EXPECT_FALSE(CurrentSettings()->SaveLastUID);
}

TEST(SecretProtect, RoundTripsAndNeverStoresTheClearText) {
  TestHome home;
  QSettings ini(home.file("TSYManager.ini"), QSettings::IniFormat);
  const QByteArray key = SecretKey(ini);
  // The first call stores a key in the INI, and the second returns the same one.
  EXPECT_EQ(SecretKey(ini), key); // kept, not drawn again
  const QString stored = ProtectSecret(key, "密码123");
  EXPECT_TRUE(IsProtectedSecret(stored));
  EXPECT_FALSE(stored.contains("密码123"));
  EXPECT_NE(ProtectSecret(key, "密码123"), stored); // fresh nonce each time
  EXPECT_EQ(UnprotectSecret(key, stored), "密码123");
  // Empty clear text is stored as an empty string, not as a protected blob.
  EXPECT_EQ(ProtectSecret(key, ""), "");

  QByteArray otherKey = key;
  // Flipping one bit of the key makes the stored value unreadable, and UnprotectSecret returns an
  // empty string.
  otherKey[0] = char(otherKey[0] ^ 1);
  EXPECT_EQ(UnprotectSecret(otherKey, stored), ""); // tampered or foreign: not accepted
}

} // namespace
