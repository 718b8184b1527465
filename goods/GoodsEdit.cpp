/*
 * Checks and stores what the goods editor's fields hold. CheckWuPinInput runs its refusals in a
 * fixed order and returns the first; AddWuPin and UpdateWuPin run it again inside their
 * Transaction and throw the Refusal, then bind the same columns through bindFields. Adding also
 * writes the item's first stock movement and, when the saved number is the proposed one, moves the
 * numbering counter in a Transaction of its own whose DbError is only logged. Updating rewrites
 * the number and name in the copy tables and brings sell sums up to date. LoadWuPin fills the same
 * input struct from a stored row, with its figures formatted as money.
 */
#include "goods/GoodsEdit.h"

#include "common/Gbk.h"
#include "common/PinYin.h"
#include "common/Util.h"
#include "data/AmountCheck.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/SellSums.h"
#include "data/Session.h"
#include "data/SettingKeys.h"
#include "data/Settings.h"
#include "data/SyncFlag.h"
#include "goods/GoodsNumbering.h"
#include "goods/GoodsPictures.h"
#include "goods/Pricing.h"
#include "goods/StockChange.h"
#include "reports/Labels.h"

#include <QDebug>

#include <cmath>

namespace {

// True only when the text parses to a number inside the range.
bool within(const QString &text, AmountRange range) { return CheckedAmount(text, range).has_value(); }

// A field the checks have passed, at money precision.
double checked(const QString &text, AmountRange range) { return RoundMoney(*CheckedAmount(text, range)); }

// Only ASCII 0 to 9 pass, and an empty text fails, so a tail with a sign, a space or no digits at
// all takes the one-step increment.
bool allDigits(const QString &text) {
  if (text.isEmpty())
    return false;
  for (QChar c : text)
    if (c < u'0' || c > u'9')
      return false;
  return true;
}

// A refusal with no field to focus when none is given.
Refusal refusal(const QString &text, WuPinField field = WuPinField::None) { return Refusal(text, field); }

// The field of member price level n (0 to 3).
WuPinField danJiaField(int n) { return WuPinField(int(WuPinField::DanJia1) + n); }

// The promotion discount as stored: the operator's when its field is laid
// out, else the item's own, which only has to be a number.
AmountRange cxZheKouRange(const WuPinInput &in) {
  // With the promotion field hidden, the range has no bounds, so a loaded item's stored discount
  // is not checked against kZheKouRange.
  return in.cxZheKouShown ? kZheKouRange : AmountRange{-HUGE_VAL, HUGE_VAL};
}

// The order decides which field gets the focus: retail price, promotion discount, cost, then
// member prices 1 to 4. A bad cost and a bad DanJia2 together focus ChengBenJia. Prices and costs
// share one message and differ only in the field.
std::optional<Refusal> checkPrices(const WuPinInput &in) {
  if (!within(in.danJia, kGoodsPriceRange))
    return refusal(kWuPinDanJiaBuDui, WuPinField::DanJia);
  if (!within(in.cxZheKou, cxZheKouRange(in)))
    return refusal(kCuXiaoZheKouBuDui, WuPinField::ZheKou);
  if (!within(in.chengBenJia, kGoodsPriceRange))
    return refusal(kWuPinDanJiaBuDui, WuPinField::ChengBenJia);
  // n runs 0 to 3 and maps to DanJia1 to DanJia4 through danJiaField, which relies on those four
  // being consecutive in WuPinField.
  for (int n = 0; n < 4; ++n)
    if (!within(in.danJiaN[n], kGoodsPriceRange))
      return refusal(kWuPinDanJiaBuDui, danJiaField(n));
  return std::nullopt;
}

// A field holding only spaces counts as empty. The number is not among these, so an empty number
// reaches its own refusal, the one that proposes a number.
bool anyRequiredEmpty(const WuPinInput &in) {
  for (const QString *text : {&in.wuPin, &in.danJia, &in.shuLiang, &in.chengBenJia, &in.cxZheKou})
    if (text->trimmed().isEmpty())
      return true;
  for (const QString &price : in.danJiaN)
    if (price.trimmed().isEmpty())
      return true;
  // -1 is the "no category" value, and an empty cubby text means none was chosen.
  return in.leiBieID == -1 || in.geZi.isEmpty();
}

// Numbers compare without regard to case, so saving "ab1" on an item loaded as "AB1" is not taken
// as a duplicate.
bool sameNumber(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The columns a save writes, from the fields, at money precision.
void bindFields(Query &query, const WuPinOwner &owner, const WuPinInput &in, const QString &uid,
                const QDateTime &now) {
  // The name is trimmed once and used for both WuPin and PinYin, so the search key is built from
  // the name exactly as stored.
  const QString name = in.wuPin.trimmed();
  query.bind(":WuPin", name)
      .bind(":WuPinNum", in.wuPinNum.trimmed())
      .bind(":GeZi", in.geZi)
      .bind(":KeHu", owner.name)
      .bind(":UID", uid)
      .bind(":LeiBie", in.leiBie)
      .bind(":LeiBieID", in.leiBieID)
      .bind(":DanJia", checked(in.danJia, kGoodsPriceRange))
      .bind(":CreateDt", now)
      .bind(":PIC", WuPinPicName(in.pic))
      .bind(":BeiZhu", in.beiZhu)
      .bind(":ChengBenJia", checked(in.chengBenJia, kGoodsPriceRange))
      .bind(":UseHuiYuanZheKou", in.useHuiYuanZheKou ? 1 : 0)
      .bind(":PinYin", GetPYStr(name))
      .bind(":CXZheKou", checked(in.cxZheKou, cxZheKouRange(in)))
      .bind(":CXEndDt", in.cxEndDt);
  // The placeholders :DanJia1 to :DanJia4 are built from n + 1.
  for (int n = 0; n < 4; ++n)
    query.bind(QStringLiteral(":DanJia%1").arg(n + 1), checked(in.danJiaN[n], kGoodsPriceRange));
}

// Sets the counter of the scheme to the number's value when the number is
// one the scheme makes, else one step on.
void advanceCounter(Db &db, int bianMaMode, const WuPinOwner &owner, const QString &num) {
  // Shop-wide, an all-digit number sets WuPinNum.MaxNum to its value ("000123" sets 123); any
  // other number, such as "A12", adds one.
  if (bianMaMode == kBianMaShopWide) {
    bool ok = false;
    const qint64 value = allDigits(num) ? num.toLongLong(&ok) : 0;
    if (ok)
      Query(db, "Update WuPinNum Set MaxNum = :MaxNum").bind(":MaxNum", value).exec();
    else
      Query(db, "Update WuPinNum Set MaxNum = MaxNum + 1").exec();
    return;
  }
  // Per owner, the prefix is cut by its length alone, without comparing its text: with a
  // two-character prefix, "XY0042" leaves "0042" and sets KeHu.Num to 42.
  const QString tail = num.mid(OwnerWuPinNumPrefix(owner.name).size());
  bool ok = false;
  const qint64 value = allDigits(tail) ? tail.toLongLong(&ok) : 0;
  if (ok)
    Query(db, "Update KeHu Set Num = :Num where ID = :KeHuID")
        .bind(":Num", value)
        .bind(":KeHuID", owner.id)
        .exec();
  else
    Query(db, "Update KeHu Set Num = Num + 1 where ID = :KeHuID").bind(":KeHuID", owner.id).exec();
}

// The counter is a convenience: when it cannot be advanced the item is
// stored all the same, and the next proposal skips the taken number.
void advanceCounterIfDrawn(Db &db, int bianMaMode, const WuPinOwner &owner, const QString &num,
                           const QString &proposedNum) {
  // Only a number saved as it was proposed moves the counter; a number the operator typed leaves
  // the counter alone.
  if (num != proposedNum)
    return;
  // The counter's own Transaction commits only when the update succeeds; the DbError is logged
  // rather than rethrown, so AddWuPin goes on to commit the item.
  Transaction counter(db);
  try {
    advanceCounter(db, bianMaMode, owner, num);
    counter.commit();
  } catch (const DbError &e) {
    qWarning() << "advancing the goods number counter:" << e.what();
  }
}

// Each of the six updates matches rows by the old number together with the owner's key or ID, so
// other owners' rows with the same number are left alone.
void renameCopies(Db &db, const QString &oldNum, const QString &newNum, const QString &name,
                  const QString &pwd, qint64 keHuID) {
  // The sales-side copies belong to the owner's key, the stock-take's to his
  // ID; the flags follow the sync rule where a table is uploaded.
  struct Copy {
    QString sql;
    bool byKeHuID;
  };
  // The four sales-side tables match on Pwd and the two stock-take tables on KeHuID; of them, only
  // ShangHuoCheHuo and Sell also set kResyncFlag.
  const Copy copies[] = {
      {"Update TuiHuo Set WuPin = :WuPin, WuPinNum = :NewWuPinNum where WuPinNum = :OldWuPinNum and Pwd = "
       ":Key",
       false},
      {"Update ShangHuoCheHuo Set " + kResyncFlag +
           ", WuPin = :WuPin, WuPinNum = :NewWuPinNum where WuPinNum = :OldWuPinNum and Pwd = :Key",
       false},
      {"Update Sell_GuaQi Set WuPin = :WuPin, WuPinNum = :NewWuPinNum where WuPinNum = :OldWuPinNum and Pwd "
       "= :Key",
       false},
      {"Update Sell Set " + kResyncFlag +
           ", WuPin = :WuPin, WuPinNum = :NewWuPinNum where WuPinNum = :OldWuPinNum and Pwd = :Key",
       false},
      {"Update PanDianTemp Set WuPin = :WuPin, WuPinNum = :NewWuPinNum where WuPinNum = :OldWuPinNum "
       "and KeHuID = :Key",
       true},
      {"Update PanDianRecord Set WuPin = :WuPin, WuPinNum = :NewWuPinNum where WuPinNum = :OldWuPinNum "
       "and KeHuID = :Key",
       true},
  };
  // Every statement uses the same placeholder names; :Key receives a QVariant holding either the
  // qint64 ID or the key string, according to byKeHuID.
  for (const Copy &copy : copies)
    Query(db, copy.sql)
        .bind(":WuPin", name)
        .bind(":NewWuPinNum", newNum)
        .bind(":OldWuPinNum", oldNum)
        .bind(":Key", copy.byKeHuID ? QVariant(keHuID) : QVariant(pwd))
        .exec();
}

} // namespace

std::optional<WuPinRecord> LoadWuPin(Db &db, qint64 id) {
  Query read(db, "Select * From WuPin Where ID = :ID");
  read.bind(":ID", id);
  // No row gives nothing; with a row, only the first one is read.
  if (!read.next())
    return std::nullopt;
  // Every figure goes through FormatMoney, so the editor shows stored values in the money format
  // rather than as raw doubles.
  auto money = [&](const char *column) { return FormatMoney(read.value(QLatin1String(column)).toDouble()); };
  WuPinRecord record;
  record.id = id;
  WuPinInput &in = record.input;
  in.wuPin = read.value("WuPin").toString();
  in.geZi = read.value("GeZi").toString();
  const QVariant leiBieID = read.value("LeiBieID");
  // A null LeiBieID becomes -1, the "no category" value, so an item without a category fails the
  // required check when it is saved.
  in.leiBieID = leiBieID.isNull() ? -1 : leiBieID.toLongLong();
  in.leiBie = read.value("LeiBie").toString();
  in.danJia = money("DanJia");
  in.shuLiang = money("ShuLiang");
  in.wuPinNum = read.value("WuPinNum").toString();
  in.pic = read.value("PIC").toString();
  for (int n = 0; n < 4; ++n)
    in.danJiaN[n] = FormatMoney(read.value(QStringLiteral("DanJia%1").arg(n + 1)).toDouble());
  in.chengBenJia = money("ChengBenJia");
  in.beiZhu = read.value("BeiZhu").toString();
  in.cxZheKou = money("CXZheKou");
  in.cxEndDt = FromStorageValue(read.value("CXEndDt"));
  in.useHuiYuanZheKou = read.value("UseHuiYuanZheKou").toInt() == 1;
  record.owner.name = read.value("KeHu").toString();
  record.owner.pwd = read.value("Pwd").toString();
  // A null KeHuID becomes -1, the same default that WuPinOwner uses.
  record.owner.id = read.value("KeHuID").isNull() ? -1 : read.value("KeHuID").toLongLong();
  return record;
}

QStringList OwnerGeZiList(Db &db, const QString &pwd, const QDateTime &now) {
  // Only leases with State 0 whose end is at or after now are listed, ordered by 序号.
  Query read(
      db, "select 格子号 from V_ZuLin where Pwd = :Pwd and State = 0 and 到期时间 >= :EndDt order by 序号");
  read.bind(":Pwd", pwd).bind(":EndDt", now);
  QStringList cubbies;
  while (read.next())
    cubbies << read.value(0).toString();
  return cubbies;
}

// Each level's key is the setting name with n + 1 filled in; an unset key yields the setting's
// default.
std::array<double, 4> MemberLevelZheKou(Db &db) {
  std::array<double, 4> zheKou{};
  for (int n = 0; n < 4; ++n)
    zheKou[n] = GetConfigFloat(db, QString::fromLatin1(SettingKey::DanJiaZheKou.name).arg(n + 1),
                               SettingKey::DanJiaZheKou.defaultValue);
  return zheKou;
}

std::array<double, 4> DerivedMemberPrices(const std::array<double, 4> &zheKou, double danJia) {
  std::array<double, 4> prices{};
  for (int n = 0; n < 4; ++n)
    prices[n] = DiscountedPrice(danJia, zheKou[n]);
  return prices;
}

// The order is: required fields, name width, invalid characters, empty number (ProposeNumber, with
// no icon), number width, duplicate number, quantity, prices, remark. The first refusal found is
// the one returned.
std::optional<Refusal> CheckWuPinInput(Db &db, const WuPinInput &in, const QString &loadedNum) {
  const QString name = in.wuPin.trimmed();
  const QString num = in.wuPinNum.trimmed();
  if (anyRequiredEmpty(in))
    return refusal(kWuPinBiTian);
  if (GbkWidth(name) > kWuPinNameWidth)
    return refusal(kWuPinNameTooLong, WuPinField::Name);
  if (HasInvalidChar(name) || HasInvalidChar(num) || HasInvalidChar(in.beiZhu))
    return refusal(kWuPinInvalidChar);
  if (num.isEmpty())
    return Refusal(kQingQueRenBianMa, WuPinField::Num, TiShi_IconNone, Refusal::Kind::ProposeNumber);
  if (GbkWidth(num) > kWuPinNumWidth)
    return refusal(kBianMaTooLong, WuPinField::Num);
  // The duplicate lookup is skipped only when the number is still the loaded one; when adding,
  // loadedNum is empty and a non-empty number is always looked up.
  if (!sameNumber(num, loadedNum) && WuPinNumExists(db, num))
    return refusal(kBianHaoChongFu, WuPinField::Num);
  if (!within(in.shuLiang, kGoodsQuantityRange))
    return refusal(kWuPinShuLiangBuDui, WuPinField::ShuLiang);
  if (std::optional<Refusal> price = checkPrices(in))
    return price;
  // The remark uses >= where the name and number use >: a remark of 256 GBK bytes is refused and
  // one of 255 passes.
  if (GbkWidth(in.beiZhu.trimmed()) >= kBeiZhuWidth)
    return refusal(kBeiZhuTooLong, WuPinField::BeiZhu);
  return std::nullopt;
}

qint64 AddWuPin(Db &db, const WuPinOwner &owner, const WuPinInput &in, const QString &proposedNum,
                int bianMaMode, const QString &uid, const QDateTime &now) {
  Transaction transaction(db);
  // Checked again inside the transaction: the number may have been taken
  // since the editor proposed it.
  if (std::optional<Refusal> refused = CheckWuPinInput(db, in, {}))
    throw *refused;
  Query insert(db,
               "Insert into WuPin (WuPin, WuPinNum, GeZi, KeHu, KeHuID, Pwd, Flag, UID, LeiBie, LeiBieID, "
               "DanJia, CreateDt, ShuLiang, PIC, BeiZhu, ChengBenJia, DanJia1, DanJia2, DanJia3, DanJia4, "
               "UseHuiYuanZheKou, PinYin, CXZheKou, CXEndDt) Values (:WuPin, :WuPinNum, :GeZi, :KeHu, "
               ":KeHuID, :Pwd, 0, :UID, :LeiBie, :LeiBieID, :DanJia, :CreateDt, :ShuLiang, :PIC, :BeiZhu, "
               ":ChengBenJia, :DanJia1, :DanJia2, :DanJia3, :DanJia4, :UseHuiYuanZheKou, :PinYin, "
               ":CXZheKou, :CXEndDt)");
  bindFields(insert, owner, in, uid, now);
  const double shuLiang = checked(in.shuLiang, kGoodsQuantityRange);
  // KeHuID, Pwd and ShuLiang are bound here because bindFields leaves them out, since UpdateWuPin
  // never writes them. Flag is written as the literal 0.
  insert.bind(":KeHuID", owner.id).bind(":Pwd", owner.pwd).bind(":ShuLiang", shuLiang).exec();
  // The new row's ID links the first stock movement to the item.
  const qint64 id = db.lastInsertId();

  // The first stock-in records the pieces the item starts with; like every
  // first stock-in it carries no cost.
  StockMovementRow first;
  first.wuPinID = id;
  first.danJia = *CheckedAmount(in.danJia, kGoodsPriceRange);
  first.wuPin = in.wuPin.trimmed();
  first.keHu = owner.name;
  first.keHuID = owner.id;
  first.pwd = owner.pwd;
  first.geZi = in.geZi;
  first.wuPinNum = in.wuPinNum.trimmed();
  // The movement takes the same rounded quantity as the row, so the item and its first stock-in
  // agree.
  first.shuLiang = shuLiang;
  first.operate = OperateText(StockDirection::ShangHuo);
  first.uid = uid;
  first.operateDt = now;
  InsertStockMovement(db, first);

  // The counter moves last, after the insert and the movement, so a failure there cannot undo
  // either of them.
  advanceCounterIfDrawn(db, bianMaMode, owner, in.wuPinNum.trimmed(), proposedNum);
  transaction.commit();
  return id;
}

int UpdateWuPin(Db &db, qint64 id, const WuPinOwner &owner, const WuPinInput &in, const QString &uid,
                const QDateTime &now) {
  Transaction transaction(db);
  // The number and owner the copies carry are the stored ones.
  Query stored(db, "Select WuPinNum, Pwd, KeHuID, WuPin From WuPin Where ID = :ID");
  stored.bind(":ID", id);
  // A missing row returns 0 before any check runs, so input for a deleted item yields 0 rather
  // than a Refusal.
  if (!stored.next())
    return 0;
  const QString oldNum = stored.value(0).toString();
  const QString pwd = stored.value(1).toString();
  const qint64 keHuID = stored.value(2).toLongLong();
  const QString oldName = stored.value(3).toString();
  // The stored number, not the one the editor loaded, is what counts as kept, so keeping the
  // current number never reads as a duplicate.
  if (std::optional<Refusal> refused = CheckWuPinInput(db, in, oldNum))
    throw *refused;

  // ShuLiang is left out: the stock belongs to the till and the stock windows.
  Query update(db,
               "Update WuPin Set WuPin = :WuPin, " + kResyncFlag +
                   ", WuPinNum = :WuPinNum, GeZi = :GeZi, KeHu = :KeHu, UID = :UID, "
                   "LeiBie = :LeiBie, LeiBieID = :LeiBieID, "
                   "DanJia = :DanJia, CreateDt = :CreateDt, PIC = :PIC, BeiZhu = :BeiZhu, "
                   "ChengBenJia = :ChengBenJia, DanJia1 = :DanJia1, DanJia2 = :DanJia2, DanJia3 = :DanJia3, "
                   "DanJia4 = :DanJia4, UseHuiYuanZheKou = :UseHuiYuanZheKou, PinYin = :PinYin, "
                   "CXZheKou = :CXZheKou, CXEndDt = :CXEndDt where ID = :ID");
  bindFields(update, owner, in, uid, now);
  const int changed = update.bind(":ID", id).exec();
  // The copies carry only the number and the name: unchanged, they stay.
  const QString newNum = in.wuPinNum.trimmed();
  const QString newName = in.wuPin.trimmed();
  // Either change rewrites both columns in the copies, using the stored key and ID rather than the
  // owner passed in. When only the name changes, the number is rewritten with its old value.
  if (newNum != oldNum || newName != oldName) {
    renameCopies(db, oldNum, newNum, newName, pwd, keHuID);
    // Runs inside the same transaction, so the recomputed sums and the renamed lines commit or
    // roll back together.
    BringSellSumsUpToDate(db); // the renamed lines, within this wait
  }
  transaction.commit();
  return changed;
}

// Always one step, whatever number is in the field; no Transaction is opened here.
void SkipWuPinNum(Db &db, int bianMaMode, qint64 keHuID) {
  if (bianMaMode == kBianMaShopWide)
    Query(db, "Update WuPinNum Set MaxNum = MaxNum + 1").exec();
  else
    Query(db, "Update KeHu Set Num = Num + 1 where ID = :KeHuID").bind(":KeHuID", keHuID).exec();
}

// Fewer fields are required than for a save: no cost, promotion discount or member prices.
std::optional<Refusal> CheckTiaoMaInput(Db &db, const WuPinInput &in) {
  for (const QString *text : {&in.wuPin, &in.danJia, &in.shuLiang})
    if (text->trimmed().isEmpty())
      return refusal(kTiaoMaBiTian);
  if (in.leiBieID == -1 || in.geZi.isEmpty())
    return refusal(kTiaoMaBiTian);
  const QString num = in.wuPinNum.trimmed();
  if (num.isEmpty())
    return refusal(kBianMaEmpty, WuPinField::Num);
  // Any stored row with this number refuses, with no exception for an item's own number, and the
  // number's width is not checked here.
  if (WuPinNumExists(db, num))
    return refusal(kBianMaNotUnique);
  if (!within(in.shuLiang, kGoodsQuantityRange))
    return refusal(kWuPinShuLiangBuDui, WuPinField::ShuLiang);
  return std::nullopt;
}

void QueueWuPinTiaoMa(Db &db, const WuPinInput &in) {
  if (std::optional<Refusal> refused = CheckTiaoMaInput(db, in))
    throw *refused;
  TiaoMaGoods goods;
  goods.name = in.wuPin.trimmed();
  goods.price = in.danJia;
  goods.number = in.wuPinNum.trimmed();
  goods.cubby = in.geZi;
  // The price goes to the label as the typed text, while the quantity is parsed without money
  // rounding; the labels are queued under the session's user ID.
  AddTiaoMa(db, CurrentSession().userId, goods, *CheckedAmount(in.shuLiang, kGoodsQuantityRange));
}
