#include "ui/system/Form_Config.h"

#include "common/Refusal.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/SerialPorts.h"
#include "data/SettingKeys.h"
#include "data/ShopSettings.h"
#include "devices/PoleDisplay.h"
#include "devices/PrinterList.h"
#include "devices/ReceiptPrinter.h"
#include "members/TestMail.h"
#include "reports/TemplateStore.h"
#include "ui/common/CommandError.h"
#include "ui/common/DesktopOpen.h"
#include "ui/common/NamedButton.h"
#include "ui/common/NumberInput.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/reports/Form_DesignTiaoMa.h"
#include "ui/system/NetworkSettingDialogs.h"
#include "ui/system/StandardColorBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kDigits = QStringLiteral("0123456789");

// Number fields are as wide as their numbers.
constexpr int kNumberFieldWidth = 120;

template <class W> W *named(W *widget, const char *name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel *caption(QWidget *page, const char *text) { return new QLabel(QString::fromUtf8(text), page); }

// A page of captioned rows: caption, field, and what stands after the field.
struct RowsPage {
  QWidget *page;
  QGridLayout *grid;
  int rows = 0;

  RowsPage() : page(new QWidget), grid(new QGridLayout(page)) { grid->setColumnStretch(1, 1); }

  void row(const char *text, QWidget *field, QWidget *after = nullptr, Qt::Alignment captionAlignment = {}) {
    grid->addWidget(caption(page, text), rows, 0, captionAlignment);
    grid->addWidget(field, rows, 1);
    if (after)
      grid->addWidget(after, rows, 2);
    ++rows;
  }
  // A number field with its unit just after it.
  void number(const char *text, QWidget *field, const char *unit) {
    grid->addWidget(caption(page, text), rows, 0);
    auto *line = new QHBoxLayout;
    line->addWidget(field);
    line->addWidget(caption(page, unit));
    line->addStretch();
    grid->addLayout(line, rows++, 1);
  }
  void whole(QWidget *widget) { grid->addWidget(widget, rows++, 0, 1, 3); }
  void whole(QLayout *layout) { grid->addLayout(layout, rows++, 0, 1, 3); }
  QWidget *done() {
    grid->setRowStretch(rows, 1);
    return page;
  }
};

QHBoxLayout *inRow(std::initializer_list<QWidget *> widgets) {
  auto *row = new QHBoxLayout;
  for (QWidget *widget : widgets)
    row->addWidget(widget);
  row->addStretch();
  return row;
}

// The printers of a printer list, with the stored choice kept even when its
// printer is not installed now, so that saving does not lose it; then the
// list's own entries.
void showPrinters(QComboBox *box, QStringList names, const QString &chosen, const QStringList &tail = {}) {
  if (!chosen.isEmpty() && !names.contains(chosen) && !tail.contains(chosen))
    names.append(chosen);
  names += tail;
  box->clear();
  box->addItems(names);
  box->setCurrentIndex(names.indexOf(chosen));
}

void showIndex(QComboBox *box, int index) {
  box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
}

int indexOf(const QComboBox *box) { return std::max(box->currentIndex(), 0); }

} // namespace

TForm_Config::TForm_Config(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_Config"));
  setWindowTitle(QStringLiteral("系统配置"));
  setModal(true);
  printers_ = InstalledPrinterNames();

  PageControl = named(new QTabWidget(this), "PageControl1");
  const std::pair<QWidget *, const char *> pages[] = {
      {buildXiaoPiaoPage(), "小票打印设置"}, {buildTiaoMaPage(), "条码打印设置"},
      {buildJieMianPage(), "界面设置"},      {buildNetPage(), "网络设置"},
      {buildMailPage(), "邮件设置"},         {buildSyncPage(), "上传内容设置"},
      {buildOtherPage(), "其它设置"}};
  for (const auto &[page, caption] : pages)
    PageControl->addTab(page, QString::fromUtf8(caption));

  BitBtn_Reset = addButton("BitBtn_Reset", QStringLiteral("恢复出厂设置"), &TForm_Config::BitBtn_ResetClick);
  BitBtn_Save = addButton("BitBtn_Save", QStringLiteral("保存"), &TForm_Config::BitBtn_SaveClick);
  BitBtn_Cancel = NamedButton(this, QStringLiteral("BitBtn_Cancel"), QStringLiteral("取消"));
  connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  setCancelButton(BitBtn_Cancel);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn_Reset);
  buttons->addStretch();
  buttons->addWidget(BitBtn_Save);
  buttons->addWidget(BitBtn_Cancel);
  auto *outer = new QVBoxLayout(this);
  outer->addWidget(PageControl);
  outer->addLayout(buttons);

  // Clicks only: showing the values does not test the network.
  connect(CheckBox_UseNetQuery, &QCheckBox::clicked, this, &TForm_Config::CheckBox_UseNetQueryClick);
  connect(CheckBox_DuLiDB, &QCheckBox::clicked, this, &TForm_Config::CheckBox_DuLiDBClick);

  ShowValues(CurrentConfigValues());
  PageControl->setCurrentIndex(0);
  resize(640, 500);
}

QLineEdit *TForm_Config::addField(const char *name) { return named(new QLineEdit(this), name); }

// A file name chosen with "..." and emptied by a double click.
QLineEdit *TForm_Config::addPictureField(const char *name) {
  QLineEdit *field = addField(name);
  field->setReadOnly(true);
  return field;
}

QPushButton *TForm_Config::addButton(const char *name, const QString &text, void (TForm_Config::*handler)()) {
  QPushButton *button = NamedButton(this, QString::fromLatin1(name), text);
  connect(button, &QPushButton::clicked, this, handler);
  return button;
}

// A note that opens its place in the help, when the help is installed.
QLabel *TForm_Config::addHelpLink(const QString &text, const QString &topic) {
  auto *label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(topic, text.toHtmlEscaped()), this);
  label->setWordWrap(true);
  connect(label, &QLabel::linkActivated, this, [](const QString &link) {
    const QString page = AppPath + QStringLiteral("Help/") + link.section(u'#', 0, 0);
    if (!QFileInfo::exists(page))
      return;
    QUrl url = QUrl::fromLocalFile(page);
    url.setFragment(link.section(u'#', 1));
    OpenThroughDesktop(url, QStringLiteral("无法打开帮助文档。"));
  });
  return label;
}

QWidget *TForm_Config::buildXiaoPiaoPage() {
  RowsPage p;
  CheckBox_PrintOnSell = named(new QCheckBox(QStringLiteral("售货时打印打印小票")), "CheckBox_PrintOnSell");
  CheckBox_PrintOnTuiHuo =
      named(new QCheckBox(QStringLiteral("退货时打印打印小票")), "CheckBox_PrintOnTuiHuo");
  CheckBox_PrintOnZuGeZi =
      named(new QCheckBox(QStringLiteral("租格时打印打印小票")), "CheckBox_PrintOnZuGeZi");
  p.whole(inRow({CheckBox_PrintOnSell, CheckBox_PrintOnTuiHuo, CheckBox_PrintOnZuGeZi}));
  LabeledEdit_PiaoTitle = addField("LabeledEdit_PiaoTitle");
  p.row("小票标题：", LabeledEdit_PiaoTitle);
  ComboBox_XiaoPiaoPrinterName = named(new QComboBox, "ComboBox_XiaoPiaoPrinterName");
  p.row("请选择小票打印机：", ComboBox_XiaoPiaoPrinterName,
        addButton("BitBtn_TestXiaoPiao", QStringLiteral("测试小票机"),
                  &TForm_Config::BitBtn_TestXiaoPiaoClick));
  LabeledEdit_PiaoWei = named(new QPlainTextEdit, "LabeledEdit_PiaoWei");
  LabeledEdit_PiaoWei->setTabChangesFocus(true);
  LabeledEdit_PiaoWei->setFixedHeight(80);
  p.row("小票尾：", LabeledEdit_PiaoWei, nullptr, Qt::AlignTop);
  LabeledEdit_XiaoPiaoPIC = addPictureField("LabeledEdit_XiaoPiaoPIC");
  p.whole(caption(p.page, "小票图标(必须是BMP格式,而且必须安装驱动)："));
  QPushButton *logo = NamedButton(this, QStringLiteral("Button_XiaoPiaoPIC"), QStringLiteral("..."));
  connect(logo, &QPushButton::clicked, this, [this] {
    pickPicture(LabeledEdit_XiaoPiaoPIC, QStringLiteral("选择小票图标"), QStringLiteral("位图文件 (*.bmp)"));
  });
  p.row("", LabeledEdit_XiaoPiaoPIC, logo);
  LabeledEdit_XiaoPiaoPianYi = addField("LabeledEdit_XiaoPiaoPianYi");
  p.row("小票图标偏移数量：", LabeledEdit_XiaoPiaoPianYi);
  LabeledEdit_XiaoPiaoShuLiang = addField("LabeledEdit_XiaoPiaoShuLiang");
  p.row("小票打印数量：", LabeledEdit_XiaoPiaoShuLiang);
  LabeledEdit_JinZhi = addField("LabeledEdit_JinZhi");
  p.row("小票进纸数量：", LabeledEdit_JinZhi);
  for (QLineEdit *field : {LabeledEdit_XiaoPiaoPianYi, LabeledEdit_XiaoPiaoShuLiang})
    InstallNumberKeys(field, kDigits, kConfigNotANumber, TiShi_IconError);
  for (QLineEdit *field : {LabeledEdit_XiaoPiaoPianYi, LabeledEdit_XiaoPiaoShuLiang, LabeledEdit_JinZhi})
    field->setMaximumWidth(kNumberFieldWidth);
  InstallNumberKeys(LabeledEdit_JinZhi, kDigits + u'-', kConfigNotANumber, TiShi_IconError);
  return p.done();
}

QWidget *TForm_Config::buildTiaoMaPage() {
  RowsPage p;
  ComboBox_BianMa = named(new QComboBox, "ComboBox_BianMa");
  ComboBox_BianMa->addItems({QStringLiteral("按人编码"), QStringLiteral("统一编码")});
  p.row("物品编码方式：", ComboBox_BianMa);
  ComboBox_TiaoMaMuBanIndex = named(new QComboBox, "ComboBox_TiaoMaMuBanIndex");
  ComboBox_TiaoMaMuBanIndex->addItems({QStringLiteral("打印条码"), QStringLiteral("打印编号")});
  p.row(
      "条码模版：", ComboBox_TiaoMaMuBanIndex,
      addButton("BitBtn_DesignTiaoMa", QStringLiteral("设计模版"), &TForm_Config::BitBtn_DesignTiaoMaClick));
  ComboBox_PrintLeiXing = named(new QComboBox, "ComboBox_PrintLeiXing");
  ComboBox_PrintLeiXing->addItems(
      {QStringLiteral("每件物品打印一个条码"), QStringLiteral("每类物品打印一个条码")});
  p.row("打印方式：", ComboBox_PrintLeiXing);
  ComboBox_TiaoMaPrinterName = named(new QComboBox, "ComboBox_TiaoMaPrinterName");
  p.row("请选择条码打印机：", ComboBox_TiaoMaPrinterName);
  p.whole(inRow({addButton("BitBtn_SaveMoBan", QStringLiteral("保存模版到数据库"),
                           &TForm_Config::BitBtn_SaveMoBanClick),
                 addButton("BitBtn_LoadMoBan", QStringLiteral("加载数据库老模板"),
                           &TForm_Config::BitBtn_LoadMoBanClick)}));
  p.whole(addHelpLink(QStringLiteral("此处一般不用设置，要设置请参考帮助文档条码打印一节"),
                      QStringLiteral("goods.html#TForm_DaYinTiaoMa")));
  return p.done();
}

QWidget *TForm_Config::buildJieMianPage() {
  RowsPage p;
  LabeledEdit_PIC = addPictureField("LabeledEdit_PIC");
  QPushButton *picture = NamedButton(this, QStringLiteral("Button_PIC"), QStringLiteral("..."));
  connect(picture, &QPushButton::clicked, this, [this] {
    pickPicture(LabeledEdit_PIC, QStringLiteral("选择背景图片"),
                QStringLiteral("图片文件 (*.bmp *.jpg *.jpeg *.png *.gif)"));
  });
  p.row("背景图片（双击清除）：", LabeledEdit_PIC, picture);
  LabeledEdit_MoRenDaoGou = addField("LabeledEdit_MoRenDaoGou");
  p.row("默认导购人员：", LabeledEdit_MoRenDaoGou);
  LabeledEdit_Title = addField("LabeledEdit_Title");
  p.row("软件名称：", LabeledEdit_Title);
  CheckBox_KeXian = named(new QCheckBox(QStringLiteral("是否使用客显")), "CheckBox_KeXian");
  p.whole(CheckBox_KeXian);
  LabeledEdit_KeXianPort = addField("LabeledEdit_KeXianPort");
  p.row("客显端口：", LabeledEdit_KeXianPort,
        addButton("BitBtn_TestKeXian", QStringLiteral("测试客显"), &TForm_Config::BitBtn_TestKeXianClick));
  ColorBox_GridTitleFontColor = named(new StandardColorBox, "ColorBox_GridTitleFontColor");
  p.row("表格头部字体颜色：", ColorBox_GridTitleFontColor);
  return p.done();
}

QWidget *TForm_Config::buildNetPage() {
  RowsPage p;
  CheckBox_UseNetQuery =
      named(new QCheckBox(QStringLiteral("是否使用格主在线查询(公共服务器)")), "CheckBox_UseNetQuery");
  p.whole(CheckBox_UseNetQuery);
  CheckBox_DuLiDB =
      named(new QCheckBox(QStringLiteral("独立查询服务器(一般客户无需勾选)")), "CheckBox_DuLiDB");
  p.whole(CheckBox_DuLiDB);
  LabeledEdit_QueryPage = addField("LabeledEdit_QueryPage");
  p.row("网络查询首页：", LabeledEdit_QueryPage);
  p.whole(addHelpLink(QStringLiteral("具体配置细节可参考帮助文档“使用网络查询”一节"),
                      QStringLiteral("index.html#config-net")));
  return p.done();
}

QWidget *TForm_Config::buildMailPage() {
  RowsPage p;
  LabeledEdit_SMTP = addField("LabeledEdit_SMTP");
  p.row("发送邮件服务器：", LabeledEdit_SMTP);
  p.row("", caption(p.page, "例如：smtp.163.com；端口不是25时写在后面，例如：smtp.163.com:465"));
  LabeledEdit_MyEmail = addField("LabeledEdit_MyEmail");
  p.row("发件人邮箱：", LabeledEdit_MyEmail);
  p.row("", caption(p.page, "例如：shop@163.com"));
  LabeledEdit_MailName = addField("LabeledEdit_MailName");
  p.row("邮箱用户名：", LabeledEdit_MailName);
  p.row("", caption(p.page, "登录邮箱用的名字，一般就是邮箱地址，例如：shop@163.com"));
  LabeledEdit_MailPwd = addField("LabeledEdit_MailPwd");
  LabeledEdit_MailPwd->setEchoMode(QLineEdit::Password);
  p.row("邮箱密码：", LabeledEdit_MailPwd);
  p.whole(inRow({addButton("BitBtn_TestMail", QStringLiteral("发给自己一封测试邮件"),
                           &TForm_Config::BitBtn_TestMailClick)}));
  p.whole(addHelpLink(QStringLiteral("具体配置细节可参考帮助文档“邮件发送”一节"),
                      QStringLiteral("index.html#config-mail")));
  return p.done();
}

QWidget *TForm_Config::buildSyncPage() {
  RowsPage p;
  auto *note = caption(p.page, "对于必须上传的数据不需要设置，这里仅仅配置可选项，不勾选就不上传！");
  note->setWordWrap(true);
  p.whole(note);
  CheckBox_SyncHuiYuan = named(new QCheckBox(QStringLiteral("会员信息")), "CheckBox_SyncHuiYuan");
  CheckBox_SyncChongZhiJiLu =
      named(new QCheckBox(QStringLiteral("充值记录信息")), "CheckBox_SyncChongZhiJiLu");
  CheckBox_SyncJieSuanXSK = named(new QCheckBox(QStringLiteral("结算销售款")), "CheckBox_SyncJieSuanXSK");
  CheckBox_SyncRiZhi = named(new QCheckBox(QStringLiteral("日志信息")), "CheckBox_SyncRiZhi");
  CheckBox_SyncShangHuoCheHuo =
      named(new QCheckBox(QStringLiteral("上货撤货记录")), "CheckBox_SyncShangHuoCheHuo");
  CheckBox_SyncZhangWu = named(new QCheckBox(QStringLiteral("账务信息")), "CheckBox_SyncZhangWu");
  for (QCheckBox *box : {CheckBox_SyncHuiYuan, CheckBox_SyncChongZhiJiLu, CheckBox_SyncJieSuanXSK,
                         CheckBox_SyncRiZhi, CheckBox_SyncShangHuoCheHuo, CheckBox_SyncZhangWu})
    p.whole(box);
  return p.done();
}

QWidget *TForm_Config::buildOtherPage() {
  RowsPage p;
  CheckBox_AutoRun = named(new QCheckBox(QStringLiteral("开机自动运行")), "CheckBox_AutoRun");
  p.whole(CheckBox_AutoRun);
  LabeledEdit_TiQian = addField("LabeledEdit_TiQian");
  p.number("租赁到期提前提醒天数：", LabeledEdit_TiQian, "天");
  CheckBox_SaveLastUID = named(new QCheckBox(QStringLiteral("保存上次登陆用户名")), "CheckBox_SaveLastUID");
  p.whole(CheckBox_SaveLastUID);
  LabeledEdit_GuanLiFei = addField("LabeledEdit_GuanLiFei");
  p.row("管理费(元/天)：", LabeledEdit_GuanLiFei);
  LabeledEdit_JiFen = addField("LabeledEdit_JiFen");
  p.number("积分比例：", LabeledEdit_JiFen, "分/元");
  ComboBox_BaoBiaoPrinterName = named(new QComboBox, "ComboBox_BaoBiaoPrinterName");
  p.row("请选择报表打印机：", ComboBox_BaoBiaoPrinterName);
  ComboBox_JingDu = named(new QComboBox, "ComboBox_JingDu");
  ComboBox_JingDu->addItems({QStringLiteral("精确到角"), QStringLiteral("精确到分")});
  p.row("金额精度：", ComboBox_JingDu);
  ComboBox_HuiYuanYouHui = named(new QComboBox, "ComboBox_HuiYuanYouHui");
  ComboBox_HuiYuanYouHui->addItems(
      {QStringLiteral("使用会员价"), QStringLiteral("使用会员折扣"), QStringLiteral("使用商品促销折扣")});
  p.row("会员优惠方式：", ComboBox_HuiYuanYouHui);
  InstallNumberKeys(LabeledEdit_TiQian, kDigits, kConfigNotANumber, TiShi_IconError);
  for (QLineEdit *field : {LabeledEdit_GuanLiFei, LabeledEdit_JiFen})
    InstallNumberKeys(field, kDigits + QStringLiteral("-."), kConfigNotANumber, TiShi_IconError);
  for (QLineEdit *field : {LabeledEdit_TiQian, LabeledEdit_GuanLiFei, LabeledEdit_JiFen})
    field->setMaximumWidth(kNumberFieldWidth);
  return p.done();
}

// ---- values

void TForm_Config::ShowValues(const ConfigValues &v) {
  CheckBox_PrintOnSell->setChecked(v.printOnSell);
  CheckBox_PrintOnTuiHuo->setChecked(v.printOnTuiHuo);
  CheckBox_PrintOnZuGeZi->setChecked(v.printOnZuGeZi);
  LabeledEdit_PiaoTitle->setText(v.piaoTitle);
  showPrinters(ComboBox_XiaoPiaoPrinterName, printers_, v.xiaoPiaoPrinterName, {kBingKouXiaoPiaoPrinter});
  LabeledEdit_PiaoWei->setPlainText(v.piaoWei);
  LabeledEdit_XiaoPiaoPIC->setText(v.xiaoPiaoPIC);
  LabeledEdit_XiaoPiaoPianYi->setText(v.xiaoPiaoPianYi);
  LabeledEdit_XiaoPiaoShuLiang->setText(v.xiaoPiaoShuLiang);
  LabeledEdit_JinZhi->setText(v.jinZhi);

  showIndex(ComboBox_BianMa, v.bianMa);
  showIndex(ComboBox_TiaoMaMuBanIndex, v.tiaoMaMuBanIndex);
  showIndex(ComboBox_PrintLeiXing, v.printLeiXing);
  showPrinters(ComboBox_TiaoMaPrinterName, printers_, v.tiaoMaPrinterName);

  LabeledEdit_PIC->setText(v.bgPic);
  LabeledEdit_MoRenDaoGou->setText(v.moRenDaoGou);
  LabeledEdit_Title->setText(v.title);
  CheckBox_KeXian->setChecked(v.keXian);
  LabeledEdit_KeXianPort->setText(v.keXianPort);
  ColorBox_GridTitleFontColor->setColor(v.gridTitleFontColor);

  CheckBox_UseNetQuery->setChecked(v.useNetQuery);
  CheckBox_DuLiDB->setChecked(v.duLiDB);
  LabeledEdit_QueryPage->setText(v.queryPage);

  LabeledEdit_SMTP->setText(v.mail.smtp);
  LabeledEdit_MyEmail->setText(v.mail.myEmail);
  LabeledEdit_MailName->setText(v.mail.mailName);
  LabeledEdit_MailPwd->setText(v.mail.mailPwd);

  CheckBox_SyncHuiYuan->setChecked(v.syncHuiYuan);
  CheckBox_SyncChongZhiJiLu->setChecked(v.syncChongZhiJiLu);
  CheckBox_SyncJieSuanXSK->setChecked(v.syncJieSuanXSK);
  CheckBox_SyncRiZhi->setChecked(v.syncRiZhi);
  CheckBox_SyncShangHuoCheHuo->setChecked(v.syncShangHuoCheHuo);
  CheckBox_SyncZhangWu->setChecked(v.syncZhangWu);

  CheckBox_AutoRun->setChecked(v.autoRun);
  LabeledEdit_TiQian->setText(v.tiQian);
  CheckBox_SaveLastUID->setChecked(v.saveLastUID);
  LabeledEdit_GuanLiFei->setText(v.guanLiFei);
  LabeledEdit_JiFen->setText(v.jiFen);
  showPrinters(ComboBox_BaoBiaoPrinterName, printers_, v.baoBiaoPrinterName);
  showIndex(ComboBox_JingDu, v.jingDu);
  showIndex(ComboBox_HuiYuanYouHui, v.huiYuanYouHui);
}

MailValues TForm_Config::mailValues() const {
  return {LabeledEdit_SMTP->text(), LabeledEdit_MyEmail->text(), LabeledEdit_MailName->text(),
          LabeledEdit_MailPwd->text()};
}

ConfigValues TForm_Config::values() const {
  ConfigValues v;
  v.printOnSell = CheckBox_PrintOnSell->isChecked();
  v.printOnTuiHuo = CheckBox_PrintOnTuiHuo->isChecked();
  v.printOnZuGeZi = CheckBox_PrintOnZuGeZi->isChecked();
  v.piaoTitle = LabeledEdit_PiaoTitle->text();
  v.xiaoPiaoPrinterName = ComboBox_XiaoPiaoPrinterName->currentText();
  v.piaoWei = LabeledEdit_PiaoWei->toPlainText();
  v.xiaoPiaoPIC = LabeledEdit_XiaoPiaoPIC->text();
  v.xiaoPiaoPianYi = LabeledEdit_XiaoPiaoPianYi->text();
  v.xiaoPiaoShuLiang = LabeledEdit_XiaoPiaoShuLiang->text();
  v.jinZhi = LabeledEdit_JinZhi->text();
  v.bianMa = indexOf(ComboBox_BianMa);
  v.tiaoMaMuBanIndex = indexOf(ComboBox_TiaoMaMuBanIndex);
  v.printLeiXing = indexOf(ComboBox_PrintLeiXing);
  v.tiaoMaPrinterName = ComboBox_TiaoMaPrinterName->currentText();
  v.bgPic = LabeledEdit_PIC->text();
  v.moRenDaoGou = LabeledEdit_MoRenDaoGou->text();
  v.title = LabeledEdit_Title->text();
  v.keXian = CheckBox_KeXian->isChecked();
  v.keXianPort = LabeledEdit_KeXianPort->text();
  v.gridTitleFontColor = ColorBox_GridTitleFontColor->color();
  v.useNetQuery = CheckBox_UseNetQuery->isChecked();
  v.duLiDB = CheckBox_DuLiDB->isChecked();
  v.queryPage = LabeledEdit_QueryPage->text();
  v.mail = mailValues();
  v.syncHuiYuan = CheckBox_SyncHuiYuan->isChecked();
  v.syncChongZhiJiLu = CheckBox_SyncChongZhiJiLu->isChecked();
  v.syncJieSuanXSK = CheckBox_SyncJieSuanXSK->isChecked();
  v.syncRiZhi = CheckBox_SyncRiZhi->isChecked();
  v.syncShangHuoCheHuo = CheckBox_SyncShangHuoCheHuo->isChecked();
  v.syncZhangWu = CheckBox_SyncZhangWu->isChecked();
  v.autoRun = CheckBox_AutoRun->isChecked();
  v.tiQian = LabeledEdit_TiQian->text();
  v.saveLastUID = CheckBox_SaveLastUID->isChecked();
  v.guanLiFei = LabeledEdit_GuanLiFei->text();
  v.jiFen = LabeledEdit_JiFen->text();
  v.baoBiaoPrinterName = ComboBox_BaoBiaoPrinterName->currentText();
  v.jingDu = indexOf(ComboBox_JingDu);
  v.huiYuanYouHui = indexOf(ComboBox_HuiYuanYouHui);
  return v;
}

// ---- saving and the reset

void TForm_Config::BitBtn_SaveClick() {
  try {
    SaveConfigValues(*MyDataModule, values());
  } catch (const Refusal &refusal) {
    QWidget *field = nullptr;
    if (const auto named = refusal.fieldAs<ConfigField>()) {
      // In the order of ConfigField.
      QLineEdit *const fields[] = {LabeledEdit_XiaoPiaoPianYi, LabeledEdit_XiaoPiaoShuLiang,
                                   LabeledEdit_JinZhi,         LabeledEdit_TiQian,
                                   LabeledEdit_GuanLiFei,      LabeledEdit_JiFen};
      field = fields[int(*named)];
    } else {
      field = CheckBox_AutoRun; // the autostart entry
    }
    // The field's page first: a field on a hidden page takes no focus.
    for (int i = 0; i < PageControl->count(); ++i)
      if (PageControl->widget(i)->isAncestorOf(field))
        PageControl->setCurrentIndex(i);
    ShowRefusal(refusal, {{refusal.field(), field}}, RefusalSelect::Text);
    return;
  } catch (const std::exception &e) {
    ShowCommandError(e, "saving the settings:");
    return;
  }
  accept();
}

void TForm_Config::BitBtn_ResetClick() {
  if (AskTiShi(kFactoryResetQuestion, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  if (!RunCommand("resetting the settings:", [] { ResetConfigToFactory(*MyDataModule); }))
    return;
  ShowValues(CurrentConfigValues());
  ShowTiShi(kFactoryResetDone);
}

// ---- the network check boxes

void TForm_Config::CheckBox_UseNetQueryClick() {
  const bool serverChosen = RunCommand("choosing the query server:", [this] {
    if (!CheckBox_DuLiDB->isChecked())
      MyDataModule->UsePublicQueryServer();
    else if (GetConfigStr(SettingKey::Ip.name, QString()).isEmpty())
      RunNetTestDialog(this);
  });
  if (!serverChosen)
    CheckBox_UseNetQuery->setChecked(false);
  if (!CheckBox_UseNetQuery->isChecked())
    return;
  if (RunNetLoginDialog(this))
    ShowTiShi(QStringLiteral("登陆成功，点击确定按钮进行保存！"));
  else
    CheckBox_UseNetQuery->setChecked(false);
}

void TForm_Config::CheckBox_DuLiDBClick() {
  ChangeSettings([this](ShopSettings &s) { s.UseDuLiDB = CheckBox_DuLiDB->isChecked(); });
  if (!CurrentSettings()->UseDuLiDB &&
      !RunCommand("choosing the query server:", [] { MyDataModule->UsePublicQueryServer(); }))
    return;
  if (!RunNetTestDialog(this))
    CheckBox_DuLiDB->setChecked(false);
  ChangeSettings([this](ShopSettings &s) { s.UseDuLiDB = CheckBox_DuLiDB->isChecked(); });
}

// ---- the tests of the devices and the mail account

void TForm_Config::BitBtn_TestXiaoPiaoClick() {
  ChangeSettings(
      [this](ShopSettings &s) { s.XiaoPiaoPrinterName = ComboBox_XiaoPiaoPrinterName->currentText(); });
  RunCommand("testing the receipt printer:", [] { PrintXiaoPiao({QStringLiteral("小票机打印测试")}); });
}

void TForm_Config::BitBtn_TestKeXianClick() {
  ChangeSettings([this](ShopSettings &s) { s.KeXianPort = LabeledEdit_KeXianPort->text().trimmed(); });
  RunCommand("testing the customer display:", [] {
    TestKeXianPort(CurrentSettings()->KeXianPort);
    ShowKeXian(QChar(u'2'), QStringLiteral("1688.8"));
  });
}

void TForm_Config::BitBtn_TestMailClick() {
  const MailValues mail = mailValues();
  if (!mail.complete()) {
    ShowTiShi(kMailIncomplete);
    return;
  }
  try {
    SaveMailSettings(*MyDataModule, mail);
  } catch (const std::exception &e) {
    ShowCommandError(e, "saving the mail settings:");
    return;
  }
  ShowTiShi(TestMailResultText(SendTestMail(CurrentSmtpSettings(), CurrentSettings()->PiaoTitle)));
}

// ---- label templates

void TForm_Config::BitBtn_DesignTiaoMaClick() {
  DesignTiaoMa(ComboBox_TiaoMaMuBanIndex->currentIndex() == 1, this);
}

void TForm_Config::BitBtn_SaveMoBanClick() {
  try {
    SaveTemplatesToDB(MyDataModule->db());
    ShowTiShi(kTemplatesSaved);
  } catch (const std::exception &e) {
    qWarning() << "saving the templates:" << e.what();
    ShowTiShi(kTemplatesNotSaved);
  }
}

void TForm_Config::BitBtn_LoadMoBanClick() {
  try {
    LoadTemplatesFromDB(MyDataModule->db());
    ShowTiShi(kTemplatesLoaded);
  } catch (const std::exception &e) {
    qWarning() << "loading the templates:" << e.what();
    ShowTiShi(kTemplatesNotLoaded);
  }
}

// ---- picture fields

void TForm_Config::pickPicture(QLineEdit *field, const QString &title, const QString &filter) {
  const QString chosen = PickOpenFile(
      title, field->text().isEmpty() ? AppPath : QFileInfo(field->text()).absolutePath(), filter);
  if (!chosen.isEmpty())
    field->setText(chosen);
}

bool TForm_Config::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonDblClick &&
      (watched == LabeledEdit_PIC || watched == LabeledEdit_XiaoPiaoPIC)) {
    static_cast<QLineEdit *>(watched)->clear();
    return true;
  }
  return TForm_DialogTemplate::eventFilter(watched, event);
}

// The receipt's footer takes several lines: Enter breaks the line there.
bool TForm_Config::enterPressed(QWidget *field) {
  if (field != LabeledEdit_PiaoWei)
    return false;
  LabeledEdit_PiaoWei->insertPlainText(QStringLiteral("\n"));
  return true;
}
