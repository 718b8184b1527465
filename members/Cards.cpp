/*
 * Reads, checks, adds and edits members (HuiYuan rows), and moves a member to a new card. A card
 * counts as used when another member holds it, or when sales, top-up or points-exchange records
 * carry it, unless it is the member's own card. Both the input check and the card change go
 * through that test. Each write runs in one transaction with its checks inside, and refusals are
 * thrown as Refusal naming the field to reopen. Changing a card rewrites it in all three record
 * tables and logs the change.
 */
#include "members/Cards.h"

#include "common/Util.h"
#include "data/AmountCheck.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/MoneyFormat.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/SyncFlag.h"
#include "members/MemberRefusal.h"

namespace {

// Runs a single-value count with one bound card; it gives 0 when the query returns no row.
int countOf(Db &db, const QString &sql, const QString &name, const QString &card) {
  Query query(db, sql);
  query.bind(name, card);
  return query.next() ? query.value(0).toInt() : 0;
}

// TiXing is stored as text and is true only when it equals kShi. The birthday goes through
// FromStorageValue and keeps only the date.
HuiYuanRecord recordOf(const Query &query) {
  HuiYuanRecord r;
  r.id = query.value("ID").toLongLong();
  r.pid = query.value("PID").toLongLong();
  r.cid = query.value("CID").toString();
  r.name = query.value("Name").toString();
  r.sex = query.value("Sex").toString();
  r.mobile = query.value("Mobile").toString();
  r.phone = query.value("Phone").toString();
  r.qq = query.value("QQ").toString();
  r.beiZhu = query.value("BeiZhu").toString();
  r.hBirthday = FromStorageValue(query.value("HBirthday")).date();
  r.riLi = query.value("RiLi").toString();
  r.tiXing = query.value("TiXing").toString() == kShi;
  r.jiFen = query.value("JiFen").toDouble();
  r.chuZhi = query.value("ChuZhi").toDouble();
  r.state = query.value("State").toInt();
  return r;
}

void refuseUsedCard(Db &db, const QString &card, qint64 memberId, const QString &previousCard) {
  if (CheckKaHaoUsed(db, card, memberId, previousCard) > 0)
    throw Refusal(kKaHaoUsed, MemberField::Card);
}

// Empty is refused before invalid characters, so a blank card gets the empty message.
void refuseBadCard(const QString &card) {
  if (card.isEmpty())
    throw Refusal(kKaHaoEmpty, MemberField::Card);
  if (HasInvalidChar(card))
    throw Refusal(kInvalidChar, MemberField::Card);
}

// A blank points box counts as "0". Any other text must pass kMoneyRange, and the accepted text is
// returned formatted as money.
QString pointsText(const QString &typed) {
  const QString points = typed.trimmed().isEmpty() ? QStringLiteral("0") : typed.trimmed();
  if (!CheckedAmount(points, kMoneyRange))
    throw Refusal(kNotANumberBang, MemberField::Points);
  return FormatMoneyStr(points);
}

} // namespace

// True when no member of any state has the card.
bool IsNewHuiYuanCID(Db &db, const QString &card) {
  Query query(db, "Select ID from HuiYuan Where CID = :CID");
  query.bind(":CID", card);
  return !query.next();
}

// Returns the first positive count, not a sum. Other members are checked first; then the member's
// own previous card, compared without case, skips the record tables. A new member passes −1 and an
// empty previous card, so all three record tables are always searched for him.
int CheckKaHaoUsed(Db &db, const QString &card, qint64 memberId, const QString &previousCard) {
  Query members(db, "Select Count(ID) as MyCounter from HuiYuan where CID = :CID and ID <> :ID");
  members.bind(":CID", card).bind(":ID", memberId);
  if (members.next() && members.value(0).toInt() > 0)
    return members.value(0).toInt();
  if (!previousCard.isEmpty() && card.compare(previousCard, Qt::CaseInsensitive) == 0)
    return 0;
  const QString copies[] = {
      QStringLiteral("Select Count(ID) as MyCounter from Sell where HuiYuanKaHao = :CID"),
      QStringLiteral("Select Count(ID) as MyCounter from ChongZhiRecord where CID = :CID"),
      QStringLiteral("Select Count(ID) as MyCounter from JiFenDuiHuanRecord where CID = :CID"),
  };
  for (const QString &sql : copies)
    if (const int used = countOf(db, sql, QStringLiteral(":CID"), card); used > 0)
      return used;
  return 0;
}

// Only active members (State 0) match, on the trimmed card; with several matches, the lowest ID
// wins.
std::optional<HuiYuanRecord> FindHuiYuanByCard(Db &db, const QString &card) {
  if (card.trimmed().isEmpty())
    return std::nullopt;
  Query query(db, "Select * from HuiYuan where State = 0 and CID = :CID order by ID limit 1");
  query.bind(":CID", card.trimmed());
  if (!query.next())
    return std::nullopt;
  return recordOf(query);
}

// Two rows are enough to tell one holder from several. The card is not trimmed here, and an empty
// card returns no members.
QList<HuiYuanRecord> ActiveMembersWithCard(Db &db, const QString &card) {
  QList<HuiYuanRecord> members;
  if (card.isEmpty())
    return members;
  Query query(db, "Select * from HuiYuan where State = 0 and CID = :CID order by ID limit 2");
  query.bind(":CID", card);
  while (query.next())
    members << recordOf(query);
  return members;
}

// Finds the member by ID in any state.
std::optional<HuiYuanRecord> LoadHuiYuan(Db &db, qint64 id) {
  Query query(db, "Select * from HuiYuan where ID = :ID");
  query.bind(":ID", id);
  if (!query.next())
    return std::nullopt;
  return recordOf(query);
}

// The refusals come in a fixed order: card empty, name empty, an invalid character in any of seven
// fields (no field named), bad points, used card. pointsText is called here only for its refusal.
void CheckHuiYuanInput(Db &db, const HuiYuanInput &input, qint64 memberId, const QString &previousCard) {
  const QString card = input.card.trimmed();
  if (card.isEmpty())
    throw Refusal(kKaHaoEmpty, MemberField::Card);
  if (input.name.trimmed().isEmpty())
    throw Refusal(kNameEmpty, MemberField::Name);
  for (const QString *text :
       {&input.card, &input.jiFen, &input.name, &input.mobile, &input.phone, &input.qq, &input.beiZhu})
    if (HasInvalidChar(*text))
      throw Refusal(kInvalidChar);
  pointsText(input.jiFen);
  refuseUsedCard(db, card, memberId, previousCard);
}

qint64 AddHuiYuan(Db &db, qint64 categoryId, const HuiYuanInput &input) {
  Transaction transaction(db);
  // The check runs inside the transaction, so it and the insert commit together.
  CheckHuiYuanInput(db, input, -1, QString());
  const QDateTime now = Now();
  Query insert(db, "Insert Into HuiYuan (ChuZhi, PID, CID, JiFen, Name, Sex, Mobile, Phone, HBirthday, "
                   "TiXing, BeiZhu, CrteateDt, LastUseDt, PWD, Flag, Checked, QQ, RiLi, State) "
                   "values (0, :PID, :CID, :JiFen, :Name, :Sex, :Mobile, :Phone, :HBirthday, :TiXing, "
                   ":BeiZhu, :CrteateDt, :LastUseDt, :PWD, 0, -1, :QQ, :RiLi, 0)");
  // Points are stored as the formatted text read back as a number. The new member starts with a
  // stored value of 0, state 0 and an empty-password hash.
  insert.bind(":PID", categoryId)
      .bind(":CID", input.card.trimmed())
      .bind(":JiFen", pointsText(input.jiFen).toDouble())
      .bind(":Name", input.name.trimmed())
      .bind(":Sex", input.sex)
      .bind(":Mobile", input.mobile.trimmed())
      .bind(":Phone", input.phone.trimmed())
      .bind(":HBirthday", ToStorageText(input.hBirthday))
      .bind(":TiXing", input.tiXing ? kShi : kFou)
      .bind(":BeiZhu", input.beiZhu.trimmed())
      .bind(":CrteateDt", now)
      .bind(":LastUseDt", now)
      .bind(":PWD", EmptyPasswordHash())
      .bind(":QQ", input.qq.trimmed())
      .bind(":RiLi", input.riLi)
      .exec();
  // The ID is read before the commit, right after the insert.
  const qint64 id = db.lastInsertId();
  transaction.commit();
  return id;
}

// The member's card is never changed here. The input is checked before the member is loaded, so a
// refusal comes before a false for a missing member.
bool UpdateHuiYuan(Db &db, qint64 memberId, const HuiYuanInput &input, const QString &previousCard) {
  Transaction transaction(db);
  CheckHuiYuanInput(db, input, memberId, previousCard);
  const std::optional<HuiYuanRecord> member = LoadHuiYuan(db, memberId);
  if (!member)
    return false;
  const QString name = input.name.trimmed();
  Query update(db, "Update HuiYuan Set " + kResyncFlag +
                       ", Name = :Name, Sex = :Sex, Mobile = :Mobile, Phone = :Phone, "
                       "HBirthday = :HBirthday, TiXing = :TiXing, "
                       "BeiZhu = :BeiZhu, QQ = :QQ, RiLi = :RiLi where ID = :HuiYuanID");
  update.bind(":Name", name)
      .bind(":Sex", input.sex)
      .bind(":Mobile", input.mobile.trimmed())
      .bind(":Phone", input.phone.trimmed())
      .bind(":HBirthday", ToStorageText(input.hBirthday))
      .bind(":TiXing", input.tiXing ? kShi : kFou)
      .bind(":BeiZhu", input.beiZhu.trimmed())
      .bind(":QQ", input.qq.trimmed())
      .bind(":RiLi", input.riLi)
      .bind(":HuiYuanID", memberId)
      .exec();
  // The records follow the member's stored card: a number typed into the
  // card box is only a request for a new card, which this does not grant.
  Query records(db, "Update ChongZhiRecord Set " + kResyncFlag + ", Name = :Name Where CID = :CID");
  records.bind(":Name", name).bind(":CID", member->cid).exec();
  transaction.commit();
  return true;
}

KaHaoChange ChangeKaHao(Db &db, qint64 memberId, const QString &newCard) {
  const QString card = newCard.trimmed();
  // The typed card is checked before any transaction opens.
  refuseBadCard(card);

  Transaction transaction(db);
  const std::optional<HuiYuanRecord> member = LoadHuiYuan(db, memberId);
  if (!member)
    throw Refusal(kChangeKaHaoFailed, MemberField::None, 2);
  // The member's current card is passed as the previous card, so retyping the own card, in any
  // case, passes the record-table test.
  refuseUsedCard(db, card, memberId, member->cid);
  const KaHaoChange change{member->cid, card};

  Query moveMember(db, "Update HuiYuan Set " + kResyncFlag + ", CID = :CID where ID = :ID");
  // Exactly one member row must change, or the change is refused before the commit.
  if (moveMember.bind(":CID", card).bind(":ID", memberId).exec() != 1)
    throw Refusal(kChangeKaHaoFailed, MemberField::None, 2);
  const QString copies[] = {
      "Update Sell Set " + kResyncFlag +
          ", HuiYuanKaHao = :NewHuiYuanKaHao where HuiYuanKaHao = :OldHuiYuanKaHao",
      "Update JiFenDuiHuanRecord Set " + kResyncFlag +
          ", CID = :NewHuiYuanKaHao where CID = :OldHuiYuanKaHao",
      "Update ChongZhiRecord Set " + kResyncFlag + ", CID = :NewHuiYuanKaHao where CID = :OldHuiYuanKaHao",
  };
  // Each record table that carries the old card is moved to the new one, in the same transaction
  // as the member.
  for (const QString &sql : copies)
    Query(db, sql).bind(":NewHuiYuanKaHao", change.newCard).bind(":OldHuiYuanKaHao", change.oldCard).exec();
  // The log names both cards and the session's user name.
  AddRiZhi(db, QStringLiteral("更换会员卡，老卡号：") + change.oldCard + QStringLiteral("， 新卡号：") +
                   change.newCard + QStringLiteral("， 操作人：") + CurrentSession().userName);
  transaction.commit();
  return change;
}
