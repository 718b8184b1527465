#pragma once
// "会员卡充值": tops member cards up, one after another. The operator swipes
// a card (Enter looks it up), types the amount and the shop's bonus and
// presses "充值"; the list below keeps the top-ups done in this dialog.
//
//   TForm_ChongZhi dialog({.card = cid, .opener = this}, this);
//   dialog.exec();

#include "ui/common/Form_DialogTemplate.h"
#include "ui/members/MemberDialogParts.h"

#include <QPointer>

class QLineEdit;
class QPushButton;
class QTableWidget;
struct HuiYuanRecord;

struct ChongZhiSetup {
  QString card{};             // looked up at once when given
  QPointer<QObject> opener{}; // told through WM_DATACHANGED after each top-up
};

class TForm_ChongZhi : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_ChongZhi(const ChongZhiSetup &setup = {}, QWidget *parent = nullptr);

  QLineEdit *kaHaoEdit() const { return LabeledEdit_KaHao; }
  QLineEdit *nameEdit() const { return LabeledEdit_Name; }
  QLineEdit *yuEEdit() const { return LabeledEdit_YuE; }
  QLineEdit *chongZhiEdit() const { return LabeledEdit_ChongZhi; }
  QLineEdit *zengSongEdit() const { return LabeledEdit_ZengSong; }
  QTableWidget *doneList() const { return ListView_ChongZhi; }
  QPushButton *chongZhiButton() const { return BitBtn_ChongZhi; }

  // Looks up the card in the card box.
  void ShowCard();

public slots:
  void BitBtn_ChongZhiClick(); // "充值"

protected:
  bool enterPressed(QWidget *field) override;

private:
  void buildLayout();
  void showMember(const HuiYuanRecord *member);
  void addDoneRow(const QStringList &texts);

  ChongZhiSetup setup_;
  QString lookedUpCard_;

  QLineEdit *LabeledEdit_Name;
  QLineEdit *LabeledEdit_Phone;
  SexButtons sex_;
  QLineEdit *LabeledEdit_KaHao;
  QLineEdit *LabeledEdit_YuE;
  QLineEdit *LabeledEdit_ChongZhi;
  QLineEdit *LabeledEdit_ZengSong;
  QPushButton *BitBtn_ChongZhi;
  QPushButton *BitBtn_Close;
  QTableWidget *ListView_ChongZhi;
};
