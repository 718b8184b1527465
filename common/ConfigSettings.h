#pragma once
// The settings that the settings window "系统配置" and the till's own
// settings window edit: what they show, and what "保存" stores.
//
// The settings window's road:
//   ConfigValues values = CurrentConfigValues();   // the globals LoadGlobalConfig filled
//   ... the operator edits them ...
//   SaveConfigValues(*MyDataModule, values);        // checked, then one transaction
//   the main window then reloads the globals (LoadGlobalConfig) and applies them.
//
//   "发给自己一封测试邮件":  SaveMailSettings(*MyDataModule, mail), then the test mail
//   "恢复出厂设置":          ResetConfigToFactory(*MyDataModule)
//
// The till's: CurrentPosConfigValues(), SavePosConfigValues(db, values), then
// LoadGlobalConfig.
//
// Each key is stored as the settings table has always kept it: check boxes
// as "-1"/"0", lists as their item index, the rest as text. The numbers are
// stored as text too, checked first: a number the next start could not read
// is refused, and so is the whole save.

#include <QString>

class Db;
class TMyDataModule;

// A number field that holds no number; nothing is saved.
inline const QString kConfigNotANumber = QStringLiteral("请输入数字！");
inline const QString kMailIncomplete = QStringLiteral("请完整填写邮件信息！");
inline const QString kFactoryResetQuestion = QStringLiteral("确定要恢复到出厂设置？");
inline const QString kFactoryResetDone = QStringLiteral("系统配置信息已经恢复到出厂设置！");

// The number fields, as a refusal names them.
enum class ConfigField { XiaoPiaoPianYi, XiaoPiaoShuLiang, JinZhi, TiQian, GuanLiFei, JiFen };

struct MailValues {
  QString smtp;     // "LabeledEdit_SMTP"
  QString myEmail;  // "LabeledEdit_MyEmail"
  QString mailName; // "LabeledEdit_MailName"
  QString mailPwd;  // "LabeledEdit_MailPwd", in the clear here; stored protected

  // All four are filled in (the test mail needs them).
  bool complete() const;
};

// The settings window's values, page by page. Number fields are texts as
// typed; an empty one takes its default when saved.
struct ConfigValues {
  // "小票打印设置"
  bool printOnSell = false;
  bool printOnTuiHuo = false;
  bool printOnZuGeZi = false;
  QString piaoTitle;
  QString xiaoPiaoPrinterName; // a printer, or "并口小票打印机"
  QString piaoWei;
  QString xiaoPiaoPIC;
  QString xiaoPiaoPianYi;   // empty: "50"
  QString xiaoPiaoShuLiang; // empty: "1"
  QString jinZhi;           // empty: "2"
  // "条码打印设置"
  int bianMa = 0;
  int tiaoMaMuBanIndex = 0;
  int printLeiXing = 0;
  QString tiaoMaPrinterName;
  // "界面设置"
  QString bgPic;
  QString moRenDaoGou;
  QString title;
  bool keXian = false;
  QString keXianPort;
  qint64 gridTitleFontColor = 0; // a colour as BGR
  // "网络设置"
  bool useNetQuery = false;
  bool duLiDB = false;
  QString queryPage;
  // "邮件设置"
  MailValues mail;
  // "上传内容设置"
  bool syncHuiYuan = true;
  bool syncChongZhiJiLu = true;
  bool syncJieSuanXSK = true;
  bool syncRiZhi = true;
  bool syncShangHuoCheHuo = true;
  bool syncZhangWu = true;
  // "其它设置"
  bool autoRun = false;
  QString tiQian; // empty: "3"
  bool saveLastUID = true;
  QString guanLiFei; // empty: "0"
  QString jiFen;     // empty: "1"
  QString baoBiaoPrinterName;
  int jingDu = 0; // 0 "精确到角", 1 "精确到分"
  int huiYuanYouHui = 0;
};

// The values as the globals hold them (LoadGlobalConfig, the program INI's
// SaveLastUID). A background picture or receipt logo whose file is gone
// shows as empty; the points rate is shown in the money format.
ConfigValues CurrentConfigValues();

// "保存": empty number fields take their defaults, and a field that is then
// no number (a whole one for the days, copies, offset and feed) is refused
// (Refusal(kConfigNotANumber, field, TiShi_IconError)). Then every key is
// stored in one transaction, with the autostart entry (common/AutoStart.h)
// and, without an own query server, the own server's login cleared and
// "IP" set to the public server. Once stored, the program INI's SaveLastUID
// is written and the settings that act at once take effect: UseNetQuery,
// UseDuLiDB, the money format (and the display format of money columns),
// the mail settings. A refusal, SecretKeyMissing (the mail password cannot
// be protected) or a database error stores nothing and reaches the caller;
// so does a refused autostart entry (Refusal(kAutoStartFailed)).
void SaveConfigValues(TMyDataModule &module, const ConfigValues &values);

// The mail settings stored (the password protected) and copied into the
// mail globals. One transaction; errors as above.
void SaveMailSettings(TMyDataModule &module, const MailValues &mail);

// "恢复出厂设置": every key of the settings table goes, including those other
// windows keep there (sizes, the skin, "HasClearTestData", "BackDBPath"),
// and LoadGlobalConfig writes the defaults back as it reads them, in one
// transaction; the money format follows. The autostart entry goes too. A
// database error changes nothing and reaches the caller.
void ResetConfigToFactory(TMyDataModule &module);

// ---- the till's own settings ("系统设置" of the till)

struct PosConfigValues {
  bool queryOnChange = true;
  QString posTopTxt;
  bool quanPingPos = false;
  bool ziDongSheLing = false;
  bool showKuCun0 = false;
};

PosConfigValues CurrentPosConfigValues();
// Stores the five keys in one transaction; a database error reaches the
// caller.
void SavePosConfigValues(Db &db, const PosConfigValues &values);
