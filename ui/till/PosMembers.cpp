// The member of the sale: the card swiped at the till, a card issued here,
// and the top-up and redemption windows opened from the till.
#include "ui/till/Form_Pos.h"

#include "common/Rights.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "ui/common/CommandBoard.h"
#include "ui/till/PosSellGrid.h"

#include <QLineEdit>

namespace {

const QString kNoNewCardRight = QStringLiteral("您没有发新卡的权限，请联系管理员分配！");
const QString kNoTopUpRight = QStringLiteral("您没有给会员充值的权限，请联系管理员分配！");
const QString kNoRedeemRight = QStringLiteral("您没有积分兑换的权限，请联系管理员分配！");

// The card as the sale holds it, with the terms of its level.
SaleMember saleMemberOf(const BoardMember &card) {
  SaleMember member;
  member.card = card.card;
  member.displayName = card.name;
  member.level = card.level;
  member.balance = card.balance;
  member.points = card.points;
  ApplyMemberTerms(member, CurrentSettings()->HuiYuanYouHui, card.jiaGeField, card.discount);
  return member;
}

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
    if (const std::optional<SaleMember> stored =
            LoadHuiYuanByCard(db(), sale_.member.card, CurrentSettings()->HuiYuanYouHui)) {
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
  const MemberLookup lookup = Board().lookUpMember(sale_.member.card, this);
  switch (lookup.choice) {
  case MemberLookup::Use:
    setSaleMember(saleMemberOf(lookup.member));
    break;
  case MemberLookup::Remove:
    removeSaleMember();
    break;
  case MemberLookup::Keep:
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
  std::optional<BoardMember> issued;
  try {
    issued = Board().issueMemberCard(this);
  } catch (const std::exception &error) {
    showFailure(error);
    return;
  }
  if (!issued)
    return;
  setSaleMember(saleMemberOf(*issued));
  RefreshSellList();
}

void TForm_Pos::BitBtn_ChongZhiClick() {
  if (!HasQuanXian(Right::TopUp)) {
    ShowTiShi(kNoTopUpRight);
    return;
  }
  if (Board().topUpMember(this))
    reloadSaleMemberBalance();
}

void TForm_Pos::BitBtn_JiFenClick() {
  if (!HasQuanXian(Right::RedeemPoints)) {
    ShowTiShi(kNoRedeemRight);
    return;
  }
  if (Board().redeemPoints(this))
    reloadSaleMemberBalance();
}
