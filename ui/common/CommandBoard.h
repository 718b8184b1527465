#pragma once
// The dialogs a window opens that belong to another subsystem of its own
// floor of the windows or of a higher one: the till's member dialogs, shift
// handover, sales records and settings; the owner view's settlement, text
// messages and mail; the goods windows' owner picker and base data.
//
// The windows libraries link only their own floor and the ones below it
// (ui/common < ui/workbooks, ui/reports, ui/updates < ui/goods < ui/till,
// ui/cubbies < ui/members < ui/settlement, ui/sync < ui/system), so such a
// window asks the board
// instead, and the program fills the board in at start-up with the real
// dialogs (FillCommandBoard):
//
//   if (Board().topUpMember(this))   // the dialog ran
//     reloadSaleMemberBalance();
//
// An entry nobody filled in (a test of one floor) says so in Chinese and
// does nothing: it returns false, nothing or an empty value.

#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QWidget;

// Says that the dialog with this caption is not available here.
void RefuseUnfilledEntry(const QString &caption);

template <class Signature> class BoardEntry;

// One dialog on the board: its caption (for the refusal) and what opens it.
template <class Result, class... Args> class BoardEntry<Result(Args...)> {
public:
  explicit BoardEntry(const char *caption) : caption_(caption) {}

  void fill(std::function<Result(Args...)> open) { open_ = std::move(open); }
  bool filled() const { return bool(open_); }

  Result operator()(Args... args) const {
    if (!open_) {
      RefuseUnfilledEntry(QString::fromUtf8(caption_));
      return Result();
    }
    return open_(std::forward<Args>(args)...);
  }

private:
  const char *caption_;
  std::function<Result(Args...)> open_;
};

// An owner as the board passes him: KeHu.ID, the stored name, the owner key.
struct BoardOwner {
  qint64 id = 0;
  QString name;
  QString pwd;
};

// A member card as the till takes it on: found by "会员信息" or just issued
// by "发新卡", with the terms of his category.
struct BoardMember {
  QString card;
  QString name;
  QString level; // the category's name
  double balance = 0;
  double points = 0;
  QString jiaGeField; // the price column of his level
  double discount = 0;
};

// What "会员信息" ended with.
struct MemberLookup {
  enum Choice { Keep, Use, Remove };
  Choice choice = Keep;
  BoardMember member; // with Use
};

struct CommandBoard {
  // ---- the till's
  // "会员信息" over the card of the sale (empty: none).
  BoardEntry<MemberLookup(const QString &card, QWidget *parent)> lookUpMember{"会员信息"};
  // The member category picker, then "发新卡" from the till; the card issued.
  BoardEntry<std::optional<BoardMember>(QWidget *parent)> issueMemberCard{"发新卡"};
  // "会员卡充值" and "积分兑换"; true when the dialog ran.
  BoardEntry<bool(QWidget *parent)> topUpMember{"会员卡充值"};
  BoardEntry<bool(QWidget *parent)> redeemPoints{"积分兑换"};
  // The shift handover "交班".
  BoardEntry<void(QWidget *parent)> handOverShift{"交班"};
  // "销售查询", where a return starts.
  BoardEntry<void(QWidget *parent)> openSalesRecords{"销售查询"};
  // The till's settings; true when they were saved.
  BoardEntry<bool(QWidget *parent)> openTillSettings{"系统配置"};

  // ---- the cubby windows'
  // "短信群发" to owners, with the text proposed and the owners chosen
  // (",12,40,"; empty: none).
  BoardEntry<void(const QString &text, const QString &ownerIds, QWidget *parent)> textOwners{"短信群发"};
  // "邮件发送" to one owner.
  BoardEntry<void(const QString &name, const QString &email, QWidget *parent)> mailOwner{"邮件发送"};
  // The settlement of an owner, beside the other windows.
  BoardEntry<void(const BoardOwner &owner, QWidget *parent)> openSettlement{"销售款结算"};

  // ---- the goods windows'
  // "选择格主"; nothing when the operator closes it. Database errors reach
  // the caller.
  BoardEntry<std::optional<BoardOwner>(QWidget *parent)> pickOwner{"选择格主"};
  // "基础数据管理" on a page (0 categories, 1 shelves, 2 models).
  BoardEntry<void(int page, QWidget *parent)> openBaseData{"基础数据管理"};
};

// The program's one board.
CommandBoard &Board();
