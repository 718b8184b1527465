#pragma once
// "系统配置": the shop's settings on seven pages (receipts, labels, the
// screen, the online query, mail, what is uploaded, the rest), with the
// tests of the receipt printer, the customer display and the mail account,
// the label templates kept in the database, and the reset to the factory
// settings. "保存" stores everything at once (common/ConfigSettings.h) and
// closes the window with OK; the main window then reloads the settings and
// applies them. A refused number or a failed save keeps the window open.
//
// The two network check boxes act on the operator's clicks only: they open
// the connection test and the login to the shop's account
// (ui/system/NetworkSettingDialogs.h) and untick themselves when those fail.

#include "common/ConfigSettings.h"
#include "ui/common/Form_DialogTemplate.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class StandardColorBox;

class TForm_Config : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_Config(QWidget *parent = nullptr);

  // The controls as the values say, and the values the controls hold.
  void ShowValues(const ConfigValues &values);
  ConfigValues values() const;

  // ---- commands
  void BitBtn_SaveClick();          // "保存"
  void BitBtn_ResetClick();         // "恢复出厂设置"
  void CheckBox_UseNetQueryClick(); // an operator's click
  void CheckBox_DuLiDBClick();      // an operator's click
  void BitBtn_TestXiaoPiaoClick();  // "测试小票机"
  void BitBtn_TestKeXianClick();    // "测试客显"
  void BitBtn_TestMailClick();      // "发给自己一封测试邮件"
  void BitBtn_DesignTiaoMaClick();  // "设计模版"
  void BitBtn_SaveMoBanClick();     // "保存模版到数据库"
  void BitBtn_LoadMoBanClick();     // "加载数据库老模板"

  QTabWidget *PageControl;
  // "小票打印设置"
  QCheckBox *CheckBox_PrintOnSell;
  QCheckBox *CheckBox_PrintOnTuiHuo;
  QCheckBox *CheckBox_PrintOnZuGeZi;
  QLineEdit *LabeledEdit_PiaoTitle;
  QComboBox *ComboBox_XiaoPiaoPrinterName;
  QPlainTextEdit *LabeledEdit_PiaoWei;
  QLineEdit *LabeledEdit_XiaoPiaoPIC;
  QLineEdit *LabeledEdit_XiaoPiaoPianYi;
  QLineEdit *LabeledEdit_XiaoPiaoShuLiang;
  QLineEdit *LabeledEdit_JinZhi;
  // "条码打印设置"
  QComboBox *ComboBox_BianMa;
  QComboBox *ComboBox_TiaoMaMuBanIndex;
  QComboBox *ComboBox_PrintLeiXing;
  QComboBox *ComboBox_TiaoMaPrinterName;
  // "界面设置"
  QLineEdit *LabeledEdit_PIC;
  QLineEdit *LabeledEdit_MoRenDaoGou;
  QLineEdit *LabeledEdit_Title;
  QCheckBox *CheckBox_KeXian;
  QLineEdit *LabeledEdit_KeXianPort;
  StandardColorBox *ColorBox_GridTitleFontColor;
  // "网络设置"
  QCheckBox *CheckBox_UseNetQuery;
  QCheckBox *CheckBox_DuLiDB;
  QLineEdit *LabeledEdit_QueryPage;
  // "邮件设置"
  QLineEdit *LabeledEdit_SMTP;
  QLineEdit *LabeledEdit_MyEmail;
  QLineEdit *LabeledEdit_MailName;
  QLineEdit *LabeledEdit_MailPwd;
  // "上传内容设置"
  QCheckBox *CheckBox_SyncHuiYuan;
  QCheckBox *CheckBox_SyncChongZhiJiLu;
  QCheckBox *CheckBox_SyncJieSuanXSK;
  QCheckBox *CheckBox_SyncRiZhi;
  QCheckBox *CheckBox_SyncShangHuoCheHuo;
  QCheckBox *CheckBox_SyncZhangWu;
  // "其它设置"
  QCheckBox *CheckBox_AutoRun;
  QLineEdit *LabeledEdit_TiQian;
  QCheckBox *CheckBox_SaveLastUID;
  QLineEdit *LabeledEdit_GuanLiFei;
  QLineEdit *LabeledEdit_JiFen;
  QComboBox *ComboBox_BaoBiaoPrinterName;
  QComboBox *ComboBox_JingDu;
  QComboBox *ComboBox_HuiYuanYouHui;

  QPushButton *BitBtn_Save;
  QPushButton *BitBtn_Cancel;
  QPushButton *BitBtn_Reset;

protected:
  bool enterPressed(QWidget *field) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *buildXiaoPiaoPage();
  QWidget *buildTiaoMaPage();
  QWidget *buildJieMianPage();
  QWidget *buildNetPage();
  QWidget *buildMailPage();
  QWidget *buildSyncPage();
  QWidget *buildOtherPage();
  QLineEdit *addField(const char *name);
  QLineEdit *addPictureField(const char *name);
  QPushButton *addButton(const char *name, const QString &caption, void (TForm_Config::*handler)());
  QLabel *addHelpLink(const QString &text, const QString &topic);
  void pickPicture(QLineEdit *field, const QString &caption, const QString &filter);
  MailValues mailValues() const;

  // The installed printers, read once for the three printer lists.
  QStringList printers_;
};
