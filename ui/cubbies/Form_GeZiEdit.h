#pragma once
// "格子信息": adds a cubby or edits one. After an addition it stays open
// with its fields, so the next cubby is made by changing the number; after
// an edit it closes with OK. An edit that changes the number takes every
// lease, goods item, sale and record of the cubby along. An addition and a
// new number tell the open lists and the rental figures through
// WM_DATACHANGED (a change of cubbies).
//
//   TForm_GeZiEdit editor(geZiId, this);  // -1: a new cubby
//   if (editor.exec() == QDialog::Accepted) refresh();

#include "cubbies/Refusal.h"
#include "ui/common/Form_DialogTemplate.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
struct GeZiInput;

class TForm_GeZiEdit : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_GeZiEdit(qint64 geZiId = -1, QWidget *parent = nullptr);

  qint64 geZiId() const { return geZiId_; }
  // The number as loaded, the one its copies carry.
  QString oldNum() const { return oldNum_; }

  QLineEdit *numEdit() const { return LabeledEdit_Num; }
  QComboBox *huoJiaBox() const { return ComboBox_HuoJiaID; }
  QLineEdit *hangEdit() const { return LabeledEdit_Hang; }
  QLineEdit *lieEdit() const { return LabeledEdit_Lie; }
  QComboBox *xingHaoBox() const { return ComboBox_XingHao; }
  QLineEdit *zuJinEdit() const { return LabeledEdit_ZuJin; }
  QPlainTextEdit *beiZhuEdit() const { return Memo_BeiZhu; }
  QPushButton *okButton() const { return BitBtn_OK; }
  QToolButton *huoJiaButton() const { return SpeedButton_HuoJia; }
  QToolButton *xingHaoButton() const { return SpeedButton_XingHao; }

public slots:
  void BitBtn_OKClick();
  void SpeedButton_HuoJiaClick();
  void SpeedButton_XingHaoClick();

private:
  void buildLayout();
  void loadGeZi();
  GeZiInput input() const;
  void refuse(const Refusal &refusal);
  void addGeZi(const GeZiInput &input);
  void updateGeZi(const GeZiInput &input);

  qint64 geZiId_;
  QString oldNum_;

  QLineEdit *LabeledEdit_Num;
  QComboBox *ComboBox_HuoJiaID;
  QToolButton *SpeedButton_HuoJia;
  QLineEdit *LabeledEdit_Hang;
  QLineEdit *LabeledEdit_Lie;
  QComboBox *ComboBox_XingHao;
  QToolButton *SpeedButton_XingHao;
  QLineEdit *LabeledEdit_ZuJin;
  QPlainTextEdit *Memo_BeiZhu;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Close;
};
