// The goods editor's fields and their layout by the member benefit mode.
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "ui/common/DatePickers.h"
#include "ui/common/NumberInput.h"
#include "ui/goods/Form_WuPinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The characters the number fields let through; the set holds no minus sign.
const QString kNumberChars = QStringLiteral("0123456789.");

// Sets the object name and returns the same pointer with its own type, so creating, naming and
// assigning fit in one expression.
template <typename W> W *named(W *widget, const QString &name) {
  widget->setObjectName(name);
  return widget;
}

// A named line edit whose keys are limited to kNumberChars, with "请输入数字" and the error icon passed
// as its prompt.
QLineEdit *numberField(const QString &name, QWidget *parent) {
  auto *edit = named(new QLineEdit(parent), name);
  InstallNumberKeys(edit, kNumberChars, QStringLiteral("请输入数字"), TiShi_IconError);
  return edit;
}

// A caption and its field side by side in a grid row, from column column.
void addRow(QGridLayout *grid, int row, int column, const QString &caption, QWidget *field) {
  auto *label = new QLabel(caption);
  // The buddy ties the caption to its field. Captions sit right-aligned in the even column, with
  // fields in the column after.
  label->setBuddy(field);
  grid->addWidget(label, row, column, Qt::AlignRight);
  grid->addWidget(field, row, column + 1);
}

} // namespace

void TForm_WuPinEdit::buildLayout() {
  BitBtn_TiaoMa = named(new QPushButton(QStringLiteral("添加到打印列表"), this), "BitBtn_TiaoMa");
  BitBtn_OK = named(new QPushButton(QStringLiteral("确定"), this), "BitBtn_OK");
  BitBtn_Close = named(new QPushButton(QStringLiteral("关闭"), this), "BitBtn_Close");
  // Without autoDefault, none of these buttons becomes the default button when it takes the focus.
  for (QPushButton *button : {BitBtn_TiaoMa, BitBtn_OK, BitBtn_Close})
    button->setAutoDefault(false);

  auto *main = new QHBoxLayout;
  main->addWidget(buildFields(), 1);
  // The picture panel keeps its natural width (stretch 0) and sits at the top, while the fields
  // take any spare width.
  main->addWidget(buildPicturePanel(), 0, Qt::AlignTop);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn_TiaoMa);
  buttons->addStretch();
  buttons->addWidget(BitBtn_OK);
  buttons->addWidget(BitBtn_Close);
  // Enter walks the fields and ends on "确定"; the picture's buttons come
  // after it, so a fast Enter never opens a file dialog or the camera.
  setTabOrder(Memo_BeiZhu, BitBtn_OK);
  setTabOrder(BitBtn_OK, BitBtn_Close);
  setTabOrder(BitBtn_Close, BitBtn_TiaoMa);
  setTabOrder(BitBtn_TiaoMa, BitBtn_Find);
  setTabOrder(BitBtn_Find, BitBtn_ZhuaPai);

  auto *outer = new QVBoxLayout(this);
  // SetFixedSize pins the dialog to its layout's size hint. The user cannot resize it, and it
  // grows or shrinks as layOutForBenefitMode shows or hides rows.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(main);
  outer->addLayout(buttons);
}

QWidget *TForm_WuPinEdit::buildFields() {
  auto *panel = named(new QWidget(this), "Panel_Main");
  LabeledEdit_Name = named(new QLineEdit(panel), "LabeledEdit_Name");
  LabeledEdit_BianHao = named(new QLineEdit(panel), "LabeledEdit_BianHao");
  LabeledEdit_BianHao->setToolTip(QStringLiteral("双击获得新编码"));
  ComboBox_GeZi = named(new QComboBox(panel), "ComboBox_GeZi");
  ComboBox_LeiBie = named(new QComboBox(panel), "ComboBox_LeiBie");
  SpeedButton_LeiBie = named(new QPushButton(QStringLiteral("添加物品类别"), panel), "SpeedButton_LeiBie");
  SpeedButton_LeiBie->setAutoDefault(false);
  // NoFocus keeps the add-category button out of the Tab and Enter walk, so only the mouse reaches
  // it.
  SpeedButton_LeiBie->setFocusPolicy(Qt::NoFocus);
  LabeledEdit_LingShouJia = numberField("LabeledEdit_LingShouJia", panel);
  LabeledEdit_ChengBenJia = numberField("LabeledEdit_ChengBenJia", panel);
  LabeledEdit_ShuLiang = numberField("LabeledEdit_ShuLiang", panel);
  Memo_BeiZhu = named(new QPlainTextEdit(panel), "Memo_BeiZhu");
  // Tab leaves the memo instead of inserting a tab character, so the tab chain can go on to 确定.
  Memo_BeiZhu->setTabChangesFocus(true);
  Memo_BeiZhu->setFixedHeight(56);
  // One minimum width for the fields of columns 1 and 3, so the two field columns start out even.
  for (QWidget *field : std::initializer_list<QWidget *>{LabeledEdit_Name, LabeledEdit_BianHao, ComboBox_GeZi,
                                                         ComboBox_LeiBie, LabeledEdit_LingShouJia})
    field->setMinimumWidth(170);

  auto *grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  addRow(grid, 0, 0, QStringLiteral("名称："), LabeledEdit_Name);
  addRow(grid, 0, 2, QStringLiteral("编码/条码："), LabeledEdit_BianHao);
  addRow(grid, 1, 0, QStringLiteral("所放格子："), ComboBox_GeZi);
  auto *leiBie = new QHBoxLayout;
  leiBie->addWidget(ComboBox_LeiBie, 1);
  leiBie->addWidget(SpeedButton_LeiBie);
  // The category cell nests the combo and its add button in one layout, so its caption is added by
  // hand instead of through addRow.
  grid->addWidget(new QLabel(QStringLiteral("类别：")), 1, 2, Qt::AlignRight);
  grid->addLayout(leiBie, 1, 3);
  addRow(grid, 2, 0, QStringLiteral("零售价："), LabeledEdit_LingShouJia);
  addRow(grid, 2, 2, QStringLiteral("成本价："), LabeledEdit_ChengBenJia);
  addRow(grid, 3, 0, QStringLiteral("数量："), LabeledEdit_ShuLiang);

  // Member price levels, captioned with the levels' names.
  const auto settings = CurrentSettings();
  // The four price-level captions come from the shop settings as they stand when the form is
  // built.
  const QString names[] = {settings->DanJia1Name, settings->DanJia2Name, settings->DanJia3Name,
                           settings->DanJia4Name};
  for (int n = 0; n < 4; ++n) {
    LabeledEdit_DanJiaN[n] = numberField(QStringLiteral("LabeledEdit_DanJia%1").arg(n + 1), panel);
    Label_DanJiaN[n] = new QLabel(names[n] + QStringLiteral("："), panel);
    Label_DanJiaN[n]->setBuddy(LabeledEdit_DanJiaN[n]);
    // Two levels per row from row 4: n=0 goes to row 4, columns 0–1; n=1 to row 4, columns 2–3;
    // n=2 to row 5, columns 0–1; n=3 to row 5, columns 2–3.
    grid->addWidget(Label_DanJiaN[n], 4 + n / 2, (n % 2) * 2, Qt::AlignRight);
    grid->addWidget(LabeledEdit_DanJiaN[n], 4 + n / 2, (n % 2) * 2 + 1);
  }

  CheckBox_UseHuiYuanZheKou =
      named(new QCheckBox(QStringLiteral("参与会员折扣（使用会员折扣才有效）"), panel),
            "CheckBox_UseHuiYuanZheKou");
  // Spans columns 1 to 3 of row 6, under the price levels.
  grid->addWidget(CheckBox_UseHuiYuanZheKou, 6, 1, 1, 3);

  // The promotion: its end is a day, lasting to 23:59 of it.
  LabeledEdit_ZheKou = numberField("LabeledEdit_ZheKou", panel);
  DateTimePicker_ZheKouEndDt = named(new QDateTimeEdit(panel), "DateTimePicker_ZheKouEndDt");
  SetUpPicker(DateTimePicker_ZheKouEndDt, PickerShows::Day);
  Label_ZheKou = new QLabel(QStringLiteral("促销折扣："), panel);
  Label_ZheKouEndDt = new QLabel(QStringLiteral("促销结束时间："), panel);
  grid->addWidget(Label_ZheKou, 7, 0, Qt::AlignRight);
  grid->addWidget(LabeledEdit_ZheKou, 7, 1);
  grid->addWidget(Label_ZheKouEndDt, 7, 2, Qt::AlignRight);
  grid->addWidget(DateTimePicker_ZheKouEndDt, 7, 3);

  grid->addWidget(new QLabel(QStringLiteral("备注：")), 8, 0, Qt::AlignRight | Qt::AlignTop);
  grid->addWidget(Memo_BeiZhu, 8, 1, 1, 3);
  // The field columns 1 and 3 share spare width equally, while the caption columns 0 and 2 stay at
  // label width.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  return panel;
}

QGroupBox *TForm_WuPinEdit::buildPicturePanel() {
  Panel_Pic = named(new QGroupBox(QStringLiteral("照片"), this), "Panel_Pic");
  Image_PIC = named(new QLabel(Panel_Pic), "Image_PIC");
  // A fixed 180×150 frame with scaled contents, so any picture is stretched to that box whatever
  // its aspect ratio.
  Image_PIC->setFixedSize(180, 150);
  Image_PIC->setScaledContents(true);
  Image_PIC->setFrameShape(QFrame::StyledPanel);
  Image_PIC->setToolTip(QStringLiteral("双击打开图片"));
  LabeledEdit_Pic = named(new QLineEdit(Panel_Pic), "LabeledEdit_Pic");
  LabeledEdit_Pic->setReadOnly(true);
  // Read-only and never focused, so Tab passes over the path. Its tooltip offers a double click to
  // remove the picture.
  LabeledEdit_Pic->setFocusPolicy(Qt::NoFocus);
  LabeledEdit_Pic->setToolTip(QStringLiteral("双击删除图片"));
  BitBtn_Find = named(new QPushButton(QStringLiteral("选择图片"), Panel_Pic), "BitBtn_Find");
  BitBtn_ZhuaPai = named(new QPushButton(QStringLiteral("开始抓拍"), Panel_Pic), "BitBtn_ZhuaPai");
  for (QPushButton *button : {BitBtn_Find, BitBtn_ZhuaPai})
    button->setAutoDefault(false);

  auto *picField = new QHBoxLayout;
  picField->addWidget(new QLabel(QStringLiteral("图片："), Panel_Pic));
  picField->addWidget(LabeledEdit_Pic, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn_Find);
  buttons->addWidget(BitBtn_ZhuaPai);
  auto *column = new QVBoxLayout(Panel_Pic);
  column->addWidget(Image_PIC, 0, Qt::AlignHCenter);
  column->addLayout(picField);
  column->addLayout(buttons);
  return Panel_Pic;
}

// Mode 0 shows the four price levels, mode 1 the member-discount box, and mode 2 the promotion
// discount and its end date. Any other value hides all three groups.
void TForm_WuPinEdit::layOutForBenefitMode(int mode) {
  // Hidden fields keep their values and are stored all the same.
  for (int n = 0; n < 4; ++n) {
    Label_DanJiaN[n]->setVisible(mode == 0);
    LabeledEdit_DanJiaN[n]->setVisible(mode == 0);
  }
  CheckBox_UseHuiYuanZheKou->setVisible(mode == 1);
  // Checked exactly when shown: mode 1 ticks it and every other mode clears it.
  CheckBox_UseHuiYuanZheKou->setChecked(mode == 1);
  for (QWidget *w : std::initializer_list<QWidget *>{Label_ZheKou, LabeledEdit_ZheKou, Label_ZheKouEndDt,
                                                     DateTimePicker_ZheKouEndDt})
    w->setVisible(mode == 2);
  // Each call resets the promotion discount to 10, whatever was typed before and whether or not
  // its field is visible.
  LabeledEdit_ZheKou->setText(QStringLiteral("10"));
}
