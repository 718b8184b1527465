#pragma once
// The four member price levels: goods carry a member price per level
// (DanJia1 to DanJia4) beside the retail price, each level has a name
// ("LabeledEdit_DanJia1Name" ..., the globals DanJia1Name ...) and a
// discount from which its prices are derived ("LabeledEdit_DanJia1ZheKou"
// ..., default "10"). The discounts only make the prices: a sale charges the
// stored member price.
//
// The settings window's road:
//   MemberPriceLevel shown = LoadMemberPriceLevel(db, n);
//   "执行" of level n: ZheKouOf(typed) (kZheKouQueRen), the questions
//     RecomputeQuestion(n) and, for level 1, RecomputeLevel1Question(), then
//     RecomputeMemberPrice(db, n, zheKou) and RecomputeDone(n)
//     (kRecomputeFailed on a database error);
//   "保存设置信息": SaveMemberPriceLevels(db, levels), kMemberPriceNamesSaved.

#include "goods/GoodsDiscounts.h"

#include <QString>

#include <array>
#include <optional>

class Db;

inline constexpr int kMemberPriceLevels = 4;

inline const QString kRecomputeFailed = QStringLiteral("修改失败，请确认输入的折扣是否正确！");
inline const QString kMemberPriceNamesSaved = QStringLiteral("价格名称设置完成！");

// One level as the settings window shows and stores it: texts as typed.
struct MemberPriceLevel {
  QString name;
  QString zheKou;
};
using MemberPriceLevels = std::array<MemberPriceLevel, kMemberPriceLevels>;

// The settings keys of level n (1 to 4).
QString MemberPriceNameKey(int level);
QString MemberPriceZheKouKey(int level);
// The level's name as loaded (DanJia1Name ... DanJia4Name).
QString MemberPriceName(int level);

// The name from the globals and the stored discount ("10" when unset).
MemberPriceLevel LoadMemberPriceLevel(Db &db, int level);

// "确定要批量修改“name”的价格？"; for level 1 also "这将修改数据库中的实际
// “name”的价格，是否要继续？"; after the change name + " 的价格修改成功！".
QString RecomputeQuestion(int level);
QString RecomputeLevel1Question();
QString RecomputeDone(int level);

// Sets the level's price of every goods item to its retail price at the
// discount (money precision) and stores the discount under the level's key,
// in one transaction. The sync flag is left alone: member prices are not
// uploaded. Returns the goods changed.
int RecomputeMemberPrice(Db &db, int level, const ZheKou &zheKou);

// The first level (1 to 4) whose discount is typed but is no discount;
// nothing when every one is a discount or empty.
std::optional<int> RefusedZheKouLevel(const MemberPriceLevels &levels);

// Stores the four trimmed names and discounts (an empty discount becomes
// "10"), moves every member category of a level whose name is now empty to
// the retail price (JiaGeField "DanJia", marked for the upload), in one
// transaction, and then reloads the names into the globals. With a refused
// discount (RefusedZheKouLevel) it throws Refusal(kZheKouQueRen, {}, TiShi_IconError) and
// stores nothing.
void SaveMemberPriceLevels(Db &db, const MemberPriceLevels &levels);
