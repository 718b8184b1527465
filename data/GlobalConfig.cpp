#include "data/GlobalConfig.h"

#include "data/GlobalVar.h"
#include "data/SecretProtect.h"
#include "data/Settings.h"

#include <QSettings>

namespace {

qint64 parseColor(const QString &text) {
  bool ok = false;
  qint64 value = text.trimmed().toLongLong(&ok);
  if (!ok)
    throw ConversionError("ColorBox_GridTitleFontColor", text);
  return value;
}

} // namespace

void LoadGlobalConfig(Db &db, QSettings &ini, const QByteArray &secretKey) {
  auto s = [&db](const char *key, const QString &def) { return GetConfigStr(db, key, def); };
  auto i = [&db](const char *key, int def) { return GetConfigInt(db, key, def); };
  auto b = [&db](const char *key, bool def) { return GetConfigBool(db, key, def); };

  // Read in a fixed order, so a failure leaves the earlier globals updated.
  QueryOnChange = b("Form_PosConfig_CheckBox_QueryOnChange", true);
  PosFullScreen = b("Form_PosConfig_CheckBox_QuanPingPos", false);
  PosKeySound = b("Form_PosConfig_CheckBox_AnJianShengYin", false);
  UseKeXian = b("Form_Config_CheckBox_KeXian", false);
  JinZhi = i("Form_Config_LabeledEdit_JinZhi", 2);
  ZiDongSheLing = b("CheckBox_ZiDongSheLing", false);
  PrintOnSell = b("CheckBox_PrintOnSell", false);
  PrintOnTuiHuo = b("CheckBox_PrintOnTuiHuo", false);
  PrintOnZuGeZi = b("CheckBox_PrintOnZuGeZi", false);
  PiaoTitle = s("LabeledEdit_PiaoTitle", "");
  PiaoWei = s("LabeledEdit_PiaoWei", "");
  XiaoPiaoShuLiang = i("LabeledEdit_XiaoPiaoShuLiang", 1);
  XiaoPiaoPrinterName = s("ComboBox_XiaoPiaoPrinterName", "");
  PosTopTxt = s("Form_PosConfig_LabeledEdit_PosTopTxt", QStringLiteral("OrvaneTessaly收银系统"));
  GridTitleFontColor = parseColor(s("ColorBox_GridTitleFontColor", "0"));
  AutoRunOn = b("AutoRun", false);
  TiQianDays = s("TiQian", "3");
  MainTitle = s("LabeledEdit_Title", QStringLiteral("OrvaneTessaly经营管理系统"));
  MoRenDaoGou = s("LabeledEdit_MoRenDaoGou", QStringLiteral("无人导购"));
  SmtpHost = s("LabeledEdit_SMTP", "");
  MyEmail = s("LabeledEdit_MyEmail", "");
  MailName = s("LabeledEdit_MailName", "");
  MailPwd = UnprotectSecret(secretKey, s("LabeledEdit_MailPwd", ""));
  BianMaMode = i("ComboBox_BianMa", 0);
  TiaoMaMuBanIndex = i("ComboBox_TiaoMaMuBanIndex", 0);
  PrintLeiXing = i("ComboBox_PrintLeiXing", 0);
  TiaoMaPrinterName = s("ComboBox_TiaoMaPrinterName", "");
  BaoBiaoPrinterName = s("ComboBox_BaoBiaoPrinterName", "");
  XiaoPiaoPIC = s("LabeledEdit_XiaoPiaoPIC", "");
  XiaoPiaoPianYi = s("LabeledEdit_XiaoPiaoPianYi", "50");
  JingDu = i("ComboBox_JingDu", 0);
  HuiYuanYouHui = i("ComboBox_HuiYuanYouHui", 0);
  // The online query page has no address of its own until the shop sets one.
  QueryPage = s("Form_Config_LabeledEdit_QueryPage", "").trimmed();
  KeXianPort = s("Form_Config_LabeledEdit_KeXianPort", "COM1");
  SyncHuiYuanOn = b("CheckBox_SyncHuiYuan", true);
  SyncChongZhiJiLuOn = b("CheckBox_SyncChongZhiJiLu", true);
  SyncJieSuanXSKOn = b("CheckBox_SyncJieSuanXSK", true);
  SyncRiZhiOn = b("CheckBox_SyncRiZhi", true);
  SyncShangHuoCheHuoOn = b("CheckBox_SyncShangHuoCheHuo", true);
  SyncZhangWuOn = b("CheckBox_SyncZhangWu", true);
  BGPIC = s("BGPIC", "");
  GuanLiFeiPerDay = s("LabeledEdit_GuanLiFei", "0");
  JiFenRate = GetConfigFloat(db, "LabeledEdit_JiFen", 1);
  UseNetQuery = b("CheckBox_UseNetQuery", false);
  UseDuLiDB = b("CheckBox_DuLiDB", false);
  ShowKuCun0 = b("CheckBox_ShowKuCun0", false);
  DanJia1Name = s("LabeledEdit_DanJia1Name", QStringLiteral("初级会员价"));
  DanJia2Name = s("LabeledEdit_DanJia2Name", QStringLiteral("高级会员价"));
  DanJia3Name = s("LabeledEdit_DanJia3Name", QStringLiteral("黄金会员价"));
  DanJia4Name = s("LabeledEdit_DanJia4Name", QStringLiteral("白金会员价"));

  SaveLastUID = ParseConfigBool("SaveLastUID", ini.value("Config/SaveLastUID", "-1").toString());
  CurHostID = QStringLiteral("LocalHost");
}
