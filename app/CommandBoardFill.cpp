/*
 * Connects each entry of the shared CommandBoard, reached through Board(), to the dialog that
 * serves it, so a window of one subsystem can open another subsystem's dialogs through the board.
 * FillCommandBoard fills the till, cubby and goods entries in turn. Each entry gets a callable
 * through fill, which takes the parent widget and whatever the entry carries. Some callables turn
 * a dialog's result into the board's own types (MemberLookup, BoardMember, BoardOwner), so callers
 * never see the dialog classes.
 */
#include "app/CommandBoardFill.h"

#include "cubbies/BaseData.h"
#include "data/MyDataModule.h"
#include "members/SmsRecipients.h"
#include "ui/common/CommandBoard.h"
#include "ui/cubbies/Form_BaseInfo.h"
#include "ui/cubbies/PickOwner.h"
#include "ui/members/Form_ChongZhi.h"
#include "ui/members/Form_FaXinKa.h"
#include "ui/members/Form_FenLei.h"
#include "ui/members/Form_HuiYuanInfo.h"
#include "ui/members/Form_JiFenDuiHuan.h"
#include "ui/members/Form_P2PEmail.h"
#include "ui/members/Form_SendMsg.h"
#include "ui/settlement/Form_JiaoBan.h"
#include "ui/settlement/Form_SellRecord.h"
#include "ui/settlement/Form_XiaoShouKuan.h"
#include "ui/system/Form_PosConfig.h"

#include <QLineEdit>

namespace {

double numberOf(const QString &text) { return text.trimmed().toDouble(); }

// Runs the member dialog modally and maps its exit code. UseMember copies the chosen member into
// the board's member, converting balance, points and discount from text. RemoveMember reports
// Remove with an empty member. Any other result, such as closing the dialog, yields a
// value-initialised MemberLookup.
MemberLookup lookUpMember(const QString &card, QWidget *parent) {
  TForm_HuiYuanInfo dialog(card, parent);
  switch (dialog.exec()) {
  case TForm_HuiYuanInfo::UseMember: {
    const HuiYuanInfoMember &found = dialog.member();
    return {MemberLookup::Use,
            {found.card, found.name, found.level, numberOf(found.balance), numberOf(found.points),
             found.jiaGeField, numberOf(found.discount)}};
  }
  case TForm_HuiYuanInfo::RemoveMember:
    return {MemberLookup::Remove, {}};
  default:
    return {};
  }
}

// The category first, then the card in it.
std::optional<BoardMember> issueMemberCard(QWidget *parent) {
  // Cancelling either the category pick or the card dialog yields nullopt. The new member's level,
  // price field and discount come from the picked category; only card and name come from the
  // dialog.
  TNodeInfo category;
  QString categoryName;
  if (!PickHuiYuanFenLei(MyDataModule->db(), parent, category, &categoryName))
    return std::nullopt;
  // The dialog gets the category's ID converted to a 64-bit number, with fromTill set.
  TForm_FaXinKa dialog({.fenLeiId = category.ID.toLongLong(), .fromTill = true}, parent);
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  BoardMember member;
  member.card = dialog.kaHaoEdit()->text().trimmed();
  member.name = dialog.nameEdit()->text().trimmed();
  member.level = categoryName;
  member.jiaGeField = category.JiaGeField;
  member.discount = numberOf(category.ZheKou);
  return member;
}

void fillTillEntries(CommandBoard &board) {
  board.lookUpMember.fill(lookUpMember);
  board.issueMemberCard.fill(issueMemberCard);
  // These two entries return true once their dialog closes, whatever its result.
  board.topUpMember.fill([](QWidget *parent) {
    TForm_ChongZhi dialog({}, parent);
    dialog.exec();
    return true;
  });
  board.redeemPoints.fill([](QWidget *parent) {
    TForm_JiFenDuiHuan dialog(parent);
    dialog.exec();
    return true;
  });
  board.handOverShift.fill([](QWidget *parent) { TForm_JiaoBan::Execute(parent); });
  board.openSalesRecords.fill([](QWidget *parent) { TForm_SellRecord::Execute(parent); });
  // Unlike the two entries above, this one passes on Execute's own result.
  board.openTillSettings.fill([](QWidget *parent) { return TForm_PosConfig::Execute(parent); });
}

void fillCubbyEntries(CommandBoard &board) {
  // The text and the owner ids go to the message dialog as given, with the recipient kind
  // SmsList_GeZhu.
  board.textOwners.fill([](const QString &text, const QString &ownerIds, QWidget *parent) {
    TForm_SendMsg::Execute(SmsList_GeZhu, text, ownerIds, parent);
  });
  board.mailOwner.fill([](const QString &name, const QString &email, QWidget *parent) {
    TForm_P2PEmail::Execute(name, email, parent);
  });
  // The board's owner is copied field by field into the GeZhu that the settlement dialog takes.
  board.openSettlement.fill([](const BoardOwner &owner, QWidget *parent) {
    TForm_XiaoShouKuan::Open(GeZhu{owner.id, owner.name, owner.pwd}, parent);
  });
}

void fillGoodsEntries(CommandBoard &board) {
  // A cancelled pick gives nullopt. Otherwise id, name and pwd are copied into the board's own
  // owner type.
  board.pickOwner.fill([](QWidget *parent) -> std::optional<BoardOwner> {
    const std::optional<PickedOwner> picked = PickOwner(MyDataModule->db(), parent);
    if (!picked)
      return std::nullopt;
    return BoardOwner{picked->id, picked->name, picked->pwd};
  });
  // The page number is passed on to the base data dialog unchanged.
  board.openBaseData.fill([](int page, QWidget *parent) { TForm_BaseInfo::Execute(page, parent); });
}

} // namespace

void FillCommandBoard() {
  // Board() gives the single board the other windows ask, and it is filled in place through this
  // reference.
  CommandBoard &board = Board();
  fillTillEntries(board);
  fillCubbyEntries(board);
  fillGoodsEntries(board);
}
