#pragma once
// "发新卡": issues a new member card, edits a member, or gives a member a
// new card number ("换新卡"). Issued from the member manager it stays open
// for the next card; issued from the till it closes with OK, and the till
// reads the card and the name of the new member.
//
//   TForm_FaXinKa dialog({.fenLeiId = category, .opener = this}, this);
//   dialog.exec();

#include "ui/common/Form_DialogTemplate.h"
#include "ui/members/MemberDialogParts.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
struct HuiYuanInput;
class Refusal;

struct FaXinKaSetup {
  qint64 huiYuanId = -1; // -1: a new card
  qint64 fenLeiId = 0;   // the category of a new card
  // The window told through WM_DATACHANGED after an addition or a card
  // change.
  QPointer<QObject> opener{};
  bool fromTill = false; // an addition closes the dialog with OK
};

class TForm_FaXinKa : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_FaXinKa(const FaXinKaSetup &setup, QWidget *parent = nullptr);

  // The member's card as loaded (the number its copies carry).
  QString previousCard() const { return previousCard_; }

  QLineEdit *kaHaoEdit() const { return LabeledEdit_KaHao; }
  QLineEdit *nameEdit() const { return LabeledEdit_Name; }
  QLineEdit *jiFenEdit() const { return LabeledEdit_JiFen; }
  QLineEdit *chuZhiEdit() const { return LabeledEdit_ChuZhi; }
  QLineEdit *mobileEdit() const { return LabeledEdit_Mobile; }
  QLineEdit *phoneEdit() const { return LabeledEdit_Phone; }
  QLineEdit *qqEdit() const { return LabeledEdit_QQ; }
  QPlainTextEdit *beiZhuEdit() const { return Memo_BeiZhu; }
  QRadioButton *womanButton() const { return sex_.nv; }
  QDateEdit *birthdayEdit() const { return DateTimePicker_BirthDay; }
  QComboBox *riLiBox() const { return ComboBox_RiLi; }
  QCheckBox *tiXingBox() const { return CheckBox_TiXing; }
  QPushButton *okButton() const { return BitBtn_OK; }
  QPushButton *huanKaButton() const { return BitBtn_HuanKa; }

  void ShowHuiYuan();
  void ClearInput();

public slots:
  void BitBtn_OKClick();
  void BitBtn_HuanKaClick(); // "换新卡"

private:
  void buildLayout();
  HuiYuanInput input() const;
  void refuse(const Refusal &refusal);
  void addHuiYuan(const HuiYuanInput &in);
  void updateHuiYuan(const HuiYuanInput &in);

  FaXinKaSetup setup_;
  QString previousCard_;

  QLineEdit *LabeledEdit_KaHao;
  QLineEdit *LabeledEdit_JiFen;
  QLineEdit *LabeledEdit_ChuZhi;
  QLineEdit *LabeledEdit_Name;
  SexButtons sex_;
  QLineEdit *LabeledEdit_Mobile;
  QLineEdit *LabeledEdit_Phone;
  QDateEdit *DateTimePicker_BirthDay;
  QComboBox *ComboBox_RiLi;
  QCheckBox *CheckBox_TiXing;
  QLineEdit *LabeledEdit_QQ;
  QPlainTextEdit *Memo_BeiZhu;
  QPushButton *BitBtn_HuanKa;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Close;
};
