/*
 * A modal owner dialog whose mode follows its constructor arguments: an empty owner key means
 * adding, showOnly means viewing, and anything else means editing a stored owner. OK runs the form
 * through input() and CheckKeHuInput before addOwner or updateOwner touches the database. Adding
 * keeps the dialog open, may start renting for the new owner and then clears the form with a fresh
 * key; updating posts WM_DATACHANGED and accepts. The photo state in photo_ and capturing_ is
 * shared by the capture and file buttons, clearForNext and done, and done stops the camera and
 * calls photo_.abandon() on every way out.
 */
#include "ui/cubbies/Form_KeHuEdit.h"

#include "ui/common/DesktopOpen.h"
#include "common/WindowMessages.h"
#include "cubbies/OwnerRoutines.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/Camera.h"
#include "ui/common/CommandError.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/cubbies/Form_ZuGeZi.h"

#include <QDebug>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The capture button's idle caption, used by the layout and again by clearForNext, so a cleared
// form shows the same caption as a new one.
const QString kStartCapture = QStringLiteral("开始抓拍");

} // namespace

TForm_KeHuEdit::TForm_KeHuEdit(const QString &ownerPwd, bool showOnly, QWidget *parent)
    : TForm_DialogTemplate(parent), ownerPwd_(ownerPwd), showOnly_(showOnly) {
  setObjectName(QStringLiteral("Form_KeHuEdit"));
  setWindowTitle(QStringLiteral("客户信息"));
  setModal(true);
  buildLayout();
  setCancelButton(BitBtn_Close);
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_KeHuEdit::BitBtn_OKClick);
  connect(BitBtn_Close, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn_ZhuaPai, &QPushButton::clicked, this, &TForm_KeHuEdit::BitBtn_ZhuaPaiClick);
  connect(BitBtn_PicFile, &QPushButton::clicked, this, &TForm_KeHuEdit::BitBtn_PicFileClick);
  connect(LabeledEdit_QQ, &QLineEdit::editingFinished, this, &TForm_KeHuEdit::fillMailFromQQ);

  // Show mode only hides the buttons; BitBtn_OKClick also checks showOnly_, so calling that public
  // slot directly still saves nothing.
  if (showOnly_) {
    BitBtn_OK->hide();
    BitBtn_ZhuaPai->hide();
    BitBtn_PicFile->hide();
  }
  // In add mode the key is drawn from the database at once and shown read-only, and addOwner later
  // stores exactly this field's text; edit and show modes fill every field from the stored owner
  // instead.
  if (addMode())
    LabeledEdit_Pwd->setText(NewGeZhuPwd(MyDataModule->db()));
  else
    loadOwner();
  LabeledEdit_Name->setFocus();
}

void TForm_KeHuEdit::buildLayout() {
  auto named = [this](auto *widget, const char *name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
  };
  Panel_KeHuInfo = named(new QGroupBox(this), "Panel_KeHuInfo");
  LabeledEdit_Name = named(new QLineEdit(Panel_KeHuInfo), "LabeledEdit_Name");
  RadioButton_Nan = named(new QRadioButton(QStringLiteral("男"), Panel_KeHuInfo), "RadioButton_Nan");
  RadioButton_Nv = named(new QRadioButton(QStringLiteral("女"), Panel_KeHuInfo), "RadioButton_Nv");
  RadioButton_Nan->setChecked(true);
  LabeledEdit_Pwd = named(new QLineEdit(Panel_KeHuInfo), "LabeledEdit_Pwd");
  LabeledEdit_Pwd->setReadOnly(true);
  LabeledEdit_ShenFenZheng = named(new QLineEdit(Panel_KeHuInfo), "LabeledEdit_ShenFenZheng");
  LabeledEdit_Phone = named(new QLineEdit(Panel_KeHuInfo), "LabeledEdit_Phone");
  LabeledEdit_QQ = named(new QLineEdit(Panel_KeHuInfo), "LabeledEdit_QQ");
  LabeledEdit_MSN = named(new QLineEdit(Panel_KeHuInfo), "LabeledEdit_MSN");
  LabeledEdit_EMail = named(new QLineEdit(Panel_KeHuInfo), "LabeledEdit_EMail");
  Memo_BeiZhu = named(new QPlainTextEdit(Panel_KeHuInfo), "Memo_BeiZhu");
  Memo_BeiZhu->setTabChangesFocus(true);
  Memo_BeiZhu->setFixedHeight(60);

  Panel_Pic = named(new QGroupBox(QStringLiteral("照片"), Panel_KeHuInfo), "Panel_Pic");
  Image_keHu = named(new QLabel(Panel_Pic), "Image_keHu");
  Image_keHu->setScaledContents(true);
  Image_keHu->setMinimumSize(150, 180);
  Image_keHu->setFrameShape(QFrame::StyledPanel);
  BitBtn_ZhuaPai = named(new QPushButton(kStartCapture, Panel_Pic), "BitBtn_ZhuaPai");
  BitBtn_PicFile = named(new QPushButton(QStringLiteral("选择照片"), Panel_Pic), "BitBtn_PicFile");
  auto *picLayout = new QVBoxLayout(Panel_Pic);
  picLayout->addWidget(Image_keHu, 1);
  auto *picButtons = new QHBoxLayout;
  picButtons->addWidget(BitBtn_ZhuaPai);
  picButtons->addWidget(BitBtn_PicFile);
  picLayout->addLayout(picButtons);

  auto *nameLabel = new QLabel(QStringLiteral("格主姓名："), Panel_KeHuInfo);
  nameLabel->setStyleSheet(QStringLiteral("color: red;"));
  auto *sex = new QHBoxLayout;
  sex->addWidget(RadioButton_Nan);
  sex->addWidget(RadioButton_Nv);
  sex->addStretch();
  auto *fields = new QFormLayout;
  fields->addRow(nameLabel, LabeledEdit_Name);
  fields->addRow(QString(), sex);
  fields->addRow(QStringLiteral("查询密码："), LabeledEdit_Pwd);
  fields->addRow(QStringLiteral("身份证号："), LabeledEdit_ShenFenZheng);
  fields->addRow(QStringLiteral("电话/手机："), LabeledEdit_Phone);
  fields->addRow(QStringLiteral("QQ："), LabeledEdit_QQ);
  fields->addRow(QStringLiteral("MSN："), LabeledEdit_MSN);
  fields->addRow(QStringLiteral("电子邮件："), LabeledEdit_EMail);
  fields->addRow(QStringLiteral("备注："), Memo_BeiZhu);
  auto *info = new QHBoxLayout(Panel_KeHuInfo);
  info->addLayout(fields, 1);
  info->addWidget(Panel_Pic);

  auto *buttons = addOkCancelRow(BitBtn_OK, BitBtn_Close, QStringLiteral("关闭"));
  auto *outer = new QVBoxLayout(this);
  outer->addWidget(Panel_KeHuInfo, 1);
  outer->addLayout(buttons);
  LabeledEdit_Name->setMinimumWidth(220);
}

// A database error is shown and, like an owner that is not found, leaves the form as built: empty
// fields, male checked and an empty key field.
void TForm_KeHuEdit::loadOwner() {
  std::optional<KeHuRecord> owner;
  try {
    owner = LoadKeHu(MyDataModule->db(), ownerPwd_);
  } catch (const DbError &e) {
    ShowCommandError(e, "loading an owner:");
  }
  if (!owner)
    return;
  const KeHuInput &f = owner->fields;
  LabeledEdit_Name->setText(f.name);
  (f.sex == QStringLiteral("男") ? RadioButton_Nan : RadioButton_Nv)->setChecked(true);
  LabeledEdit_Pwd->setText(owner->pwd);
  LabeledEdit_ShenFenZheng->setText(f.shenFenZheng);
  LabeledEdit_Phone->setText(f.phone);
  LabeledEdit_QQ->setText(f.qq);
  LabeledEdit_MSN->setText(f.msn);
  LabeledEdit_EMail->setText(f.email);
  Memo_BeiZhu->setPlainText(f.beiZhu);
  photo_.reset(f.pic);
  showPhoto();
}

// The owner key is not part of the input: addOwner passes the key field's text and updateOwner the
// key the dialog was opened with.
KeHuInput TForm_KeHuEdit::input() const {
  KeHuInput in;
  in.name = LabeledEdit_Name->text();
  in.sex = RadioButton_Nan->isChecked() ? QStringLiteral("男") : QStringLiteral("女");
  in.shenFenZheng = LabeledEdit_ShenFenZheng->text();
  in.phone = LabeledEdit_Phone->text();
  in.qq = LabeledEdit_QQ->text();
  in.msn = LabeledEdit_MSN->text();
  in.email = LabeledEdit_EMail->text();
  in.beiZhu = Memo_BeiZhu->toPlainText();
  in.pic = photo_.name();
  return in;
}

void TForm_KeHuEdit::BitBtn_OKClick() {
  if (showOnly_)
    return;
  const KeHuInput in = input();
  // Nothing is written before this check passes; a refusal naming CubbyField::Name is pointed at
  // the name field.
  if (const auto refusal = CheckKeHuInput(in)) {
    ShowRefusal(*refusal, {{CubbyField::Name, LabeledEdit_Name}});
    return;
  }
  if (addMode())
    addOwner(in);
  else
    updateOwner(in);
}

void TForm_KeHuEdit::addOwner(const KeHuInput &in) {
  const QString pwd = LabeledEdit_Pwd->text();
  qint64 id = 0;
  try {
    id = AddKeHu(MyDataModule->db(), pwd, in);
  } catch (const Refusal &r) {
    // A refusal raised while adding is shown like one from the check, and the entries stay in
    // place to be corrected.
    ShowRefusal(r, {{CubbyField::Name, LabeledEdit_Name}});
    return;
  } catch (const DbError &e) {
    ShowCommandError(e, "adding an owner:");
    return;
  }
  // The photo is marked saved only once the owner row exists, and before the form moves on to the
  // next owner.
  photo_.saved();
  photo_.reset(QString());
  if (AskTiShi(QStringLiteral("格主信息添加成功，是否开始租赁格子？"), TiShi_ButtonsYesNo,
               TiShi_IconQuestion) == TiShi_Yes)
    offerRenting(GeZhu{id, in.name.trimmed(), pwd});
  clearForNext();
  LabeledEdit_Name->setFocus();
}

void TForm_KeHuEdit::offerRenting(const GeZhu &geZhu) {
  TForm_ZuGeZi renting(geZhu, QString(), this);
  renting.exec();
}

void TForm_KeHuEdit::updateOwner(const KeHuInput &in) {
  int updated = 0;
  try {
    updated = UpdateKeHu(MyDataModule->db(), ownerPwd_, in);
  } catch (const Refusal &r) {
    ShowRefusal(r);
    return;
  } catch (const DbError &e) {
    ShowCommandError(e, "updating an owner:");
    return;
  }
  // Any count other than one, such as zero when no owner has ownerPwd_ any more, is reported; the
  // dialog stays open and the photo is not marked saved.
  if (updated != 1) {
    ShowTiShiIcon(QStringLiteral("该格主已经不存在，数据未能更新！"), TiShi_IconError);
    return;
  }
  photo_.saved();
  PostToMainWindow(WM_DATACHANGED);
  ShowTiShi(QStringLiteral("数据更新成功！"));
  clearForNext();
  accept();
}

// Besides emptying every field, it stops the camera even when it was not running and draws a new
// key from the database for the next owner.
void TForm_KeHuEdit::clearForNext() {
  photo_.reset(QString());
  for (QLineEdit *field : {LabeledEdit_Name, LabeledEdit_ShenFenZheng, LabeledEdit_Phone, LabeledEdit_QQ,
                           LabeledEdit_MSN, LabeledEdit_EMail})
    field->clear();
  Memo_BeiZhu->clear();
  RadioButton_Nan->setChecked(true);
  LabeledEdit_Pwd->setText(NewGeZhuPwd(MyDataModule->db()));
  StopCapture();
  capturing_ = false;
  BitBtn_ZhuaPai->setText(kStartCapture);
  showPhoto();
}

void TForm_KeHuEdit::showPhoto() {
  const QString path = photo_.path();
  // An empty name or a file that no longer exists clears the picture rather than leaving the
  // previous photo on show.
  if (!path.isEmpty() && QFileInfo::exists(path))
    Image_keHu->setPixmap(QPixmap(path));
  else
    Image_keHu->clear();
}

void TForm_KeHuEdit::fillMailFromQQ() {
  // Only an empty e-mail field is filled, so an address typed by hand is never replaced; both
  // emptiness tests trim, but the QQ text is passed as typed.
  if (LabeledEdit_EMail->text().trimmed().isEmpty() && !LabeledEdit_QQ->text().trimmed().isEmpty())
    LabeledEdit_EMail->setText(QQMailAddress(LabeledEdit_QQ->text()));
}

// The first press shows the live picture over the photo; the second takes
// the photo, named after the owner and the moment.
void TForm_KeHuEdit::BitBtn_ZhuaPaiClick() {
  if (!capturing_) {
    // The live picture is placed at the photo label's geometry inside the photo group; if it
    // cannot start, capturing_ stays false and the caption is unchanged.
    if (!StartCapture(Image_keHu->geometry(), Panel_Pic))
      return;
    capturing_ = true;
    BitBtn_ZhuaPai->setText(QStringLiteral("抓拍"));
    return;
  }
  const QString name = LabeledEdit_Name->text().trimmed();
  // Without a name the live picture keeps running and the press only prompts.
  if (name.isEmpty()) {
    ShowTiShi(QStringLiteral("请先输入格主姓名！"));
    return;
  }
  // photo_ chooses the path, and the lambda hands it to SaveCaptureBmp to write the shot.
  photo_.adoptShot(name, Now(), [](const QString &path) { return SaveCaptureBmp(path); });
  StopCapture();
  capturing_ = false;
  BitBtn_ZhuaPai->setText(QStringLiteral("重新抓拍"));
  showPhoto();
}

void TForm_KeHuEdit::BitBtn_PicFileClick() {
  const QString name = LabeledEdit_Name->text().trimmed();
  if (name.isEmpty()) {
    ShowTiShi(QStringLiteral("请先输入格主姓名！"));
    return;
  }
  const QString file = PickOpenFile(QStringLiteral("选择照片"), QString(),
                                    QStringLiteral("图片文件 (*.bmp *.jpg *.jpeg *.png)"));
  if (file.isEmpty())
    return;
  // A cancelled picker gives an empty name and changes nothing; if adoptFile fails, the previous
  // photo stays shown.
  if (!photo_.adoptFile(name, Now(), file)) {
    ShowTiShiIcon(QStringLiteral("照片保存失败！"), TiShi_IconError);
    return;
  }
  showPhoto();
}

bool TForm_KeHuEdit::eventFilter(QObject *watched, QEvent *event) {
  // A double click opens the photo file through the desktop; the event is consumed even when there
  // is no file to open.
  if (watched == Image_keHu && event->type() == QEvent::MouseButtonDblClick) {
    const QString path = photo_.path();
    if (!path.isEmpty() && QFileInfo::exists(path))
      OpenThroughDesktop(QUrl::fromLocalFile(path), QStringLiteral("无法打开照片："));
    return true;
  }
  return TForm_DialogTemplate::eventFilter(watched, event);
}

// However the dialog ends: the live picture stops, and photos of an unsaved
// edit go again.
void TForm_KeHuEdit::done(int result) {
  StopCapture();
  capturing_ = false;
  photo_.abandon();
  TForm_DialogTemplate::done(result);
}
