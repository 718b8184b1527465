#pragma once
// "编辑账务信息": adds a bookkeeping entry (then offers to add another) or
// edits one. Ends with OK when an entry was stored.

#include "ui/common/Form_DialogTemplate.h"

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TForm_ZhangWuEdit : public TForm_DialogTemplate {
  Q_OBJECT
public:
  // id −1: a new entry.
  explicit TForm_ZhangWuEdit(qint64 id, QWidget *parent = nullptr);

  QComboBox *nameBox() const { return ComboBox_Name; }
  QRadioButton *shouRuButton() const { return RadioButton_ShouRu; }
  QRadioButton *zhiChuButton() const { return RadioButton_ZhiChu; }
  QLineEdit *jinEEdit() const { return Edit_JinE; }
  QDateTimeEdit *faShengPicker() const { return DateTimePicker_FaSheng; }
  QPlainTextEdit *beiZhuEdit() const { return Memo_BeiZhu; }
  QPushButton *okButton() const { return BitBtn_OK; }

public slots:
  void BitBtn_OKClick(); // "确定"

protected:
  void showEvent(QShowEvent *event) override;

private:
  void buildLayout();
  void loadNames();
  void loadEntry();
  void startNewEntry();

  qint64 id_;
  bool shown_ = false;

  QComboBox *ComboBox_Name;
  QRadioButton *RadioButton_ShouRu;
  QRadioButton *RadioButton_ZhiChu;
  QLineEdit *Edit_JinE;
  QDateTimeEdit *DateTimePicker_FaSheng;
  QPlainTextEdit *Memo_BeiZhu;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Close;
};
