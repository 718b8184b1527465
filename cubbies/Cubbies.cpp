/*
 * Checks and writes cubbies (GeZi). Each writer opens a Transaction, reruns the public check
 * inside it and throws the first refusal, so the check and the write see the same rows. Commit
 * comes only after the write. Renumbering rewrites a cubby's number in every table of kCopyTables,
 * resetting the sync flag where that table is uploaded, then brings the sale sums up to date. The
 * bulk rent change tests every resulting rent in SQL before one UPDATE adds the amount.
 */
#include "cubbies/Cubbies.h"

#include "common/Gbk.h"
#include "common/Util.h"
#include "data/AmountCheck.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/Prompts.h"
#include "data/SellSums.h"
#include "data/SyncFlag.h"

namespace {

const QString kInvalidChar = QStringLiteral("格子信息中含有非法字符，不能用英文的单引号！");
const QString kNumTooLong = QStringLiteral("格子编号太长！");
const QString kDuplicateNum = QStringLiteral("格子名不能重复，请重新填写！");

using Field = CubbyField;

// A table keeping cubby numbers, and whether it is uploaded: those rows
// take the sync flag rule when their number changes.
struct CopyTable {
  const char *name;
  // True adds kResyncFlag to this table's renumbering UPDATE, so the renumbered rows are uploaded
  // again.
  bool syncFlag;
};

// Leases, goods, sales, held sales, stock movements, returns and stock-takes,
// ended leases and every operator's work tables included.
const CopyTable kCopyTables[] = {
    {"TuiHuo", false}, {"ShangHuoCheHuo", true}, {"ShangHuoCheHuoTemp", true}, {"Sell_GuaQi", false},
    {"Sell", true},    {"SellTemp", true},       {"PanDianTemp", false},       {"PanDianRecord", false},
    {"ZuLin", true},   {"WuPin", true},          {"WuPinTemp", false},
};

// The number's own checks, shared by the editor and the copy dialog: no
// quote or percent sign, and a trimmed length that fits the column.
std::optional<Refusal> checkNumLength(const QString &num) {
  // Width in GBK bytes, where a Chinese character counts two: 26 Chinese characters give 52 and
  // are refused, while 25 fit.
  if (GbkWidth(num.trimmed()) > kGeZiNumWidth)
    return Refusal(kNumTooLong, Field::Num, TiShi_IconNone).selectingText();
  return std::nullopt;
}

// Another cubby than exceptId has the trimmed number (without case, as the
// column compares).
bool numTaken(Db &db, const QString &num, qint64 exceptId) {
  // exceptId lets an edited cubby keep its own number. Callers pass -1 for a new cubby or a copy,
  // so every cubby then counts.
  Query q(db, "SELECT 1 FROM GeZi WHERE Num = :Num AND ID <> :GeZiID LIMIT 1");
  q.bind(":Num", num.trimmed()).bind(":GeZiID", exceptId);
  return q.next();
}

void bindFields(Query &q, const GeZiInput &input) {
  // The rent is parsed again and dereferenced without a test, so this may run only after
  // CheckGeZiInput has accepted the input. Every text field is stored trimmed.
  q.bind(":Num", input.num.trimmed())
      .bind(":HuoJiaID", input.huoJiaId)
      .bind(":HangNum", input.hangNum.trimmed())
      .bind(":LieNum", input.lieNum.trimmed())
      .bind(":XingHaoID", input.xingHaoId)
      .bind(":ZuJin", RoundMoney(*CheckedAmount(input.zuJin, kRentRange)))
      .bind(":BeiZhu", input.beiZhu.trimmed());
}

void refuseIf(const std::optional<Refusal> &refusal) {
  if (refusal)
    throw *refusal;
}

} // namespace

std::optional<GeZiRecord> LoadGeZi(Db &db, qint64 id) {
  Query q(db, "SELECT * FROM GeZi WHERE ID = :ID");
  q.bind(":ID", id);
  if (!q.next())
    return std::nullopt;
  // A NULL shelf or model reads as -1, the editor's value for "no choice".
  auto idOf = [&](const char *column) {
    const QVariant v = q.value(QString::fromLatin1(column));
    return v.isNull() ? qint64(-1) : v.toLongLong();
  };
  GeZiRecord r;
  r.id = id;
  r.num = q.value("Num").toString();
  r.huoJiaId = idOf("HuoJiaID");
  r.hangNum = q.value("HangNum").toString();
  r.lieNum = q.value("LieNum").toString();
  r.xingHaoId = idOf("XingHaoID");
  // A NULL rent stays empty text rather than showing 0 in the money format.
  r.zuJin = q.value("ZuJin").isNull() ? QString() : FormatMoney(q.value("ZuJin").toDouble());
  r.beiZhu = q.value("BeiZhu").toString();
  r.state = q.value("State").toInt();
  return r;
}

std::optional<Refusal> CheckGeZiInput(Db &db, const GeZiInput &input, qint64 id) {
  // Every text field is tested for a quote or percent sign first, so such a character is reported
  // even when the number is empty.
  for (const QString *text : {&input.num, &input.hangNum, &input.lieNum, &input.zuJin, &input.beiZhu})
    if (HasInvalidChar(*text))
      return Refusal(kInvalidChar, Field::None, TiShi_IconError);
  if (auto refusal = checkNumLength(input.num))
    return refusal;
  // Trimmed, so a number made only of spaces counts as missing.
  if (input.num.trimmed().isEmpty())
    return Refusal(QStringLiteral("请填写格子编号！"), Field::Num);
  if (input.huoJiaId < 0)
    return Refusal(QStringLiteral("请选择货架！"), Field::HuoJia);
  if (input.xingHaoId < 0)
    return Refusal(QStringLiteral("请选格子型号！"), Field::XingHao);
  if (input.zuJin.trimmed().isEmpty())
    return Refusal(QStringLiteral("请填写格子租金！"), Field::ZuJin, TiShi_IconNone).selectingText();
  if (!CheckedAmount(input.zuJin, kRentRange))
    return Refusal(QStringLiteral("请正确填写格子租金！"), Field::ZuJin, TiShi_IconError);
  // The only check that reads the database runs last, after every field check has passed.
  if (numTaken(db, input.num, id))
    return Refusal(kDuplicateNum, Field::Num);
  return std::nullopt;
}

qint64 AddGeZi(Db &db, const GeZiInput &input) {
  Transaction t(db);
  // The check runs inside the transaction, so the duplicate test and the insert share it.
  refuseIf(CheckGeZiInput(db, input, -1));
  Query q(db, "INSERT INTO GeZi (Num, HuoJiaID, HangNum, LieNum, XingHaoID, ZuJin, BeiZhu, Flag) "
              "VALUES (:Num, :HuoJiaID, :HangNum, :LieNum, :XingHaoID, :ZuJin, :BeiZhu, 0)");
  bindFields(q, input);
  q.exec();
  // Read before commit, while the insert is still the connection's last one.
  const qint64 id = db.lastInsertId();
  t.commit();
  return id;
}

GeZiUpdate UpdateGeZi(Db &db, qint64 id, const GeZiInput &input) {
  Transaction t(db);
  refuseIf(CheckGeZiInput(db, input, id));
  // Read before the UPDATE to learn the old number. before is dereferenced only after changed > 0
  // proves the row existed, so a missing cubby returns changed 0 without touching it.
  const auto before = LoadGeZi(db, id);
  Query q(db, "UPDATE GeZi SET Num = :Num, HuoJiaID = :HuoJiaID, HangNum = :HangNum, LieNum = :LieNum, "
              "XingHaoID = :XingHaoID, ZuJin = :ZuJin, BeiZhu = :BeiZhu, " +
                  kResyncFlag + " WHERE ID = :ID");
  bindFields(q, input);
  GeZiUpdate result;
  result.changed = q.bind(":ID", id).exec();
  const QString newNum = input.num.trimmed();
  // A cubby without a number has no copies: an empty number would match
  // every row that belongs to no cubby.
  if (result.changed > 0 && !before->num.isEmpty() && before->num != newNum) {
    // The stored number is compared with the trimmed new one, case-sensitively: "a1" to "A1"
    // renumbers the copies, while " a1 " for a stored "a1" does not.
    RenumberGeZiCopies(db, before->num, newNum);
    BringSellSumsUpToDate(db); // the renumbered lines, within this wait
    result.renumbered = true;
  }
  t.commit();
  return result;
}

// The order of kCopyTables, which is also the order RenumberGeZiCopies writes in.
QStringList GeZiCopyTables() {
  QStringList names;
  for (const CopyTable &table : kCopyTables)
    names.append(QString::fromLatin1(table.name));
  return names;
}

void RenumberGeZiCopies(Db &db, const QString &oldNum, const QString &newNum) {
  for (const CopyTable &table : kCopyTables) {
    // For uploaded tables the flag assignment goes first in the SET list, as "UPDATE Sell SET
    // <kResyncFlag>, GeZi = :NewGeZi WHERE GeZi = :OldGeZi". Every row with the old number
    // changes.
    const QString flag = table.syncFlag ? kResyncFlag + QStringLiteral(", ") : QString();
    Query q(db, "UPDATE " + QString::fromLatin1(table.name) + " SET " + flag +
                    "GeZi = :NewGeZi WHERE GeZi = :OldGeZi");
    q.bind(":NewGeZi", newNum).bind(":OldGeZi", oldNum).exec();
  }
}

std::optional<Refusal> CheckGeZiCopy(Db &db, qint64 huoJiaId, const QString &name) {
  if (huoJiaId < 0)
    return Refusal(QStringLiteral("请选择新格子所在货架！"), Field::HuoJia);
  if (name.trimmed().isEmpty())
    return Refusal(QStringLiteral("请输入新格子名称！"), Field::Num);
  if (HasInvalidChar(name))
    return Refusal(kInvalidChar, Field::Num, TiShi_IconError);
  if (auto refusal = checkNumLength(name))
    return refusal;
  // With -1 nothing is excepted, so the copy's name must differ from every cubby, the source
  // included.
  if (numTaken(db, name, -1))
    return Refusal(kDuplicateNum, Field::Num);
  return std::nullopt;
}

qint64 CopyGeZi(Db &db, qint64 sourceId, qint64 huoJiaId, const QString &name) {
  Transaction t(db);
  refuseIf(CheckGeZiCopy(db, huoJiaId, name));
  // State is left to its default: the copy of a rented cubby is free.
  Query q(db,
          "INSERT INTO GeZi (Num, HuoJiaID, HangNum, LieNum, XingHaoID, ZuJin, BeiZhu, Flag) "
          "SELECT :Num, :HuoJiaID, HangNum, LieNum, XingHaoID, ZuJin, BeiZhu, 0 FROM GeZi WHERE ID = :ID");
  q.bind(":Num", name.trimmed()).bind(":HuoJiaID", huoJiaId).bind(":ID", sourceId);
  // The INSERT … SELECT adds no row when the source is gone; then 0 is returned without commit.
  if (q.exec() == 0)
    return 0;
  const qint64 id = db.lastInsertId();
  t.commit();
  return id;
}

namespace {

QString shelfFilter(std::optional<qint64> huoJiaId) {
  // Appended to a WHERE clause. The caller must bind :HuoJiaID exactly when this text is added.
  return huoJiaId ? QStringLiteral(" AND HuoJiaID = :HuoJiaID") : QString();
}

} // namespace

std::optional<Refusal> CheckZuJinChange(Db &db, const QString &amount, std::optional<qint64> huoJiaId) {
  if (amount.trimmed().isEmpty())
    return Refusal(QStringLiteral("请输入租金"), Field::Amount);
  const auto typed = CheckedAmount(amount, kRentChangeRange);
  if (!typed)
    return Refusal(QStringLiteral("请正确填写增加的租金！"), Field::Amount);
  // A rent outside kRentRange could not be typed into the editor either.
  Query q(db, "SELECT 1 FROM GeZi WHERE (round(ZuJin + :Add, 2) < :Min OR round(ZuJin + :Add, 2) > :Max)" +
                  shelfFilter(huoJiaId) + " LIMIT 1");
  // Tests each resulting rent rounded as ChangeZuJin will store it, so one cubby leaving
  // kRentRange refuses the whole change. For example, a rent of 10.00 with an amount of -12 tests
  // -2.00 against the range.
  q.bind(":Add", RoundMoney(*typed)).bind(":Min", kRentRange.min).bind(":Max", kRentRange.max);
  if (huoJiaId)
    q.bind(":HuoJiaID", *huoJiaId);
  if (q.next())
    return Refusal(QStringLiteral("有格子的租金将小于0或大于65535，请正确填写增加的租金！"), Field::Amount,
                   TiShi_IconError);
  return std::nullopt;
}

int ChangeZuJin(Db &db, const QString &amount, std::optional<qint64> huoJiaId) {
  Transaction t(db);
  refuseIf(CheckZuJinChange(db, amount, huoJiaId));
  // Rounded to the money's finest precision, so no binary noise is stored.
  Query q(db, "UPDATE GeZi SET ZuJin = round(ZuJin + :Add, 2), " + kResyncFlag + " WHERE 1 = 1" +
                  shelfFilter(huoJiaId));
  // The parse succeeds here because CheckZuJinChange already accepted the same text.
  q.bind(":Add", RoundMoney(*CheckedAmount(amount, kRentChangeRange)));
  if (huoJiaId)
    q.bind(":HuoJiaID", *huoJiaId);
  // Rows changed: every cubby, or the shelf's; 0 when there are none.
  const int changed = q.exec();
  t.commit();
  return changed;
}
