#pragma once
// "客户信息": adds owners, edits one, or only shows one.
// - Add mode (no owner key): each saved owner gets a fresh owner key; the
//   operator may rent him cubbies at once; the dialog then clears itself for
//   the next owner and ends with "关闭" or Esc.
// - Edit mode: a save stores the owner and carries his name into every
//   table that copies it (OwnerEdit.h), then closes with OK.
// - Show mode: nothing can be saved, no photo taken.
// The owner's photo is taken with the webcam or chosen from a file; the
// file it replaces is deleted only once the owner is saved, and the photos
// of an abandoned edit are deleted again.
//
//   TForm_KeHuEdit editor(ownerPwd, showOnly, this);   // "" for a new owner
//   if (editor.exec() == QDialog::Accepted) reload();

#include "cubbies/OwnerEdit.h"
#include "cubbies/OwnerRoutines.h"
#include "ui/common/Form_DialogTemplate.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

class TForm_KeHuEdit : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_KeHuEdit(const QString &ownerPwd = {}, bool showOnly = false, QWidget *parent = nullptr);

  bool addMode() const { return ownerPwd_.isEmpty(); }
  QString photoName() const { return photo_.name(); }

  QLineEdit *nameEdit() const { return LabeledEdit_Name; }
  QRadioButton *maleButton() const { return RadioButton_Nan; }
  QRadioButton *femaleButton() const { return RadioButton_Nv; }
  QLineEdit *pwdEdit() const { return LabeledEdit_Pwd; }
  QLineEdit *shenFenZhengEdit() const { return LabeledEdit_ShenFenZheng; }
  QLineEdit *phoneEdit() const { return LabeledEdit_Phone; }
  QLineEdit *qqEdit() const { return LabeledEdit_QQ; }
  QLineEdit *msnEdit() const { return LabeledEdit_MSN; }
  QLineEdit *emailEdit() const { return LabeledEdit_EMail; }
  QPlainTextEdit *beiZhuEdit() const { return Memo_BeiZhu; }
  QLabel *picture() const { return Image_keHu; }
  QPushButton *okButton() const { return BitBtn_OK; }
  QPushButton *closeButton() const { return BitBtn_Close; }
  QPushButton *captureButton() const { return BitBtn_ZhuaPai; }
  QPushButton *fileButton() const { return BitBtn_PicFile; }

public slots:
  void BitBtn_OKClick();
  void BitBtn_ZhuaPaiClick();
  void BitBtn_PicFileClick();

protected:
  void done(int result) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void buildLayout();
  void loadOwner();
  KeHuInput input() const;
  void addOwner(const KeHuInput &in);
  void updateOwner(const KeHuInput &in);
  void offerRenting(const GeZhu &geZhu);
  void clearForNext();
  void showPhoto();
  void fillMailFromQQ();

  QString ownerPwd_;
  bool showOnly_;
  KeHuPhoto photo_;
  bool capturing_ = false;

  QGroupBox *Panel_KeHuInfo;
  QLineEdit *LabeledEdit_Name;
  QRadioButton *RadioButton_Nan;
  QRadioButton *RadioButton_Nv;
  QLineEdit *LabeledEdit_Pwd;
  QLineEdit *LabeledEdit_ShenFenZheng;
  QLineEdit *LabeledEdit_Phone;
  QLineEdit *LabeledEdit_QQ;
  QLineEdit *LabeledEdit_MSN;
  QLineEdit *LabeledEdit_EMail;
  QPlainTextEdit *Memo_BeiZhu;
  QGroupBox *Panel_Pic;
  QLabel *Image_keHu;
  QPushButton *BitBtn_ZhuaPai;
  QPushButton *BitBtn_PicFile;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Close;
};
