/*
 * A modal dialog that adds goods items for an owner, edits one item, or only shows it. The static
 * Edit and Add build the dialog, set its inputs and run it; on the first show FormShow reads those
 * inputs and either proposes a number (add mode, wuPinID_ of -1) or loads the stored item. OK
 * gathers the widgets into a WuPinInput through input() and passes it to AddWuPin or UpdateWuPin;
 * a Refusal is shown on the widget that fieldOf picks, and a DbError in a message. picture_ holds
 * the picture state for the file picker, the webcam buttons and the double-click removal; it is
 * marked saved after a store and abandoned in done() and the destructor.
 */
#include "ui/goods/Form_WuPinEdit.h"

#include "common/WindowMessages.h"
#include "data/AmountCheck.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "goods/GoodsDiscounts.h"
#include "goods/GoodsNumbering.h"
#include "ui/common/Camera.h"
#include "ui/common/CommandBoard.h"
#include "ui/common/CommandError.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/goods/BaseDataBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

namespace {

Db &db() { return MyDataModule->db(); }

} // namespace

// buildLayout has to run first: the class gives the widget pointers no initial value, and every
// later step here uses them.
TForm_WuPinEdit::TForm_WuPinEdit(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_WuPinEdit"));
  setWindowTitle(QStringLiteral("物品信息"));
  setModal(true);
  buildLayout();
  setCancelButton(BitBtn_Close);
  // No promotion runs until a day is picked, and a picked day lasts to its
  // 23:59.
  DateTimePicker_ZheKouEndDt->setDateTime(PromotionPickerStart());
  // Price, quantity, cost and the four member prices start as "0" in add mode; loading an item
  // overwrites them.
  zeroFigures();
  layOutForBenefitMode(CurrentSettings()->HuiYuanYouHui);

  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_WuPinEdit::BitBtn_OKClick);
  connect(BitBtn_Close, &QPushButton::clicked, this, &TForm_WuPinEdit::reject);
  connect(BitBtn_TiaoMa, &QPushButton::clicked, this, &TForm_WuPinEdit::BitBtn_TiaoMaClick);
  connect(SpeedButton_LeiBie, &QPushButton::clicked, this, &TForm_WuPinEdit::SpeedButton_LeiBieClick);
  connect(BitBtn_Find, &QPushButton::clicked, this, &TForm_WuPinEdit::BitBtn_FindClick);
  connect(BitBtn_ZhuaPai, &QPushButton::clicked, this, &TForm_WuPinEdit::BitBtn_ZhuaPaiClick);
  // The member prices follow what the operator types, never what loading
  // sets: an item's stored member prices are shown as they are.
  connect(LabeledEdit_LingShouJia, &QLineEdit::textEdited, this, &TForm_WuPinEdit::deriveMemberPrices);
  connect(LabeledEdit_ZheKou, &QLineEdit::textEdited, this, &TForm_WuPinEdit::deriveMemberPrices);
  // QLineEdit and QLabel have no double-click signal, so double-clicks on these three widgets
  // reach eventFilter instead.
  for (QWidget *watched : std::initializer_list<QWidget *>{LabeledEdit_BianHao, LabeledEdit_Pic, Image_PIC})
    watched->installEventFilter(this);
}

// StopCapture and abandon also run in done(); here they cover a dialog that is destroyed without
// ever going through done().
TForm_WuPinEdit::~TForm_WuPinEdit() {
  StopCapture();
  picture_.abandon();
}

// Only updateWuPin calls accept(), so Accepted from exec means that an edit was stored.
int TForm_WuPinEdit::Edit(qint64 id, bool showOnly, QWidget *parent) {
  TForm_WuPinEdit editor(parent);
  editor.setWuPinID(id);
  editor.setShowOnly(showOnly);
  return editor.exec();
}

// Add mode never accepts: each stored item clears the form and the dialog stays open, so exec's
// result says nothing here.
void TForm_WuPinEdit::Add(const WuPinOwner &owner, const QString &geZi, QWidget *parent) {
  TForm_WuPinEdit editor(parent);
  editor.setOwner(owner);
  editor.setGeZi(geZi);
  editor.exec();
}

// shown_ limits FormShow to the first show; a dialog shown again, for example after being
// minimized, keeps what the operator typed.
void TForm_WuPinEdit::showEvent(QShowEvent *event) {
  TForm_DialogTemplate::showEvent(event);
  if (shown_)
    return;
  shown_ = true;
  FormShow();
}

// The inputs from the setters are read here and not in the constructor, which is why they must be
// set before exec. If a DbError stops this, the form opens only partly filled.
void TForm_WuPinEdit::FormShow() {
  BitBtn_OK->setVisible(!showOnly_);
  try {
    // These level discounts feed deriveMemberPrices; until this call they stay at the class
    // defaults.
    levelZheKou_ = MemberLevelZheKou(db());
    if (wuPinID_ == -1) {
      picture_.reset({});
      fillLists();
      proposeNumber();
      // findText gives -1 when the owner does not rent the cubby, so the box is left with nothing
      // chosen.
      ComboBox_GeZi->setCurrentIndex(ComboBox_GeZi->findText(geZi_));
    } else {
      // In edit and show modes the quantity can be read but not typed.
      LabeledEdit_ShuLiang->setReadOnly(true);
      loadWuPin();
    }
  } catch (const DbError &e) {
    ShowCommandError(e, "opening the goods editor:");
  }
  LabeledEdit_Name->setFocus();
}

void TForm_WuPinEdit::fillLists() {
  ComboBox_GeZi->clear();
  // The cubbies depend on owner_, which is why loadWuPin settles the owner before it calls this.
  ComboBox_GeZi->addItems(OwnerGeZiList(db(), owner_.pwd, Now()));
  ComboBox_GeZi->setCurrentIndex(-1);
  FillBaseDataBox(ComboBox_LeiBie, BaseDataTable::LeiBie, -1);
}

void TForm_WuPinEdit::loadWuPin() {
  // When no record is found, the lists are filled for the opener's owner, the picture is set to
  // none, and the fields keep their zeros.
  const std::optional<WuPinRecord> record = LoadWuPin(db(), wuPinID_);
  // An opener that names no owner edits the item for its own.
  if (record && owner_.pwd.isEmpty())
    owner_ = record->owner;
  fillLists();
  picture_.reset(record ? record->input.pic : QString());
  if (!record)
    return;
  fill(record->input);
  loadedNum_ = record->input.wuPinNum;
}

void TForm_WuPinEdit::fill(const WuPinInput &in) {
  LabeledEdit_Name->setText(in.wuPin);
  ComboBox_GeZi->setCurrentIndex(ComboBox_GeZi->findText(in.geZi));
  // A leiBieID of -1 means no category; findData also gives -1 when the stored category is no
  // longer in the box.
  ComboBox_LeiBie->setCurrentIndex(in.leiBieID == -1 ? -1 : ComboBox_LeiBie->findData(in.leiBieID));
  LabeledEdit_LingShouJia->setText(in.danJia);
  LabeledEdit_ShuLiang->setText(in.shuLiang);
  LabeledEdit_BianHao->setText(in.wuPinNum);
  for (int n = 0; n < 4; ++n)
    LabeledEdit_DanJiaN[n]->setText(in.danJiaN[n]);
  LabeledEdit_ChengBenJia->setText(in.chengBenJia);
  showPicture();
  Memo_BeiZhu->setPlainText(in.beiZhu);
  LabeledEdit_ZheKou->setText(in.cxZheKou);
  // An invalid end time leaves the picker at the promotion start that the constructor set.
  if (in.cxEndDt.isValid())
    DateTimePicker_ZheKouEndDt->setDateTime(in.cxEndDt);
  CheckBox_UseHuiYuanZheKou->setChecked(in.useHuiYuanZheKou);
}

WuPinInput TForm_WuPinEdit::input() const {
  WuPinInput in;
  in.wuPin = LabeledEdit_Name->text();
  in.wuPinNum = LabeledEdit_BianHao->text();
  in.geZi = ComboBox_GeZi->currentIndex() >= 0 ? ComboBox_GeZi->currentText() : QString();
  in.leiBieID = ChosenBaseDataId(ComboBox_LeiBie);
  in.leiBie = ComboBox_LeiBie->currentIndex() >= 0 ? ComboBox_LeiBie->currentText() : QString();
  in.shuLiang = LabeledEdit_ShuLiang->text();
  in.chengBenJia = LabeledEdit_ChengBenJia->text();
  in.danJia = LabeledEdit_LingShouJia->text();
  for (int n = 0; n < 4; ++n)
    in.danJiaN[n] = LabeledEdit_DanJiaN[n]->text();
  in.cxZheKou = LabeledEdit_ZheKou->text();
  // isHidden rather than isVisible: it reports only an explicit hide, so the answer follows the
  // benefit layout even while the dialog itself is not visible.
  in.cxZheKouShown = !LabeledEdit_ZheKou->isHidden();
  in.cxEndDt = DateTimePicker_ZheKouEndDt->dateTime();
  in.useHuiYuanZheKou = CheckBox_UseHuiYuanZheKou->isChecked();
  in.pic = picture_.name();
  in.beiZhu = Memo_BeiZhu->toPlainText();
  return in;
}

// Turns the field named by a refusal into the widget that should take the focus. None, and any
// value not listed, gives null.
QWidget *TForm_WuPinEdit::fieldOf(WuPinField field) const {
  switch (field) {
  case WuPinField::Name:
    return LabeledEdit_Name;
  case WuPinField::Num:
    return LabeledEdit_BianHao;
  case WuPinField::ShuLiang:
    return LabeledEdit_ShuLiang;
  case WuPinField::ChengBenJia:
    return LabeledEdit_ChengBenJia;
  case WuPinField::DanJia:
    return LabeledEdit_LingShouJia;
  case WuPinField::DanJia1:
  case WuPinField::DanJia2:
  case WuPinField::DanJia3:
  case WuPinField::DanJia4:
    // This relies on DanJia1 to DanJia4 being consecutive in the enum: DanJia3 minus DanJia1 is 2,
    // the third member-price edit.
    return LabeledEdit_DanJiaN[int(field) - int(WuPinField::DanJia1)];
  case WuPinField::ZheKou:
    return LabeledEdit_ZheKou;
  case WuPinField::BeiZhu:
    return Memo_BeiZhu;
  case WuPinField::None:
    break;
  }
  return nullptr;
}

void TForm_WuPinEdit::refuse(const Refusal &refusal) {
  if (refusal.kind() == Refusal::Kind::ProposeNumber)
    proposeNumber();
  ShowRefusal(refusal, {{refusal.field(), fieldOf(refusal.fieldAs<WuPinField>().value_or(WuPinField::None))}},
              RefusalSelect::Text);
}

void TForm_WuPinEdit::proposeNumber() {
  // proposedNum_ is passed to AddWuPin along with the typed number, so the store step can tell
  // whether the proposal was kept.
  proposedNum_ = GetNewWuPinNum(db(), CurrentSettings()->BianMaMode, owner_.name, owner_.id);
  LabeledEdit_BianHao->setText(proposedNum_);
}

void TForm_WuPinEdit::deriveMemberPrices() {
  // A retail price that is not a valid amount within kGoodsPriceRange leaves the member prices as
  // they are.
  const std::optional<double> danJia = CheckedAmount(LabeledEdit_LingShouJia->text(), kGoodsPriceRange);
  if (!danJia)
    return;
  const std::array<double, 4> prices = DerivedMemberPrices(levelZheKou_, *danJia);
  for (int n = 0; n < 4; ++n)
    LabeledEdit_DanJiaN[n]->setText(FormatMoney(prices[n]));
}

void TForm_WuPinEdit::BitBtn_OKClick() {
  const WuPinInput in = input();
  try {
    wuPinID_ == -1 ? addWuPin(in) : updateWuPin(in);
  } catch (const Refusal &r) {
    refuse(r);
  } catch (const DbError &e) {
    // Rolled back; the dialog keeps the operator's input for another try.
    ShowCommandError(e, "storing a goods item:");
  }
}

void TForm_WuPinEdit::addWuPin(const WuPinInput &in) {
  // After the store, the picture is marked saved and open windows are told the data changed. The
  // form is then cleared with a new number for the next item.
  AddWuPin(db(), owner_, in, proposedNum_, CurrentSettings()->BianMaMode, CurrentSession().userName, Now());
  picture_.saved();
  PostToMainWindow(WM_DATACHANGED);
  ShowTiShi(kWuPinAdded);
  ClearWuPinForm();
  LabeledEdit_Name->setFocus();
}

void TForm_WuPinEdit::updateWuPin(const WuPinInput &in) {
  // Any count other than 1 leaves the dialog open with no message, and the picture is not marked
  // saved.
  if (UpdateWuPin(db(), wuPinID_, owner_, in, CurrentSession().userName, Now()) != 1)
    return;
  picture_.saved();
  PostToMainWindow(WM_DATACHANGED);
  ShowTiShi(kWuPinUpdated);
  ClearWuPinForm();
  accept();
}

void TForm_WuPinEdit::zeroFigures() {
  for (QLineEdit *field : {LabeledEdit_LingShouJia, LabeledEdit_ShuLiang, LabeledEdit_ChengBenJia})
    field->setText(QStringLiteral("0"));
  for (QLineEdit *field : LabeledEdit_DanJiaN)
    field->setText(QStringLiteral("0"));
}

// The cubby, category, promotion fields and member-discount checkbox keep their values for the
// next item. A failure to draw a number is reported, but the clearing goes on.
void TForm_WuPinEdit::ClearWuPinForm() {
  picture_.reset({});
  for (QLineEdit *field : {LabeledEdit_Name, LabeledEdit_Pic})
    field->clear();
  Image_PIC->clear();
  Memo_BeiZhu->clear();
  zeroFigures();
  try {
    proposeNumber();
  } catch (const DbError &e) {
    ShowCommandError(e, "drawing a goods number:");
  }
  StopCapture();
  setCaptureState(0, QStringLiteral("开始抓拍"));
}

void TForm_WuPinEdit::LabeledEdit_BianHaoDblClick() {
  try {
    SkipWuPinNum(db(), CurrentSettings()->BianMaMode, owner_.id);
    proposeNumber();
  } catch (const DbError &e) {
    ShowCommandError(e, "drawing a goods number:");
  }
}

void TForm_WuPinEdit::SpeedButton_LeiBieClick() {
  // The category box is refilled after the base-data window closes, so categories added there can
  // be chosen.
  Board().openBaseData(int(BaseDataTable::LeiBie), this);
  FillBaseDataBox(ComboBox_LeiBie, BaseDataTable::LeiBie, -1);
}

void TForm_WuPinEdit::BitBtn_TiaoMaClick() {
  try {
    // Labels are queued from the current, unsaved input; a refusal points at a field just as it
    // does when saving.
    QueueWuPinTiaoMa(db(), input());
    ShowTiShi(kTiaoMaQueued);
  } catch (const Refusal &r) {
    refuse(r);
  } catch (const DbError &e) {
    ShowCommandError(e, "queueing labels:");
  }
}

// ------------------------------------------------------------------ picture

void TForm_WuPinEdit::showPicture() {
  LabeledEdit_Pic->setText(picture_.name());
  const QString path = picture_.path();
  if (path.isEmpty() || !QFileInfo::exists(path))
    Image_PIC->clear();
  else
    Image_PIC->setPixmap(QPixmap(path));
}

// The tag property holds the capture state: 0 means no live picture, and 1 means the camera is
// running and the next press takes the shot.
void TForm_WuPinEdit::setCaptureState(int state, const QString &caption) {
  BitBtn_ZhuaPai->setProperty("tag", state);
  BitBtn_ZhuaPai->setText(caption);
}

void TForm_WuPinEdit::BitBtn_FindClick() {
  const QString file = PickOpenFile(QStringLiteral("选择图片"), QString(),
                                    QStringLiteral("图片文件 (*.bmp *.jpg *.jpeg *.png *.gif)"));
  if (file.isEmpty())
    return;
  if (!picture_.adoptFile(file, Now())) {
    ShowTiShiIcon(QStringLiteral("图片复制失败！"), TiShi_IconError);
    return;
  }
  showPicture();
}

void TForm_WuPinEdit::BitBtn_ZhuaPaiClick() {
  // The first press starts the live picture in the image's place and drops the current picture; a
  // failed start changes nothing.
  if (BitBtn_ZhuaPai->property("tag").toInt() == 0) {
    if (!StartCapture(Image_PIC->geometry(), Panel_Pic))
      return;
    picture_.remove();
    showPicture();
    setCaptureState(1, QStringLiteral("抓拍"));
    return;
  }
  // A shot is refused while the name is blank; the camera keeps running.
  if (LabeledEdit_Name->text().trimmed().isEmpty()) {
    ShowTiShi(QStringLiteral("请先输入物品名称！"));
    return;
  }
  // Without a frame the live picture goes on, so the operator can try again.
  if (!picture_.adoptShot(SaveCaptureBmp, Now()))
    return;
  StopCapture();
  showPicture();
  setCaptureState(0, QStringLiteral("重新抓拍"));
}

void TForm_WuPinEdit::LabeledEdit_PicDblClick() {
  picture_.remove();
  showPicture();
}

bool TForm_WuPinEdit::eventFilter(QObject *watched, QEvent *event) {
  // The watched double-clicks are consumed; a double-click on the image opens the picture in the
  // system's viewer only when the file exists.
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == LabeledEdit_BianHao) {
      LabeledEdit_BianHaoDblClick();
      return true;
    }
    if (watched == LabeledEdit_Pic) {
      LabeledEdit_PicDblClick();
      return true;
    }
    if (watched == Image_PIC && QFileInfo::exists(picture_.path())) {
      QDesktopServices::openUrl(QUrl::fromLocalFile(picture_.path()));
      return true;
    }
  }
  return TForm_DialogTemplate::eventFilter(watched, event);
}

// done() runs for OK and Close alike, so the camera is stopped and the picture abandoned on every
// way out.
void TForm_WuPinEdit::done(int result) {
  StopCapture();
  picture_.abandon();
  TForm_DialogTemplate::done(result);
}
