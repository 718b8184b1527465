#include "members/StoredValue.h"

#include "data/AmountCheck.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/MoneyFormat.h"
#include "data/Session.h"
#include "data/SyncFlag.h"
#include "members/Cards.h"
#include "members/MemberRefusal.h"

#include <QDebug>

#include <cmath>
#include <optional>

namespace {

constexpr double kEpsilon = 1e-9;

// A typed number at money precision, or nothing when it is no number.
std::optional<double> moneyOf(const QString &typed) {
  bool ok = false;
  const double value = FormatMoneyStr(typed.trimmed()).toDouble(&ok);
  if (!ok || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// The one active member with the card; refuses none and several.
HuiYuanRecord onlyActiveMember(Db &db, const QString &card) {
  const QList<HuiYuanRecord> members = ActiveMembersWithCard(db, card);
  if (members.isEmpty())
    throw Refusal(kNoActiveMember, MemberField::Card);
  if (members.size() > 1)
    throw Refusal(kCardShared, MemberField::Card, 2);
  return members.first();
}

// The card's stored value after the top-up. Read in a statement of its own
// that ends before the commit: a statement left open across it keeps the
// automatic checkpoint from copying the log into the file, and the log then
// grows with every top-up.
double storedBalance(Db &db, qint64 memberId) {
  Query balance(db, "Select ChuZhi from HuiYuan where ID = :ID");
  return balance.bind(":ID", memberId).next() ? balance.value(0).toDouble() : 0;
}

} // namespace

ChongZhiDone ChongZhi(Db &db, const QString &card, const QString &amount, const QString &bonus) {
  const QString cid = card.trimmed();
  if (cid.isEmpty())
    throw Refusal(kQingShuaKa, MemberField::Card);
  if (amount.trimmed().isEmpty())
    throw Refusal(kChongZhiAmountEmpty, MemberField::Amount);
  const std::optional<double> typedPaid = moneyOf(amount);
  if (!typedPaid)
    throw Refusal(kNotANumberPlain, MemberField::Amount);
  if (*typedPaid <= 0)
    throw Refusal(kChongZhiAmountEmpty, MemberField::Amount);
  const std::optional<double> typedBonus = moneyOf(bonus.trimmed().isEmpty() ? QStringLiteral("0") : bonus);
  if (!typedBonus || *typedBonus < 0)
    throw Refusal(kNotANumberPlain, MemberField::Amount);
  if (!CheckedAmount(*typedPaid, kMoneyRange) || !CheckedAmount(*typedBonus, kMoneyRange))
    throw Refusal(kChongZhiAmountWrong, MemberField::Amount, 2);
  const double paid = *typedPaid;
  const double given = *typedBonus;

  ChongZhiDone done;
  done.amount = FormatMoney(paid);
  done.bonus = FormatMoney(given);
  const QDateTime now = Now();

  Transaction transaction(db);
  const HuiYuanRecord member = onlyActiveMember(db, cid);
  // A balance that is no amount (an imported "inf", a broken cell) would
  // swallow the top-up; one the top-up would carry out of range as well.
  if (!CheckedAmount(member.chuZhi, kMoneyRange))
    throw Refusal(kChongZhiBalanceWrong, MemberField::Card, 2);
  if (!CheckedAmount(RoundMoney(member.chuZhi + paid + given), kMoneyRange))
    throw Refusal(kChongZhiBalanceTooMuch, MemberField::Amount, 2);
  Query credit(db, "Update HuiYuan Set " + kResyncFlag +
                       ", ChuZhi = ifnull(ChuZhi, 0) + :ChongZhi + :ZengSong where State = 0 and CID = :CID");
  if (credit.bind(":ChongZhi", paid).bind(":ZengSong", given).bind(":CID", cid).exec() != 1)
    throw Refusal(kCardShared, MemberField::Card, 2);
  Query record(db,
               "Insert Into ChongZhiRecord (Name, CID, ChongZhi, CreateDt, UName, Flag, ZengSong, UserID, "
               "HostID)values(:Name, :CID, :ChongZhi, :CreateDt, :UName, 0, :ZengSong, :UserID, :HostID)");
  record.bind(":Name", member.name.trimmed())
      .bind(":CID", cid)
      .bind(":ChongZhi", paid)
      .bind(":CreateDt", now)
      .bind(":UName", CurrentSession().userName)
      .bind(":ZengSong", given)
      .bind(":UserID", CurOperatorId())
      .bind(":HostID", QStringLiteral("LocalHost"))
      .exec();
  try {
    AddZhangWu(db, kChongZhiName, paid, now, QStringLiteral("卡号：") + cid, kShouRu, 0);
  } catch (const DbError &e) {
    qWarning() << "booking a top-up:" << e.what();
    throw Refusal(kChongZhiFailed, MemberField::None, 2);
  }
  done.balance = storedBalance(db, member.id);
  done.name = member.name;
  transaction.commit();
  return done;
}

DuiHuanDone DuiHuanJiFen(Db &db, const QString &card, const QString &shownPoints, const QString &used,
                         const QString &beiZhu) {
  const QString cid = card.trimmed();
  if (cid.isEmpty())
    throw Refusal(kQingShuaKa, MemberField::Card);
  const std::optional<double> shown = moneyOf(shownPoints);
  if (shownPoints.trimmed().isEmpty() || !shown)
    throw Refusal(kJiFenWrong, MemberField::Card);
  if (used.trimmed().isEmpty())
    throw Refusal(kJiFenAmountEmpty, MemberField::Points);
  const std::optional<double> points = moneyOf(used);
  if (!points)
    throw Refusal(kNotANumberFull, MemberField::Points, 2);
  if (*points <= 0)
    throw Refusal(kJiFenAmountEmpty, MemberField::Points);
  if (*points > *shown + kEpsilon)
    throw Refusal(kJiFenNotEnough, MemberField::Points);

  Transaction transaction(db);
  const HuiYuanRecord member = onlyActiveMember(db, cid);
  // Points that are no amount (NaN, inf) would read as 0 or never run out.
  // They may be below 0: a return takes back points already redeemed.
  if (!CheckedAmount(member.jiFen, kSignedMoneyRange))
    throw Refusal(kJiFenWrong, MemberField::Card);
  DuiHuanDone done;
  done.before = FormatMoney(member.jiFen).toDouble();
  done.used = *points;
  done.left = FormatMoney(done.before - done.used).toDouble();
  if (done.used > done.before + kEpsilon)
    throw Refusal(kJiFenNotEnough, MemberField::Points);
  Query take(db,
             "Update HuiYuan Set " + kResyncFlag + ", JiFen = JiFen - :JiFen where State = 0 and CID = :CID");
  if (take.bind(":JiFen", done.used).bind(":CID", cid).exec() != 1)
    throw Refusal(kCardShared, MemberField::Card, 2);
  Query record(db, "Insert Into JiFenDuiHuanRecord(CID, YuanShiJiFen, DuiHuanJiFen, ShengYuJiFen, CaoZuoRen, "
                   "CreateDt, BeiZhu, Flag)values(:CID, :YuanShiJiFen, :DuiHuanJiFen, :ShengYuJiFen, "
                   ":CaoZuoRen, :CreateDt, :BeiZhu, 0)");
  record.bind(":CID", cid)
      .bind(":YuanShiJiFen", done.before)
      .bind(":DuiHuanJiFen", done.used)
      .bind(":ShengYuJiFen", done.left)
      .bind(":CaoZuoRen", CurrentSession().userName)
      .bind(":CreateDt", Now())
      .bind(":BeiZhu", beiZhu)
      .exec();
  transaction.commit();
  return done;
}
