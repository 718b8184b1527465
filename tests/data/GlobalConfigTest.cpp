// Loading the global settings from Config.
#include "data/Db.h"
#include "data/GlobalConfig.h"
#include "data/GlobalVar.h"
#include "data/SecretKeyStore.h"
#include "data/SecretProtect.h"
#include "data/Settings.h"
#include "tests/support/TestHome.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace {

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
  EXPECT_EQ(configRows(), 50);
  EXPECT_TRUE(QueryOnChange);
  EXPECT_EQ(JinZhi, 2);
  EXPECT_EQ(XiaoPiaoShuLiang, 1);
  EXPECT_EQ(PosTopTxt, "OrvaneTessaly收银系统");
  EXPECT_EQ(MainTitle, "OrvaneTessaly经营管理系统");
  EXPECT_EQ(MoRenDaoGou, "无人导购");
  EXPECT_EQ(TiQianDays, "3");
  EXPECT_EQ(KeXianPort, "COM1");
  EXPECT_EQ(XiaoPiaoPianYi, "50");
  EXPECT_DOUBLE_EQ(JiFenRate, 1.0);
  EXPECT_TRUE(SyncZhangWuOn);
  EXPECT_FALSE(UseNetQuery);
  EXPECT_EQ(DanJia4Name, "白金会员价");
  EXPECT_TRUE(SaveLastUID);
  EXPECT_EQ(CurHostID, "LocalHost");
  EXPECT_EQ(GetConfigStr(*db, "CheckBox_SyncRiZhi", ""), "-1");
}

TEST_F(GlobalConfigTest, ColourMustBeWholeNumberAndPageIsTrimmed) {
  SetConfigStr(*db, "Form_Config_LabeledEdit_QueryPage", "  http://example.test/q  ");
  SetConfigStr(*db, "ColorBox_GridTitleFontColor", "16711680");
  LoadGlobalConfig(*db, ini, key);
  EXPECT_EQ(QueryPage, "http://example.test/q");
  EXPECT_EQ(GridTitleFontColor, 16711680);

  SetConfigStr(*db, "ColorBox_GridTitleFontColor", "red");
  SetConfigStr(*db, "LabeledEdit_PiaoTitle", "新店名");
  EXPECT_THROW(LoadGlobalConfig(*db, ini, key), ConversionError);
  EXPECT_EQ(PiaoTitle, "新店名");  // read before the failing key
}

TEST_F(GlobalConfigTest, MailPasswordReachesTheGlobalInPlain) {
  SetConfigStr(*db, "LabeledEdit_MailPwd", ProtectSecret(key, "m@il-pw"));
  LoadGlobalConfig(*db, ini, key);
  EXPECT_EQ(MailPwd, "m@il-pw");

  SetConfigStr(*db, "LabeledEdit_MailPwd", "plain-from-before");
  LoadGlobalConfig(*db, ini, key);
  EXPECT_EQ(MailPwd, "plain-from-before");
}

TEST_F(GlobalConfigTest, SaveLastUidComesFromTheIni) {
  ini.setValue("Config/SaveLastUID", "0");
  LoadGlobalConfig(*db, ini, key);
  EXPECT_FALSE(SaveLastUID);
}

TEST(SecretProtect, RoundTripsAndNeverStoresTheClearText) {
  TestHome home;
  QSettings ini(home.file("TSYManager.ini"), QSettings::IniFormat);
  const QByteArray key = SecretKey(ini);
  EXPECT_EQ(SecretKey(ini), key);  // kept, not drawn again
  const QString stored = ProtectSecret(key, "密码123");
  EXPECT_TRUE(IsProtectedSecret(stored));
  EXPECT_FALSE(stored.contains("密码123"));
  EXPECT_NE(ProtectSecret(key, "密码123"), stored);  // fresh nonce each time
  EXPECT_EQ(UnprotectSecret(key, stored), "密码123");
  EXPECT_EQ(ProtectSecret(key, ""), "");

  QByteArray otherKey = key;
  otherKey[0] = char(otherKey[0] ^ 1);
  EXPECT_EQ(UnprotectSecret(otherKey, stored), "");  // tampered or foreign: not accepted
}

} // namespace
