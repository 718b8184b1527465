#pragma once
// "退货": takes back all or part of one sale line. The opener reads the line
// (ReadTuiHuoLine), shows the dialog modally and queries again when it
// ends with OK, which means the return was saved.

#include "settlement/SaleReturn.h"
#include "ui/common/Form_DialogTemplate.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TForm_TuiHuo : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_TuiHuo(const TuiHuoLine &line, QWidget *parent = nullptr);

  const TuiHuoLine &line() const { return line_; }
  QLineEdit *yingTuiEdit() const { return Edit_YingTui; }
  QLineEdit *shuLiangEdit() const { return Edit_ShuLiang; }
  QLineEdit *tuiHuanEdit() const { return Edit_TuiHuan; }
  QPlainTextEdit *liYouEdit() const { return Memo_LiYou; }
  QPushButton *okButton() const { return BitBtn_OK; }

public slots:
  void BitBtn_OKClick(); // "确定"

private:
  void buildLayout();
  void shuLiangChanged(const QString &text);
  // Saves, asking first when the goods item is no longer in stock; false
  // when nothing was saved (the dialog stays open with its input).
  bool save(TuiHuoDone &done);

  TuiHuoLine line_;

  QLabel *Label_KeHu;
  QLabel *Label_WuPin;
  QLabel *Label_ShuLiang;
  QLineEdit *Edit_YingTui;
  QLineEdit *Edit_ShuLiang;
  QLineEdit *Edit_TuiHuan;
  QPlainTextEdit *Memo_LiYou;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Cancel;
};
