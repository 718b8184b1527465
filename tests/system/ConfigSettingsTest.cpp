// What "保存" of the settings window stores, what it refuses, the reset to
// the factory settings and the autostart entry, on a real database and a
// configuration folder of the test's own.
#include "common/ConfigSettings.h"
#include "common/AutoStart.h"
#include "common/GridFormat.h"
#include "common/Refusal.h"
#include "data/MoneyFormat.h"
#include "data/SecretProtect.h"
#include "data/ShopSettings.h"
#include "tests/system/ConfigFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using ConfigSettings = ConfigFixture;

// Gives an empty string when the file cannot be opened, so a missing entry fails the contains
// checks below.
QString readFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST_F(ConfigSettings, EmptyNumbersAreStoredAsTheirDefaultsAndSmallSettingsAsText) {
  // A stored 5 and a non-zero colour come first, so the expected 2 and 0 can only come from this
  // save.
  SetConfigStr("Form_Config_LabeledEdit_JinZhi", "5");
  SetConfigStr("ColorBox_GridTitleFontColor", "255");
  ConfigValues values = CurrentConfigValues();
  // Empty or blank number fields are stored as their defaults: 1, 2, 1, 50 and 0, and 3 for the
  // blank TiQian.
  values.jiFen = values.jinZhi = values.xiaoPiaoShuLiang = values.xiaoPiaoPianYi = values.guanLiFei = "";
  values.tiQian = "  ";
  // Checks that 0 is stored as the text "0" rather than dropped as empty.
  values.gridTitleFontColor = 0; // black
  values.mail = {"smtp.example.com", "shop@example.com", "shop", "秘密"};
  SaveConfigValues(*module, values);

  const struct {
    const char *key;
    const char *text;
  } expected[] = {{"LabeledEdit_JiFen", "1"},
                  {"Form_Config_LabeledEdit_JinZhi", "2"},
                  {"LabeledEdit_XiaoPiaoShuLiang", "1"},
                  {"LabeledEdit_XiaoPiaoPianYi", "50"},
                  {"LabeledEdit_GuanLiFei", "0"},
                  {"TiQian", "3"},
                  {"ColorBox_GridTitleFontColor", "0"}};
  for (const auto &e : expected)
    EXPECT_EQ(stored(e.key), QString::fromLatin1(e.text)) << e.key;
  // The password is stored protected, while the settings in memory hold it in clear.
  EXPECT_TRUE(IsProtectedSecret(stored("LabeledEdit_MailPwd"))) << "never in the clear";
  EXPECT_EQ(CurrentSettings()->MailPwd, QStringLiteral("秘密")) << "the mail settings act at once";

  // The next start reads them all.
  LoadGlobalConfig();
  EXPECT_EQ(CurrentSettings()->JinZhi, 2);
  EXPECT_EQ(CurrentSettings()->XiaoPiaoShuLiang, 1);
  EXPECT_EQ(CurrentSettings()->GridTitleFontColor, 0);
  EXPECT_EQ(CurrentSettings()->JiFenRate, 1);
  EXPECT_EQ(CurrentSettings()->MailPwd, QStringLiteral("秘密"));
}

// A text the next start could not read as its number stops the save: nothing
// of it is stored, not even the autostart entry or the money format.
TEST_F(ConfigSettings, ANumberFieldWithoutANumberRefusesTheWholeSave) {
  // Each case names a ConfigValues member by pointer to member, the text typed into it and the
  // field the refusal must point at. "99999999999" is all digits but exceeds a 32-bit int
  // (2147483647), and "5O" ends in a letter O.
  const struct {
    QString ConfigValues::*field;
    const char *typed;
    ConfigField named;
  } cases[] = {
      {&ConfigValues::jiFen, "1.2.3", ConfigField::JiFen},
      {&ConfigValues::guanLiFei, "-", ConfigField::GuanLiFei},
      {&ConfigValues::jinZhi, "1.5", ConfigField::JinZhi},
      {&ConfigValues::xiaoPiaoShuLiang, "99999999999", ConfigField::XiaoPiaoShuLiang},
      {&ConfigValues::xiaoPiaoPianYi, "5O", ConfigField::XiaoPiaoPianYi},
      {&ConfigValues::tiQian, "三", ConfigField::TiQian},
  };
  // One snapshot for all cases, so a partial write by any case fails it and every later one.
  const QMap<QString, QString> before = settings();
  for (const auto &c : cases) {
    ConfigValues values = CurrentConfigValues();
    // The title, precision and autostart are changed too, so a partial save would show in the
    // settings, the entry file or the money format.
    values.title = QStringLiteral("新名字");
    values.jingDu = 1;
    values.autoRun = true;
    values.*c.field = QString::fromUtf8(c.typed);
    // ADD_FAILURE records a save that returned normally without ending the loop.
    try {
      SaveConfigValues(*module, values);
      ADD_FAILURE() << c.typed << " was saved";
    } catch (const Refusal &refusal) {
      EXPECT_EQ(refusal.text(), QStringLiteral("请输入数字！"));
      EXPECT_TRUE(refusal.names(c.named)) << c.typed;
    }
    EXPECT_EQ(settings(), before) << c.typed;
    EXPECT_FALSE(QFile::exists(autostartEntry())) << c.typed;
    // "0.#" is the format before the save; precision 1 would have made it "0.##".
    EXPECT_EQ(CurrentSettings()->MoneyFormat, QStringLiteral("0.#")) << c.typed;
  }
}

TEST_F(ConfigSettings, ThePrecisionReachesEveryAmountFormattedAfterTheSave) {
  // Under the default "0.#" format, 7.25 rounds to one decimal, 7.3.
  EXPECT_EQ(FormatMoney(7.25), QStringLiteral("7.3"));
  ConfigValues values = CurrentConfigValues();
  values.jingDu = 1; // "精确到分"
  SaveConfigValues(*module, values);
  EXPECT_EQ(FormatMoney(7.25), QStringLiteral("7.25"));
  // The money columns' format carries the ￥ sign before the same pattern.
  EXPECT_EQ(CurrentMoneyDisplayFormat(), QStringLiteral("￥0.##")) << "the money columns follow";
  EXPECT_EQ(stored("ComboBox_JingDu"), QStringLiteral("1"));
}

TEST_F(ConfigSettings, WithoutAnOwnServerTheOwnLoginGoesAndThePublicServerIsUsed) {
  // The public server's address, which IP takes once the own server is off.
  module->ini().setValue("Config/PublicDBIP", "query.example.com");
  const struct {
    const char *key, *text;
  } own[] = {{"LabeledEdit_DBName", "shopdb"},
             {"LabeledEdit_DBID", "shop"},
             {"LabeledEdit_DBPwd", "enc1:AAAA"},
             {"IP", "192.168.1.5:5433"}};
  for (const auto &o : own)
    SetConfigStr(o.key, o.text);
  ConfigValues values = CurrentConfigValues();
  values.duLiDB = true;
  // With the own server ticked, the save leaves its name, login, password text and address as they
  // were.
  SaveConfigValues(*module, values);
  for (const auto &o : own)
    EXPECT_EQ(stored(o.key), QString::fromLatin1(o.text)) << "kept with the own server: " << o.key;

  values.duLiDB = false;
  SaveConfigValues(*module, values);
  for (const char *key : {"LabeledEdit_DBName", "LabeledEdit_DBID", "LabeledEdit_DBPwd"})
    EXPECT_EQ(stored(key), QString()) << key;
  EXPECT_EQ(stored("IP"), QStringLiteral("query.example.com"));
  EXPECT_FALSE(CurrentSettings()->UseDuLiDB);
}

// Every key goes, those of other windows too, and the defaults come back.
TEST_F(ConfigSettings, TheFactoryResetLeavesOnlyTheDefaults) {
  // Keys of other windows and a non-default title and precision, so the reset has to remove or
  // restore all of them.
  SetConfigStr("Skins", "2");
  SetConfigStr("HasClearTestData", "true");
  SetConfigStr("BackDBPath", "/media/备份");
  SetConfigStr("LabeledEdit_Title", "小格子");
  SetConfigStr("ComboBox_JingDu", "1");
  // Loading, applying the stored precision and writing the entry give the reset live state and a
  // file to undo as well.
  LoadGlobalConfig();
  ApplyMoneyFormat(db(), MoneyFormatOf(CurrentSettings()->JingDu));
  SetAutoStart(true);
  ASSERT_EQ(CurrentSettings()->MainTitle, QStringLiteral("小格子"));

  ResetConfigToFactory(*module);
  // These keys have no factory value, so they are removed, not reset.
  for (const char *key : {"Skins", "HasClearTestData", "BackDBPath"})
    EXPECT_EQ(stored(key), QStringLiteral("<none>")) << key;
  // Stored defaults return, and the settings in memory and the money format follow without a
  // reload.
  EXPECT_EQ(stored("LabeledEdit_Title"), QStringLiteral("OrvaneTessaly经营管理系统"));
  EXPECT_EQ(CurrentSettings()->MainTitle, QStringLiteral("OrvaneTessaly经营管理系统"));
  EXPECT_EQ(stored("ComboBox_JingDu"), QStringLiteral("0"));
  EXPECT_EQ(CurrentSettings()->MoneyDisplayFormat, QStringLiteral("￥0.#"));
  EXPECT_FALSE(QFile::exists(autostartEntry()));
}

// "开机自动运行": the program's desktop entry, starting this program on its
// folder, in the autostart folder of XDG_CONFIG_HOME.
TEST_F(ConfigSettings, TheAutostartEntryFollowsTheBox) {
  ConfigValues values = CurrentConfigValues();
  values.autoRun = true;
  SaveConfigValues(*module, values);
  const QString entry = readFile(autostartEntry());
  QString folder = home.path();
  // The Exec line names the folder without the final character of home.path().
  folder.chop(1);
  for (const QString &line :
       {QStringLiteral("Name=TSYManager\n"), QStringLiteral("Icon=tsymanager\n"),
        QStringLiteral("GenericName[zh_CN]=格子铺经营管理系统\n"),
        "Exec=env TSYMANAGER_HOME=" + folder + " " + QCoreApplication::applicationFilePath() + "\n"})
    EXPECT_TRUE(entry.contains(line)) << line.toStdString() << " in\n" << entry.toStdString();
  // AutoRun is stored as "-1" for ticked and "0" for unticked.
  EXPECT_EQ(stored("AutoRun"), QStringLiteral("-1"));

  values.autoRun = false;
  SaveConfigValues(*module, values);
  EXPECT_FALSE(QFile::exists(autostartEntry()));
  EXPECT_EQ(stored("AutoRun"), QStringLiteral("0"));

  // A folder that takes no entry refuses the save.
  ASSERT_TRUE(QDir(configHome.path() + "/autostart").removeRecursively());
  QFile blocker(configHome.path() + "/autostart");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  values.autoRun = true;
  values.title = QStringLiteral("别的名字");
  try {
    SaveConfigValues(*module, values);
    ADD_FAILURE() << "saved without its autostart entry";
  } catch (const Refusal &refusal) {
    EXPECT_EQ(refusal.text(), kAutoStartFailed);
  }
  // The refused save writes neither the new title nor AutoRun, although only the entry failed.
  EXPECT_EQ(stored("LabeledEdit_Title"), QStringLiteral("OrvaneTessaly经营管理系统"));
  EXPECT_EQ(stored("AutoRun"), QStringLiteral("0"));
}

// The Exec line as the desktop reads it: arguments the desktop would split
// or expand are quoted, and a backslash written twice over.
TEST(AutoStartEntry, ExecQuotesWhatTheDesktopWouldSplitOrExpand) {
  // The template's TryExec line is dropped and its Exec line is replaced by the command.
  const QString entry =
      QStringLiteral("[Desktop Entry]\nName=TSYManager\nTryExec=tsymanager\nExec=tsymanager\n");
  const struct {
    QStringList command;
    QString exec;
  } cases[] = {
      {{"/opt/tsy/TSYManager"}, R"(Exec=/opt/tsy/TSYManager)"},
      {{"env", "TSYMANAGER_HOME=/home/王/我的 店", "/opt/tsy/TSYManager"},
       R"(Exec=env "TSYMANAGER_HOME=/home/王/我的 店" /opt/tsy/TSYManager)"},
      {{R"(/opt/a$b`c"d\e)"}, R"(Exec="/opt/a\\$b\\`c\\"d\\\\e")"},
      {{"/srv/100%"}, R"(Exec="/srv/100%%")"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(AutoStartEntryText(entry, c.command), "[Desktop Entry]\nName=TSYManager\n" + c.exec + "\n")
        << c.command.join(' ').toStdString();
}

} // namespace
