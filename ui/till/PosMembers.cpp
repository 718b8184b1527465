// The member of the sale: the card swiped at the till, a card issued here,
// and the top-up and redemption windows opened from the till.
#include "ui/till/Form_Pos.h"

#include "common/Rights.h"
#include "data/GlobalVar.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/members/Form_ChongZhi.h"
#include "ui/members/Form_FaXinKa.h"
#include "ui/members/Form_FenLei.h"
#include "ui/members/Form_HuiYuanInfo.h"
#include "ui/members/Form_JiFenDuiHuan.h"
#include "ui/till/PosSellGrid.h"

#include <QLineEdit>

namespace {

const QString kNoNewCardRight = QStringLiteral("您没有发新卡的权限，请联系管理员分配！");
const QString kNoTopUpRight = QStringLiteral("您没有给会员充值的权限，请联系管理员分配！");
const QString kNoRedeemRight = QStringLiteral("您没有积分兑换的权限，请联系管理员分配！");

double numberOf(const QString &text) { return text.trimmed().toDouble(); }

} // namespace

void TForm_Pos::setSaleMember(const SaleMember &member) {
  sale_.member = member;
  try {
    SetSellField(db(), SellField::HuiYuanKaHao, member.card);
  } catch (const std::exception &error) {
    showFailure(error);
  }
  ShowPosInfo(QStringLiteral("会员名：") + member.displayName + QStringLiteral("[") + member.level +
                  QStringLiteral("] ") + QStringLiteral("余额：") + FormatMoney(member.balance) +
                  QStringLiteral("元  ") + QStringLiteral("折扣：") + member.discount + QStringLiteral("折 "),
              2);
}

void TForm_Pos::removeSaleMember() {
  sale_.member = SaleMember{};
  try {
    SetSellField(db(), SellField::HuiYuanKaHao, QString());
  } catch (const std::exception &error) {
    showFailure(error);
  }
  ClearPosInfo();
}

// A top-up or a redemption of the sale's own card changes what the sale may
// pay with it.
void TForm_Pos::reloadSaleMemberBalance() {
  if (!sale_.member.present())
    return;
  try {
    if (const std::optional<SaleMember> stored = LoadHuiYuanByCard(db(), sale_.member.card, HuiYuanYouHui)) {
      sale_.member.balance = stored->balance;
      sale_.member.points = stored->points;
      setSaleMember(sale_.member);
    }
  } catch (const std::exception &error) {
    showFailure(error);
  }
}

void TForm_Pos::BitBtn_ShuaKaClick() {
  DBGridEh_Sell->closeColumn();
  hideSearchList();
  TForm_HuiYuanInfo dialog(sale_.member.card, this);
  switch (dialog.exec()) {
  case TForm_HuiYuanInfo::UseMember: {
    const HuiYuanInfoMember &found = dialog.member();
    SaleMember member;
    member.card = found.card;
    member.displayName = found.name;
    member.level = found.level;
    member.balance = numberOf(found.balance);
    member.points = numberOf(found.points);
    ApplyMemberTerms(member, HuiYuanYouHui, found.jiaGeField, numberOf(found.discount));
    setSaleMember(member);
    break;
  }
  case TForm_HuiYuanInfo::RemoveMember:
    removeSaleMember();
    break;
  default:
    break;
  }
  // Lines already rung up keep their prices; the card is stamped on them.
  RefreshSellList();
}

void TForm_Pos::BitBtn_FaXinKaClick() {
  if (!HasQuanXian(Right::NewCard)) {
    ShowTiShi(kNoNewCardRight);
    return;
  }
  TNodeInfo category;
  QString categoryName;
  try {
    if (!PickHuiYuanFenLei(db(), this, category, &categoryName))
      return;
  } catch (const std::exception &error) {
    showFailure(error);
    return;
  }
  TForm_FaXinKa dialog({.fenLeiId = category.ID.toLongLong(), .fromTill = true}, this);
  if (dialog.exec() != QDialog::Accepted)
    return;
  SaleMember member;
  member.card = dialog.kaHaoEdit()->text().trimmed();
  member.displayName = dialog.nameEdit()->text().trimmed();
  member.level = categoryName;
  ApplyMemberTerms(member, HuiYuanYouHui, category.JiaGeField, numberOf(category.ZheKou));
  setSaleMember(member);
  RefreshSellList();
}

void TForm_Pos::BitBtn_ChongZhiClick() {
  if (!HasQuanXian(Right::TopUp)) {
    ShowTiShi(kNoTopUpRight);
    return;
  }
  TForm_ChongZhi dialog({}, this);
  dialog.exec();
  reloadSaleMemberBalance();
}

void TForm_Pos::BitBtn_JiFenClick() {
  if (!HasQuanXian(Right::RedeemPoints)) {
    ShowTiShi(kNoRedeemRight);
    return;
  }
  TForm_JiFenDuiHuan dialog(this);
  dialog.exec();
  reloadSaleMemberBalance();
}
