#pragma once
// "会员信息": the member lookup at the till. The cashier swipes or types a
// card (Enter looks it up) or finds the member on the search page; the
// dialog shows name, balance, points, category and discount and hands the
// member to the till, removes the member from the sale, or leaves the sale
// as it was.
//
//   TForm_HuiYuanInfo dialog(sale.member.card, this);
//   switch (dialog.exec()) {
//   case TForm_HuiYuanInfo::UseMember: use(dialog.member()); break;
//   case TForm_HuiYuanInfo::RemoveMember: remove(); break;
//   default: break; // keep the sale's member
//   }

#include "ui/common/Form_DialogTemplate.h"

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The member the dialog found, as the till reads it.
struct HuiYuanInfoMember {
  QString card;
  QString name;
  QString balance = QStringLiteral("0"); // money format
  QString points = QStringLiteral("0");  // money format
  QString level = QStringLiteral("0");   // the category's name
  QString discount = QStringLiteral("10");
  QString jiaGeField; // the category's price column
};

class TForm_HuiYuanInfo : public TForm_DialogTemplate {
  Q_OBJECT
public:
  // The dialog's results.
  enum Result { UseMember = 1, RemoveMember = 2, KeepMember = 7 };

  explicit TForm_HuiYuanInfo(const QString &card = QString(), QWidget *parent = nullptr);
  ~TForm_HuiYuanInfo() override;

  // The member shown; its card is empty when none is.
  const HuiYuanInfoMember &member() const { return member_; }

  QTabWidget *pages() const { return PageControl; }
  QLineEdit *kaHaoEdit() const { return Edit_KaHao; }
  QLineEdit *keywordEdit() const { return Edit_Key; }
  DataGrid *grid() const { return DBGridEh_HuiYuan; }
  QString infoText() const;
  QLineEdit *field(const QString &name) const;

  // Looks up the card: shows the active member with it, or says it found
  // none.
  void LookUpCard(const QString &card);

public slots:
  void BitBtn_OKClick();     // "确定"
  void BitBtn_CancelClick(); // "取消"
  void reject() override;    // "关闭", Esc

protected:
  bool enterPressed(QWidget *field) override;

private:
  void buildLayout();
  QWidget *buildInfoPage();
  QWidget *buildSearchPage();
  void clearMember();
  void showMember();
  void search(const QString &keyword);
  void lookUpCurrentRow();

  HuiYuanInfoMember member_;
  bool searched_ = false; // the search page's grid has been filled

  QTabWidget *PageControl;
  QLineEdit *Edit_Name;
  QLineEdit *Edit_YuE;
  QLineEdit *Edit_JiBie;
  QLineEdit *Edit_JiFen;
  QLineEdit *Edit_ZheKou;
  QLineEdit *Edit_KaHao;
  QLabel *Label_Info;
  QLineEdit *Edit_Key;
  DataGrid *DBGridEh_HuiYuan;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Cancel;
  QPushButton *BitBtn_Close;
};
