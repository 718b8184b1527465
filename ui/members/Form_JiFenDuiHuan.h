#pragma once
// "积分兑换": takes points off a member card. The operator swipes the card
// (Enter looks it up), types the points to use and a note and presses
// "兑换". The open member manager is told of each redemption.

#include "ui/common/Form_DialogTemplate.h"
#include "ui/members/MemberDialogParts.h"

class QLineEdit;
class QPushButton;
struct HuiYuanRecord;

class TForm_JiFenDuiHuan : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_JiFenDuiHuan(QWidget *parent = nullptr);

  QLineEdit *kaHaoEdit() const { return LabeledEdit_KaHao; }
  QLineEdit *nameEdit() const { return LabeledEdit_Name; }
  QLineEdit *jiFenEdit() const { return LabeledEdit_JiFen; }
  QLineEdit *shiYongEdit() const { return LabeledEdit_ShiYong; }
  QLineEdit *beiZhuEdit() const { return LabeledEdit_BeiZhu; }
  QPushButton *duiHuanButton() const { return BitBtn_DuiHuan; }

  // Looks up the card in the card box.
  void ShowCard();

public slots:
  void BitBtn_DuiHuanClick(); // "兑换"

protected:
  bool enterPressed(QWidget *field) override;

private:
  void buildLayout();
  void showMember(const HuiYuanRecord *member);

  QString lookedUpCard_;

  QLineEdit *LabeledEdit_Name;
  QLineEdit *LabeledEdit_Phone;
  QLineEdit *LabeledEdit_Mobile;
  SexButtons sex_;
  QLineEdit *LabeledEdit_BirthDay;
  QLineEdit *LabeledEdit_KaHao;
  QLineEdit *LabeledEdit_JiFen;
  QLineEdit *LabeledEdit_ShiYong;
  QLineEdit *LabeledEdit_BeiZhu;
  QPushButton *BitBtn_DuiHuan;
  QPushButton *BitBtn_Close;
};
