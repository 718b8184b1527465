/*
 * Moves the settings window's values between the loaded globals and the Config table.
 * CurrentConfigValues copies them out of CurrentSettings. SaveConfigValues runs checkedValues,
 * protects the mail password, then writes every key through writeConfig, usePublicServer and
 * writeMail inside one Transaction. After the commit it updates the INI and the live globals
 * through ChangeSettings. SaveConfigValues and SaveMailSettings change the globals only after
 * their commit, so a thrown error leaves the globals as they were. ResetConfigToFactory empties
 * the table and lets LoadGlobalConfig refill it.
 */
#include "common/ConfigSettings.h"

#include "common/AutoStart.h"
#include "common/Refusal.h"
#include "data/Db.h"
#include "data/GlobalConfig.h"
#include "data/GlobalVar.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/SettingKeys.h"
#include "data/Settings.h"
#include "data/ShopSettings.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <initializer_list>

namespace {

// A picture setting shows empty once its file is gone (a relative name lies
// in the program folder).
QString existingFile(const QString &name) {
  // Blank or whitespace-only names return empty without touching the file system. A relative name
  // such as "logo.bmp" is looked up as AppPath/logo.bmp; QDir::filePath keeps an absolute name
  // unchanged.
  if (name.trimmed().isEmpty())
    return {};
  // The stored name, not the resolved path, is returned, so a later save writes back the same
  // relative form.
  return QFileInfo(QDir(AppPath).filePath(name)).isFile() ? name : QString();
}

// One row of checkedValues. The text pointer points into the ConfigValues copy being checked, so
// trimming and defaulting through it change what gets saved.
struct NumberField {
  QString *text;
  const char *defaultText;
  ConfigField field;
  bool whole; // read by the program as a whole number
};

// Whole fields must parse with QString::toInt, so "5.5" fails there. The others go through
// AmountOf and accept whatever money amount it reads.
bool isNumber(const QString &text, bool whole) {
  if (whole) {
    bool ok = false;
    text.toInt(&ok);
    return ok;
  }
  return AmountOf(text).has_value();
}

// List settings are stored as their index in decimal text; index 2 becomes "2".
void setIndex(Db &db, const char *key, int index) { SetConfigStr(db, key, QString::number(index)); }

// storedPwd is the already protected form, so the clear password never reaches the table.
void writeMail(TMyDataModule &module, const MailValues &mail, const QString &storedPwd) {
  Db &db = module.db();
  SetConfigStr(db, SettingKey::SmtpHost.name, mail.smtp);
  SetConfigStr(db, SettingKey::MyEmail.name, mail.myEmail);
  SetConfigStr(db, SettingKey::MailName.name, mail.mailName);
  SetConfigStr(db, SettingKey::MailPwd.name, storedPwd);
}

// The live settings take the password in the clear from mail, not the protected form written to
// the table.
void useMail(const MailValues &mail) {
  ChangeSettings([&mail](ShopSettings &s) {
    s.SmtpHost = mail.smtp;
    s.MyEmail = mail.myEmail;
    s.MailName = mail.mailName;
    s.MailPwd = mail.mailPwd;
  });
}

// Runs inside the caller's transaction, so a failure on any key also undoes the keys already
// written. Mail keys and the query server login are written elsewhere.
void writeConfig(Db &db, const ConfigValues &v) {
  SetConfigStr(db, SettingKey::TiQianDays.name, v.tiQian);
  SetConfigBool(db, SettingKey::PrintOnSell.name, v.printOnSell);
  SetConfigBool(db, SettingKey::PrintOnTuiHuo.name, v.printOnTuiHuo);
  SetConfigBool(db, SettingKey::PrintOnZuGeZi.name, v.printOnZuGeZi);
  SetConfigStr(db, SettingKey::MainTitle.name, v.title);
  SetConfigStr(db, SettingKey::PiaoTitle.name, v.piaoTitle);
  SetConfigStr(db, SettingKey::PiaoWei.name, v.piaoWei);
  SetConfigStr(db, SettingKey::BGPIC.name, v.bgPic);
  SetConfigStr(db, SettingKey::GuanLiFeiPerDay.name, v.guanLiFei);
  SetConfigStr(db, SettingKey::JiFenRate.name, v.jiFen);
  SetConfigBool(db, SettingKey::UseNetQuery.name, v.useNetQuery);
  SetConfigStr(db, SettingKey::MoRenDaoGou.name, v.moRenDaoGou);
  SetConfigBool(db, SettingKey::UseDuLiDB.name, v.duLiDB);
  setIndex(db, SettingKey::BianMaMode.name, v.bianMa);
  setIndex(db, SettingKey::TiaoMaMuBanIndex.name, v.tiaoMaMuBanIndex);
  setIndex(db, SettingKey::PrintLeiXing.name, v.printLeiXing);
  SetConfigStr(db, SettingKey::XiaoPiaoPrinterName.name, v.xiaoPiaoPrinterName);
  SetConfigStr(db, SettingKey::TiaoMaPrinterName.name, v.tiaoMaPrinterName);
  SetConfigStr(db, SettingKey::BaoBiaoPrinterName.name, v.baoBiaoPrinterName);
  SetConfigStr(db, SettingKey::XiaoPiaoPIC.name, v.xiaoPiaoPIC);
  SetConfigStr(db, SettingKey::XiaoPiaoPianYi.name, v.xiaoPiaoPianYi);
  SetConfigStr(db, SettingKey::XiaoPiaoShuLiang.name, v.xiaoPiaoShuLiang);
  setIndex(db, SettingKey::JingDu.name, v.jingDu);
  setIndex(db, SettingKey::HuiYuanYouHui.name, v.huiYuanYouHui);
  SetConfigStr(db, SettingKey::QueryPage.name, v.queryPage.trimmed());
  // Stored as text: the store skips sizes below 20 under keys naming a form
  // or a grid, and a feed of 2 lines or black (0) is no size.
  SetConfigStr(db, SettingKey::JinZhi.name, v.jinZhi);
  // Trimmed like the query page, so stray blanks around the port name are not stored.
  SetConfigStr(db, SettingKey::KeXianPort.name, v.keXianPort.trimmed());
  SetConfigBool(db, SettingKey::UseKeXian.name, v.keXian);
  // The BGR colour is stored as the decimal text of its number.
  SetConfigStr(db, SettingKey::GridTitleFontColor.name, QString::number(v.gridTitleFontColor));
  SetConfigBool(db, SettingKey::SyncHuiYuan.name, v.syncHuiYuan);
  SetConfigBool(db, SettingKey::SyncChongZhiJiLu.name, v.syncChongZhiJiLu);
  SetConfigBool(db, SettingKey::SyncJieSuanXSK.name, v.syncJieSuanXSK);
  SetConfigBool(db, SettingKey::SyncRiZhi.name, v.syncRiZhi);
  SetConfigBool(db, SettingKey::SyncShangHuoCheHuo.name, v.syncShangHuoCheHuo);
  SetConfigBool(db, SettingKey::SyncZhangWu.name, v.syncZhangWu);
  // Only the key is written here; SaveConfigValues writes or removes the autostart entry itself
  // later.
  SetConfigBool(db, SettingKey::AutoRun.name, v.autoRun);
}

// Without an own query server the public one is used: the own server's
// login goes and "IP" names the public server.
void usePublicServer(TMyDataModule &module) {
  // The three login keys are set to empty text rather than deleted.
  Db &db = module.db();
  for (const char *key : {SettingKey::NetDBName.name, SettingKey::NetDBID.name, SettingKey::NetDBPwd.name})
    SetConfigStr(db, key, QString());
  // The address comes from the data module, not from the values being saved.
  SetConfigStr(db, SettingKey::Ip.name, module.publicQueryServerAddress());
}

// Empty number fields take their defaults; a field that is then no number
// refuses the save.
ConfigValues checkedValues(ConfigValues v) {
  // Each row's order decides which field a refusal names: the first failing field in this list,
  // starting with jiFen.
  const NumberField fields[] = {
      {&v.jiFen, "1", ConfigField::JiFen, false},
      {&v.jinZhi, "2", ConfigField::JinZhi, true},
      {&v.xiaoPiaoShuLiang, "1", ConfigField::XiaoPiaoShuLiang, true},
      {&v.xiaoPiaoPianYi, "50", ConfigField::XiaoPiaoPianYi, true},
      {&v.guanLiFei, "0", ConfigField::GuanLiFei, false},
      {&v.tiQian, "3", ConfigField::TiQian, true},
  };
  // Example: tiQian "  " trims to "", takes "3" and passes. jinZhi "2.5" is not whole, so it
  // throws naming ConfigField::JinZhi and nothing is saved.
  for (const NumberField &f : fields) {
    *f.text = f.text->trimmed();
    if (f.text->isEmpty())
      *f.text = QString::fromLatin1(f.defaultText);
    if (!isNumber(*f.text, f.whole))
      throw Refusal(kConfigNotANumber, f.field, TiShi_IconError);
  }
  // v was taken by value, so the caller's values keep what the operator typed.
  return v;
}

} // namespace

bool MailValues::complete() const {
  // Only emptiness is checked; a value of blanks counts as filled in.
  return !smtp.isEmpty() && !myEmail.isEmpty() && !mailName.isEmpty() && !mailPwd.isEmpty();
}

ConfigValues CurrentConfigValues() {
  // A snapshot of the globals; every field below is read from the same one.
  const auto s = CurrentSettings();
  ConfigValues v;
  v.printOnSell = s->PrintOnSell;
  v.printOnTuiHuo = s->PrintOnTuiHuo;
  v.printOnZuGeZi = s->PrintOnZuGeZi;
  v.piaoTitle = s->PiaoTitle;
  v.xiaoPiaoPrinterName = s->XiaoPiaoPrinterName;
  v.piaoWei = s->PiaoWei;
  v.xiaoPiaoPIC = existingFile(s->XiaoPiaoPIC);
  v.xiaoPiaoPianYi = s->XiaoPiaoPianYi;
  // Numbers become text so the window edits them the way checkedValues later reads them back.
  v.xiaoPiaoShuLiang = QString::number(s->XiaoPiaoShuLiang);
  v.jinZhi = QString::number(s->JinZhi);
  v.bianMa = s->BianMaMode;
  v.tiaoMaMuBanIndex = s->TiaoMaMuBanIndex;
  v.printLeiXing = s->PrintLeiXing;
  v.tiaoMaPrinterName = s->TiaoMaPrinterName;
  v.bgPic = existingFile(s->BGPIC);
  v.moRenDaoGou = s->MoRenDaoGou;
  v.title = s->MainTitle;
  v.keXian = s->UseKeXian;
  v.keXianPort = s->KeXianPort;
  v.gridTitleFontColor = s->GridTitleFontColor;
  v.useNetQuery = s->UseNetQuery;
  v.duLiDB = s->UseDuLiDB;
  v.queryPage = s->QueryPage;
  v.mail = {s->SmtpHost, s->MyEmail, s->MailName, s->MailPwd};
  v.syncHuiYuan = s->SyncHuiYuanOn;
  v.syncChongZhiJiLu = s->SyncChongZhiJiLuOn;
  v.syncJieSuanXSK = s->SyncJieSuanXSKOn;
  v.syncRiZhi = s->SyncRiZhiOn;
  v.syncShangHuoCheHuo = s->SyncShangHuoCheHuoOn;
  v.syncZhangWu = s->SyncZhangWuOn;
  v.autoRun = s->AutoRunOn;
  v.tiQian = s->TiQianDays;
  v.saveLastUID = s->SaveLastUID;
  v.guanLiFei = s->GuanLiFeiPerDay;
  // The rate is shown in the money format, and AmountOf must be able to read that form again on
  // save.
  v.jiFen = FormatMoney(s->JiFenRate);
  v.baoBiaoPrinterName = s->BaoBiaoPrinterName;
  v.jingDu = s->JingDu;
  v.huiYuanYouHui = s->HuiYuanYouHui;
  return v;
}

void SaveConfigValues(TMyDataModule &module, const ConfigValues &values) {
  // Checked first, so a refused number stops the save before the password is protected or anything
  // is written.
  const ConfigValues v = checkedValues(values);
  // Before anything is written: a password that cannot be protected stops
  // the save.
  const QString storedPwd = module.protectSecret(v.mail.mailPwd);
  Db &db = module.db();
  {
    Transaction transaction(db);
    writeConfig(db, v);
    // With duLiDB off, the own server's login is cleared inside the same transaction.
    if (!v.duLiDB)
      usePublicServer(module);
    writeMail(module, v.mail, storedPwd);
    // Last, so that a refused entry leaves the table as it was.
    SetAutoStart(v.autoRun);
    transaction.commit();
  }
  // The INI is written only after the commit and is outside the transaction; a failure here leaves
  // the table already saved.
  module.ini().setValue(SettingKey::IniSaveLastUID.name, ConfigBoolText(v.saveLastUID));
  // Only these two globals change here. The others wait for the caller to reload the globals with
  // LoadGlobalConfig.
  ChangeSettings([&v](ShopSettings &s) {
    s.UseNetQuery = v.useNetQuery;
    s.UseDuLiDB = v.duLiDB;
  });
  ApplyMoneyFormat(db, MoneyFormatOf(v.jingDu));
  useMail(v.mail);
}

void SaveMailSettings(TMyDataModule &module, const MailValues &mail) {
  // Protected before the transaction opens, so a missing secret key stops the save before anything
  // is written.
  const QString storedPwd = module.protectSecret(mail.mailPwd);
  Transaction transaction(module.db());
  writeMail(module, mail, storedPwd);
  transaction.commit();
  // The globals change only after the commit succeeded.
  useMail(mail);
}

void ResetConfigToFactory(TMyDataModule &module) {
  Db &db = module.db();
  try {
    Transaction transaction(db);
    Query(db, "Delete From Config").exec();
    // Inside the same transaction, so the defaults it writes back are committed together with the
    // delete.
    LoadGlobalConfig(db, module.ini(), module.secretKey());
    transaction.commit();
  } catch (...) {
    // The globals follow the table as it stayed.
    LoadGlobalConfig(db, module.ini(), module.secretKey());
    // Rethrown after the globals are reloaded, so the caller still sees the database error.
    throw;
  }
  // Runs after the commit, so the money format follows the default JingDu that was just reloaded.
  ApplyMoneyFormat(db, MoneyFormatOf(CurrentSettings()->JingDu));
  try {
    // A refused removal is only logged, so the reset still counts as done while the entry stays.
    SetAutoStart(false);
  } catch (const Refusal &e) {
    qWarning() << "the autostart entry stays:" << e.what();
  }
}

PosConfigValues CurrentPosConfigValues() {
  const auto s = CurrentSettings();
  return {s->QueryOnChange, s->PosTopTxt, s->PosFullScreen, s->ZiDongSheLing, s->ShowKuCun0};
}

void SavePosConfigValues(Db &db, const PosConfigValues &values) {
  // Five keys in one transaction; a failure on any one stores none of them.
  Transaction transaction(db);
  SetConfigBool(db, SettingKey::QueryOnChange.name, values.queryOnChange);
  SetConfigStr(db, SettingKey::PosTopTxt.name, values.posTopTxt);
  SetConfigBool(db, SettingKey::PosFullScreen.name, values.quanPingPos);
  SetConfigBool(db, SettingKey::ZiDongSheLing.name, values.ziDongSheLing);
  SetConfigBool(db, SettingKey::ShowKuCun0.name, values.showKuCun0);
  transaction.commit();
}
