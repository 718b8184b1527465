#include "common/ConfigSettings.h"

#include "common/AutoStart.h"
#include "common/Refusal.h"
#include "data/Db.h"
#include "data/GlobalConfig.h"
#include "data/GlobalVar.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Settings.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <initializer_list>

namespace {

// A picture setting shows empty once its file is gone (a relative name lies
// in the program folder).
QString existingFile(const QString &name) {
  if (name.trimmed().isEmpty())
    return {};
  return QFileInfo(QDir(AppPath).filePath(name)).isFile() ? name : QString();
}

struct NumberField {
  QString *text;
  const char *defaultText;
  ConfigField field;
  bool whole; // read by the program as a whole number
};

bool isNumber(const QString &text, bool whole) {
  if (whole) {
    bool ok = false;
    text.toInt(&ok);
    return ok;
  }
  return AmountOf(text).has_value();
}

void setIndex(Db &db, const char *key, int index) { SetConfigStr(db, key, QString::number(index)); }

void writeMail(TMyDataModule &module, const MailValues &mail, const QString &storedPwd) {
  Db &db = module.db();
  SetConfigStr(db, "LabeledEdit_SMTP", mail.smtp);
  SetConfigStr(db, "LabeledEdit_MyEmail", mail.myEmail);
  SetConfigStr(db, "LabeledEdit_MailName", mail.mailName);
  SetConfigStr(db, "LabeledEdit_MailPwd", storedPwd);
}

void useMail(const MailValues &mail) {
  SmtpHost = mail.smtp;
  MyEmail = mail.myEmail;
  MailName = mail.mailName;
  MailPwd = mail.mailPwd;
}

void writeConfig(Db &db, const ConfigValues &v) {
  SetConfigStr(db, "TiQian", v.tiQian);
  SetConfigBool(db, "CheckBox_PrintOnSell", v.printOnSell);
  SetConfigBool(db, "CheckBox_PrintOnTuiHuo", v.printOnTuiHuo);
  SetConfigBool(db, "CheckBox_PrintOnZuGeZi", v.printOnZuGeZi);
  SetConfigStr(db, "LabeledEdit_Title", v.title);
  SetConfigStr(db, "LabeledEdit_PiaoTitle", v.piaoTitle);
  SetConfigStr(db, "LabeledEdit_PiaoWei", v.piaoWei);
  SetConfigStr(db, "BGPIC", v.bgPic);
  SetConfigStr(db, "LabeledEdit_GuanLiFei", v.guanLiFei);
  SetConfigStr(db, "LabeledEdit_JiFen", v.jiFen);
  SetConfigBool(db, "CheckBox_UseNetQuery", v.useNetQuery);
  SetConfigStr(db, "LabeledEdit_MoRenDaoGou", v.moRenDaoGou);
  SetConfigBool(db, "CheckBox_DuLiDB", v.duLiDB);
  setIndex(db, "ComboBox_BianMa", v.bianMa);
  setIndex(db, "ComboBox_TiaoMaMuBanIndex", v.tiaoMaMuBanIndex);
  setIndex(db, "ComboBox_PrintLeiXing", v.printLeiXing);
  SetConfigStr(db, "ComboBox_XiaoPiaoPrinterName", v.xiaoPiaoPrinterName);
  SetConfigStr(db, "ComboBox_TiaoMaPrinterName", v.tiaoMaPrinterName);
  SetConfigStr(db, "ComboBox_BaoBiaoPrinterName", v.baoBiaoPrinterName);
  SetConfigStr(db, "LabeledEdit_XiaoPiaoPIC", v.xiaoPiaoPIC);
  SetConfigStr(db, "LabeledEdit_XiaoPiaoPianYi", v.xiaoPiaoPianYi);
  SetConfigStr(db, "LabeledEdit_XiaoPiaoShuLiang", v.xiaoPiaoShuLiang);
  setIndex(db, "ComboBox_JingDu", v.jingDu);
  setIndex(db, "ComboBox_HuiYuanYouHui", v.huiYuanYouHui);
  SetConfigStr(db, "Form_Config_LabeledEdit_QueryPage", v.queryPage.trimmed());
  // Stored as text: the store skips sizes below 20 under keys naming a form
  // or a grid, and a feed of 2 lines or black (0) is no size.
  SetConfigStr(db, "Form_Config_LabeledEdit_JinZhi", v.jinZhi);
  SetConfigStr(db, "Form_Config_LabeledEdit_KeXianPort", v.keXianPort.trimmed());
  SetConfigBool(db, "Form_Config_CheckBox_KeXian", v.keXian);
  SetConfigStr(db, "ColorBox_GridTitleFontColor", QString::number(v.gridTitleFontColor));
  SetConfigBool(db, "CheckBox_SyncHuiYuan", v.syncHuiYuan);
  SetConfigBool(db, "CheckBox_SyncChongZhiJiLu", v.syncChongZhiJiLu);
  SetConfigBool(db, "CheckBox_SyncJieSuanXSK", v.syncJieSuanXSK);
  SetConfigBool(db, "CheckBox_SyncRiZhi", v.syncRiZhi);
  SetConfigBool(db, "CheckBox_SyncShangHuoCheHuo", v.syncShangHuoCheHuo);
  SetConfigBool(db, "CheckBox_SyncZhangWu", v.syncZhangWu);
  SetConfigBool(db, "AutoRun", v.autoRun);
}

// Without an own query server the public one is used: the own server's
// login goes and "IP" names the public server.
void usePublicServer(TMyDataModule &module) {
  Db &db = module.db();
  for (const char *key : {"LabeledEdit_DBName", "LabeledEdit_DBID", "LabeledEdit_DBPwd"})
    SetConfigStr(db, key, QString());
  SetConfigStr(db, "IP", module.publicQueryServerAddress());
}

// Empty number fields take their defaults; a field that is then no number
// refuses the save.
ConfigValues checkedValues(ConfigValues v) {
  const NumberField fields[] = {
      {&v.jiFen, "1", ConfigField::JiFen, false},
      {&v.jinZhi, "2", ConfigField::JinZhi, true},
      {&v.xiaoPiaoShuLiang, "1", ConfigField::XiaoPiaoShuLiang, true},
      {&v.xiaoPiaoPianYi, "50", ConfigField::XiaoPiaoPianYi, true},
      {&v.guanLiFei, "0", ConfigField::GuanLiFei, false},
      {&v.tiQian, "3", ConfigField::TiQian, true},
  };
  for (const NumberField &f : fields) {
    *f.text = f.text->trimmed();
    if (f.text->isEmpty())
      *f.text = QString::fromLatin1(f.defaultText);
    if (!isNumber(*f.text, f.whole))
      throw Refusal(kConfigNotANumber, f.field, TiShi_IconError);
  }
  return v;
}

} // namespace

bool MailValues::complete() const {
  return !smtp.isEmpty() && !myEmail.isEmpty() && !mailName.isEmpty() && !mailPwd.isEmpty();
}

ConfigValues CurrentConfigValues() {
  ConfigValues v;
  v.printOnSell = PrintOnSell;
  v.printOnTuiHuo = PrintOnTuiHuo;
  v.printOnZuGeZi = PrintOnZuGeZi;
  v.piaoTitle = PiaoTitle;
  v.xiaoPiaoPrinterName = XiaoPiaoPrinterName;
  v.piaoWei = PiaoWei;
  v.xiaoPiaoPIC = existingFile(XiaoPiaoPIC);
  v.xiaoPiaoPianYi = XiaoPiaoPianYi;
  v.xiaoPiaoShuLiang = QString::number(XiaoPiaoShuLiang);
  v.jinZhi = QString::number(JinZhi);
  v.bianMa = BianMaMode;
  v.tiaoMaMuBanIndex = TiaoMaMuBanIndex;
  v.printLeiXing = PrintLeiXing;
  v.tiaoMaPrinterName = TiaoMaPrinterName;
  v.bgPic = existingFile(BGPIC);
  v.moRenDaoGou = MoRenDaoGou;
  v.title = MainTitle;
  v.keXian = UseKeXian;
  v.keXianPort = KeXianPort;
  v.gridTitleFontColor = GridTitleFontColor;
  v.useNetQuery = UseNetQuery;
  v.duLiDB = UseDuLiDB;
  v.queryPage = QueryPage;
  v.mail = {SmtpHost, MyEmail, MailName, MailPwd};
  v.syncHuiYuan = SyncHuiYuanOn;
  v.syncChongZhiJiLu = SyncChongZhiJiLuOn;
  v.syncJieSuanXSK = SyncJieSuanXSKOn;
  v.syncRiZhi = SyncRiZhiOn;
  v.syncShangHuoCheHuo = SyncShangHuoCheHuoOn;
  v.syncZhangWu = SyncZhangWuOn;
  v.autoRun = AutoRunOn;
  v.tiQian = TiQianDays;
  v.saveLastUID = SaveLastUID;
  v.guanLiFei = GuanLiFeiPerDay;
  v.jiFen = FormatMoney(JiFenRate);
  v.baoBiaoPrinterName = BaoBiaoPrinterName;
  v.jingDu = JingDu;
  v.huiYuanYouHui = HuiYuanYouHui;
  return v;
}

void SaveConfigValues(TMyDataModule &module, const ConfigValues &values) {
  const ConfigValues v = checkedValues(values);
  // Before anything is written: a password that cannot be protected stops
  // the save.
  const QString storedPwd = module.protectSecret(v.mail.mailPwd);
  Db &db = module.db();
  {
    Transaction transaction(db);
    writeConfig(db, v);
    if (!v.duLiDB)
      usePublicServer(module);
    writeMail(module, v.mail, storedPwd);
    // Last, so that a refused entry leaves the table as it was.
    SetAutoStart(v.autoRun);
    transaction.commit();
  }
  module.ini().setValue("Config/SaveLastUID", ConfigBoolText(v.saveLastUID));
  UseNetQuery = v.useNetQuery;
  UseDuLiDB = v.duLiDB;
  ApplyMoneyFormat(db, MoneyFormatOf(v.jingDu));
  useMail(v.mail);
}

void SaveMailSettings(TMyDataModule &module, const MailValues &mail) {
  const QString storedPwd = module.protectSecret(mail.mailPwd);
  Transaction transaction(module.db());
  writeMail(module, mail, storedPwd);
  transaction.commit();
  useMail(mail);
}

void ResetConfigToFactory(TMyDataModule &module) {
  Db &db = module.db();
  try {
    Transaction transaction(db);
    Query(db, "Delete From Config").exec();
    LoadGlobalConfig(db, module.ini(), module.secretKey());
    transaction.commit();
  } catch (...) {
    // The globals follow the table as it stayed.
    LoadGlobalConfig(db, module.ini(), module.secretKey());
    throw;
  }
  ApplyMoneyFormat(db, MoneyFormatOf(JingDu));
  try {
    SetAutoStart(false);
  } catch (const Refusal &e) {
    qWarning() << "the autostart entry stays:" << e.what();
  }
}

PosConfigValues CurrentPosConfigValues() {
  return {QueryOnChange, PosTopTxt, PosFullScreen, ZiDongSheLing, ShowKuCun0};
}

void SavePosConfigValues(Db &db, const PosConfigValues &values) {
  Transaction transaction(db);
  SetConfigBool(db, "Form_PosConfig_CheckBox_QueryOnChange", values.queryOnChange);
  SetConfigStr(db, "Form_PosConfig_LabeledEdit_PosTopTxt", values.posTopTxt);
  SetConfigBool(db, "Form_PosConfig_CheckBox_QuanPingPos", values.quanPingPos);
  SetConfigBool(db, "CheckBox_ZiDongSheLing", values.ziDongSheLing);
  SetConfigBool(db, "CheckBox_ShowKuCun0", values.showKuCun0);
  transaction.commit();
}
