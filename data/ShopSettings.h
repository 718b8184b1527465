#pragma once
// The settings that many windows and routines read: one immutable snapshot,
// replaced as a whole. LoadGlobalConfig reads Config into a new snapshot and
// publishes it; the runtime settings applied at login (the language, the
// money format, the query server's login) are changed the same way. A reader
// takes the current snapshot and reads its fields; a thread (the upload
// thread) takes one snapshot for a whole cycle, so a reload on the main
// thread never changes a value under it.
//
//   const auto settings = CurrentSettings();
//   if (settings->PrintOnSell) ...
//   ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = format; });
//
// The field names follow the settings keys (data/SettingKeys.h).

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

struct ShopSettings {
  // ---- runtime settings (ApplyRuntimeConfig, at login)
  int LanguageIndex = 0; // 0 Simplified Chinese, 1 Traditional, 2 English
  QString MoneyFormat = QStringLiteral("0.#");
  QString MoneyDisplayFormat;
  QString NetDBID, NetDBPwd, NetDBName, NetDBIP;

  // ---- read from Config by LoadGlobalConfig
  bool QueryOnChange = false;
  bool PosFullScreen = false;
  bool PosKeySound = false;
  bool UseKeXian = false;
  int JinZhi = 0;
  bool ZiDongSheLing = false;
  bool PrintOnSell = false;
  bool PrintOnTuiHuo = false;
  bool PrintOnZuGeZi = false;
  QString PiaoTitle;
  QString PiaoWei;
  int XiaoPiaoShuLiang = 0;
  QString XiaoPiaoPrinterName;
  QString PosTopTxt;
  qint64 GridTitleFontColor = 0;
  bool AutoRunOn = false;
  QString TiQianDays;
  QString MainTitle;
  QString MoRenDaoGou;
  QString SmtpHost;
  QString MyEmail;
  QString MailName;
  QString MailPwd; // plain; the store keeps it protected
  int BianMaMode = 0;
  int TiaoMaMuBanIndex = 0;
  int PrintLeiXing = 0;
  QString TiaoMaPrinterName;
  QString BaoBiaoPrinterName;
  QString XiaoPiaoPIC;
  QString XiaoPiaoPianYi;
  int JingDu = 0;
  int HuiYuanYouHui = 0;
  QString QueryPage;
  QString KeXianPort;
  bool SyncHuiYuanOn = false;
  bool SyncChongZhiJiLuOn = false;
  bool SyncJieSuanXSKOn = false;
  bool SyncRiZhiOn = false;
  bool SyncShangHuoCheHuoOn = false;
  bool SyncZhangWuOn = false;
  QString BGPIC;
  QString GuanLiFeiPerDay;
  double JiFenRate = 0;
  bool UseNetQuery = false;
  bool UseDuLiDB = false;
  bool ShowKuCun0 = false;
  QString DanJia1Name, DanJia2Name, DanJia3Name, DanJia4Name;

  bool SaveLastUID = false; // from the program INI
  QString CurHostID;        // "LocalHost"
};

// The snapshot published last (a default one before the first). Any thread.
std::shared_ptr<const ShopSettings> CurrentSettings();

// Replaces the snapshot. Any thread; readers holding the old one keep it.
void PublishSettings(ShopSettings settings);

// A copy of the current snapshot, changed and published; two changes on
// different threads never lose one another.
void ChangeSettings(const std::function<void(ShopSettings &)> &change);
