#pragma once
// Members and their cards. A member (HuiYuan) is found by the card number
// CID; the card number is also copied into the sale rows, the top-up records
// and the redemption records, so a number that stands in any of them is
// never given to another member, and a card change rewrites all the copies
// in one transaction.
//
// The card dialog's road:
//   new card:  AddHuiYuan(db, categoryId, input)          // checks, then one insert
//   edit:      UpdateHuiYuan(db, id, input, previousCard)  // checks, then one transaction
//   new number: ChangeKaHao(db, id, newCard)                // checks again inside its transaction
// Each throws Refusal with the program's message, in the order the
// dialog checks its fields, and DbError when the database fails.

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Db;

// Messages of the card dialog.
inline const QString kKaHaoEmpty = QStringLiteral("卡号不能为空请发卡！");
inline const QString kNameEmpty = QStringLiteral("请填写会员姓名！");
inline const QString kInvalidChar = QStringLiteral("会员信息中含有非法字符，不能用英文的单引号！");
inline const QString kKaHaoUsed = QStringLiteral("该卡号已经重复，请换卡！");
inline const QString kNotANumberBang = QStringLiteral("请输入数字!");
inline const QString kChangeKaHaoFailed = QStringLiteral("换新卡失败！");
// The card lookups of the top-up and redemption dialogs.
inline const QString kNoActiveMember = QStringLiteral("没有找到该卡号的会员，或者该会员被停用！");

// Birthday calendars and reminder values as stored.
inline const QString kYangLi = QStringLiteral("阳历");
inline const QString kNongLi = QStringLiteral("农历");
inline const QString kShi = QStringLiteral("是");
inline const QString kFou = QStringLiteral("否");

struct HuiYuanRecord {
  qint64 id = 0;
  qint64 pid = 0; // the member's category
  QString cid{};
  QString name{};
  QString sex{};
  QString mobile{};
  QString phone{};
  QString qq{};
  QString beiZhu{};
  QDate hBirthday{};
  QString riLi{};     // kYangLi or kNongLi
  bool tiXing = true; // TiXing "是"
  double jiFen = 0;
  double chuZhi = 0;
  int state = 0; // 0 active, 1 stopped
};

// True when no member has the card. A lookup that fails throws DbError.
bool IsNewHuiYuanCID(Db &db, const QString &card);

// How often the card is in use, for a member (memberId, -1 for a new card)
// whose card was previousCard: first other members with it; then, unless the
// card is the member's own previous card, sale rows, top-up records and
// redemption records that carry it. Returns the first count above 0, or 0.
int CheckKaHaoUsed(Db &db, const QString &card, qint64 memberId, const QString &previousCard);

// The active member (State 0) with the card (trimmed), the oldest when
// several share it; empty for a blank card, a stopped card or none.
std::optional<HuiYuanRecord> FindHuiYuanByCard(Db &db, const QString &card);

// The active members (State 0) with the card as given, the oldest first and
// at most two: a payment, top-up or refund needs the one member, and a
// second says the card is shared. Empty for an empty card or none.
QList<HuiYuanRecord> ActiveMembersWithCard(Db &db, const QString &card);

// The member with that ID, active or not.
std::optional<HuiYuanRecord> LoadHuiYuan(Db &db, qint64 id);

// What the card dialog gathers.
struct HuiYuanInput {
  QString card{};
  QString jiFen{}; // points of a new card as typed; blank counts as "0"
  QString name{};
  QString sex = QStringLiteral("男");
  QString mobile{};
  QString phone{};
  QString qq{};
  QString beiZhu{};
  QDate hBirthday{};
  bool tiXing = true;
  QString riLi = kYangLi;
};

// The dialog's checks in their order: an empty card (kKaHaoEmpty, Card), an
// empty name (kNameEmpty, Name), a single quote or percent sign in card,
// points, name, mobile, phone, QQ or note (kInvalidChar), points that are no
// number inside kMoneyRange (kNotANumberBang, Points), a card in use
// (kKaHaoUsed, Card).
void CheckHuiYuanInput(Db &db, const HuiYuanInput &input, qint64 memberId, const QString &previousCard);

// Issues a new card in the category: checks, then inserts the member active,
// with no stored value, the points typed, the password hash of the empty
// text, Checked -1 and the issue time as creation and last use. The card is
// checked again inside the transaction. Returns the new member's ID.
qint64 AddHuiYuan(Db &db, qint64 categoryId, const HuiYuanInput &input);

// Stores the member's name, sex, contact data, birthday, reminder, calendar
// and note (never the card, category, points or stored value), and the name
// on the member's top-up records, in one transaction. False when the member
// is gone.
bool UpdateHuiYuan(Db &db, qint64 memberId, const HuiYuanInput &input, const QString &previousCard);

struct KaHaoChange {
  QString oldCard{};
  QString newCard{};
};

// Gives the member a new card number: refuses an empty number, a quote or
// percent sign and a number in use (checked inside the transaction), then
// moves the member, its sale rows, redemption and top-up records to the new
// number and logs the change, all in one transaction. A member that is gone
// refuses with kChangeKaHaoFailed and changes nothing.
KaHaoChange ChangeKaHao(Db &db, qint64 memberId, const QString &newCard);
