/*
 * Loads the shop settings snapshot from the Config table and the INI. Each Config key is read
 * through Reader, which dispatches on the key's type to the matching GetConfig getter with the
 * key's default. A few fields need more: a colour parsed from text, the mail password opened with
 * the installation's key, SaveLastUID taken from the INI rather than the database, and a fixed
 * host ID.
 */
#include "data/GlobalConfig.h"

#include "data/SecretProtect.h"
#include "data/SettingKeys.h"
#include "data/Settings.h"
#include "data/ShopSettings.h"

#include <QSettings>

namespace {

// Takes the text of a whole number with spaces trimmed, so " 255 " gives 255; anything else, an
// empty text included, raises ConversionError naming the GridTitleFontColor key, the one key
// parsed here.
qint64 parseColor(const QString &text) {
  bool ok = false;
  qint64 value = text.trimmed().toLongLong(&ok);
  if (!ok)
    throw ConversionError(QString::fromLatin1(SettingKey::GridTitleFontColor.name), text);
  return value;
}

// Typed reads of the table's keys, each inserting its default when missing.
struct Reader {
  Db &db;
  // The overloads on the key type pick the getter and the result's C++ type, so each assignment
  // below gets its type from its key.
  bool operator()(const SettingKey::Bool &key) const { return GetConfigBool(db, key.name, key.defaultValue); }
  int operator()(const SettingKey::Int &key) const { return GetConfigInt(db, key.name, key.defaultValue); }
  double operator()(const SettingKey::Float &key) const {
    return GetConfigFloat(db, key.name, key.defaultValue);
  }
  QString operator()(const SettingKey::Text &key) const {
    return GetConfigStr(db, key.name, QString::fromUtf8(key.defaultValue));
  }
};

} // namespace

void LoadGlobalConfig(Db &db, QSettings &ini, const QByteArray &secretKey) {
  namespace K = SettingKey;
  const Reader read{db};
  // Read in a fixed order into a new snapshot, published only when every key
  // was read: a failure leaves the settings as they were.
  ChangeSettings([&](ShopSettings &s) {
    s.QueryOnChange = read(K::QueryOnChange);
    s.PosFullScreen = read(K::PosFullScreen);
    s.PosKeySound = read(K::PosKeySound);
    s.UseKeXian = read(K::UseKeXian);
    s.JinZhi = read(K::JinZhi);
    s.ZiDongSheLing = read(K::ZiDongSheLing);
    s.PrintOnSell = read(K::PrintOnSell);
    s.PrintOnTuiHuo = read(K::PrintOnTuiHuo);
    s.PrintOnZuGeZi = read(K::PrintOnZuGeZi);
    s.PiaoTitle = read(K::PiaoTitle);
    s.PiaoWei = read(K::PiaoWei);
    s.XiaoPiaoShuLiang = read(K::XiaoPiaoShuLiang);
    s.XiaoPiaoPrinterName = read(K::XiaoPiaoPrinterName);
    s.PosTopTxt = read(K::PosTopTxt);
    // The colour is stored as text, read through the Text overload and then parsed; a bad value
    // aborts the whole load.
    s.GridTitleFontColor = parseColor(read(K::GridTitleFontColor));
    s.AutoRunOn = read(K::AutoRun);
    s.TiQianDays = read(K::TiQianDays);
    s.MainTitle = read(K::MainTitle);
    s.MoRenDaoGou = read(K::MoRenDaoGou);
    s.SmtpHost = read(K::SmtpHost);
    s.MyEmail = read(K::MyEmail);
    s.MailName = read(K::MailName);
    // The stored value is protected, and the snapshot keeps it opened with secretKey.
    s.MailPwd = UnprotectSecret(secretKey, read(K::MailPwd));
    s.BianMaMode = read(K::BianMaMode);
    s.TiaoMaMuBanIndex = read(K::TiaoMaMuBanIndex);
    s.PrintLeiXing = read(K::PrintLeiXing);
    s.TiaoMaPrinterName = read(K::TiaoMaPrinterName);
    s.BaoBiaoPrinterName = read(K::BaoBiaoPrinterName);
    s.XiaoPiaoPIC = read(K::XiaoPiaoPIC);
    s.XiaoPiaoPianYi = read(K::XiaoPiaoPianYi);
    s.JingDu = read(K::JingDu);
    s.HuiYuanYouHui = read(K::HuiYuanYouHui);
    // The online query page has no address of its own until the shop sets one.
    s.QueryPage = read(K::QueryPage).trimmed();
    s.KeXianPort = read(K::KeXianPort);
    s.SyncHuiYuanOn = read(K::SyncHuiYuan);
    s.SyncChongZhiJiLuOn = read(K::SyncChongZhiJiLu);
    s.SyncJieSuanXSKOn = read(K::SyncJieSuanXSK);
    s.SyncRiZhiOn = read(K::SyncRiZhi);
    s.SyncShangHuoCheHuoOn = read(K::SyncShangHuoCheHuo);
    s.SyncZhangWuOn = read(K::SyncZhangWu);
    s.BGPIC = read(K::BGPIC);
    s.GuanLiFeiPerDay = read(K::GuanLiFeiPerDay);
    s.JiFenRate = read(K::JiFenRate);
    s.UseNetQuery = read(K::UseNetQuery);
    s.UseDuLiDB = read(K::UseDuLiDB);
    s.ShowKuCun0 = read(K::ShowKuCun0);
    s.DanJia1Name = read(K::DanJia1Name);
    s.DanJia2Name = read(K::DanJia2Name);
    s.DanJia3Name = read(K::DanJia3Name);
    s.DanJia4Name = read(K::DanJia4Name);

    // This one is kept in the INI, not in Config; the default is turned into its text form so that
    // ParseConfigBool reads a missing entry as the default.
    s.SaveLastUID = ParseConfigBool(
        QStringLiteral("SaveLastUID"),
        ini.value(K::IniSaveLastUID.name, ConfigBoolText(K::IniSaveLastUID.defaultValue)).toString());
    // Not read from anywhere: every load sets it to the local host.
    s.CurHostID = QStringLiteral("LocalHost");
  });
}
