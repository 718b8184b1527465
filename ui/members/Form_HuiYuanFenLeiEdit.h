#pragma once
// "会员分类": adds a member category below the root or edits one. What the
// category gives its members depends on the benefit mode: mode 0 shows the
// price list, mode 1 the discount, mode 2 neither.
//
//   TForm_HuiYuanFenLeiEdit editor(-1, this);  // or a category's ID
//   if (editor.exec() == QDialog::Accepted) reloadTree();

#include "ui/common/Form_DialogTemplate.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TForm_HuiYuanFenLeiEdit : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_HuiYuanFenLeiEdit(qint64 fenLeiId = -1, QWidget *parent = nullptr);

  QLineEdit *nameEdit() const { return LabeledEdit_Name; }
  QComboBox *priceBox() const { return ComboBox_JiaGe; }
  QLineEdit *zheKouEdit() const { return LabeledEdit_ZheKou; }
  QPlainTextEdit *beiZhuEdit() const { return Memo_BeiZhu; }
  QPushButton *okButton() const { return BitBtn_OK; }

public slots:
  void BitBtn_OKClick();

private:
  void buildLayout();
  void loadFenLei();
  void applyMode(int mode);

  qint64 fenLeiId_;

  QLineEdit *LabeledEdit_Name;
  QLabel *Label_JiaGe;
  QComboBox *ComboBox_JiaGe;
  QLabel *Label_ZheKou;
  QLineEdit *LabeledEdit_ZheKou;
  QPlainTextEdit *Memo_BeiZhu;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Cancel;
};
