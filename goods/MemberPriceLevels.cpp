/*
 * Works out everything tied to the four member price levels from the level number alone: the
 * settings keys, the name held in the globals, the bulk recompute of one level's prices, and
 * saving all four. Each entry point passes the level through priceColumn first, so a level outside
 * 1 to 4 throws DbError before any key, name or SQL is built. Recompute and save each write inside
 * their own transaction. Only after the save commits are the shop settings rewritten, so the
 * globals never show names the database does not hold.
 */
#include "goods/MemberPriceLevels.h"

#include "data/Db.h"
#include "data/Settings.h"
#include "data/ShopSettings.h"
#include "data/SyncFlag.h"
#include "goods/TypedNumber.h"

namespace {

// Levels are numbered by the program, never by input; the column name is
// built only from one of these.
QString priceColumn(int level) {
  // Checked before any use, so callers can pass a level straight through and get a Usage DbError
  // rather than an index past the four names.
  if (level < 1 || level > kMemberPriceLevels)
    throw DbError(DbError::Kind::Usage, 0, QStringLiteral("no member price level %1").arg(level));
  return QStringLiteral("DanJia%1").arg(level);
}

// A discount of 10 leaves a price unchanged: DanJia * 10 / 10 = DanJia.
const QString kFullPrice = QStringLiteral("10");

} // namespace

QString MemberPriceNameKey(int level) { return QStringLiteral("LabeledEdit_%1Name").arg(priceColumn(level)); }

QString MemberPriceZheKouKey(int level) {
  return QStringLiteral("LabeledEdit_%1ZheKou").arg(priceColumn(level));
}

QString MemberPriceName(int level) {
  // Called only for its range check, so that names[level - 1] below is always in bounds.
  priceColumn(level);
  const auto settings = CurrentSettings();
  const QString names[kMemberPriceLevels] = {settings->DanJia1Name, settings->DanJia2Name,
                                             settings->DanJia3Name, settings->DanJia4Name};
  return names[level - 1];
}

MemberPriceLevel LoadMemberPriceLevel(Db &db, int level) {
  return {MemberPriceName(level), GetConfigStr(db, MemberPriceZheKouKey(level), kFullPrice)};
}

QString RecomputeQuestion(int level) {
  return QStringLiteral("确定要批量修改“") + MemberPriceName(level) + QStringLiteral("”的价格？");
}

QString RecomputeLevel1Question() {
  return QStringLiteral("这将修改数据库中的实际“") + MemberPriceName(1) +
         QStringLiteral("”的价格，是否要继续？");
}

QString RecomputeDone(int level) { return MemberPriceName(level) + QStringLiteral(" 的价格修改成功！"); }

int RecomputeMemberPrice(Db &db, int level, const ZheKou &zheKou) {
  const QString column = priceColumn(level);
  Transaction transaction(db);
  // Every WuPin row is rewritten from its retail price; e.g. DanJia 20 at discount 8.5 gives 20 *
  // 8.5 / 10 = 17. The discount is bound, and the column name comes only from priceColumn.
  const int changed = Query(db, "Update WuPin Set " + column + " = RoundMoney(DanJia * :ZheKou / 10)")
                          .bind(":ZheKou", zheKou.value)
                          .exec();
  // The typed text is stored in the same transaction, so the stored discount and the prices
  // derived from it commit or roll back together.
  SetConfigStr(db, MemberPriceZheKouKey(level), zheKou.text);
  transaction.commit();
  return changed;
}

std::optional<int> RefusedZheKouLevel(const MemberPriceLevels &levels) {
  for (int level = 1; level <= kMemberPriceLevels; ++level) {
    const QString typed = levels[level - 1].zheKou.trimmed();
    if (!typed.isEmpty() && !ZheKouOf(typed))
      return level;
  }
  return std::nullopt;
}

void SaveMemberPriceLevels(Db &db, const MemberPriceLevels &levels) {
  // Checked before the transaction opens, so a refused discount leaves every key unchanged.
  if (RefusedZheKouLevel(levels))
    throw Refusal(kZheKouQueRen, {}, TiShi_IconError);
  Transaction transaction(db);
  for (int level = 1; level <= kMemberPriceLevels; ++level)
    SetConfigStr(db, MemberPriceNameKey(level), levels[level - 1].name.trimmed());
  for (int level = 1; level <= kMemberPriceLevels; ++level) {
    const QString zheKou = levels[level - 1].zheKou.trimmed();
    SetConfigStr(db, MemberPriceZheKouKey(level), zheKou.isEmpty() ? kFullPrice : zheKou);
  }
  // Prepared once and run only for the levels whose name is now empty, pointing their member
  // categories back at the retail price.
  Query removed(db, "Update HuiYuanFenLei Set " + kResyncFlag +
                        ", JiaGeField = :NewJiaGeField Where JiaGeField = :OldJiaGeField");
  for (int level = 1; level <= kMemberPriceLevels; ++level)
    if (levels[level - 1].name.trimmed().isEmpty())
      removed.bind(":NewJiaGeField", QStringLiteral("DanJia"))
          .bind(":OldJiaGeField", priceColumn(level))
          .exec();
  transaction.commit();
  // What is stored now: the lists caption their member price columns by it.
  ChangeSettings([&levels](ShopSettings &s) {
    QString *const names[kMemberPriceLevels] = {&s.DanJia1Name, &s.DanJia2Name, &s.DanJia3Name,
                                                &s.DanJia4Name};
    for (int level = 1; level <= kMemberPriceLevels; ++level)
      *names[level - 1] = levels[level - 1].name.trimmed();
  });
}
