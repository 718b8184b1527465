/*
 * Loads fixed planner statistics into a test database so that its plans are those of a shop with
 * twenty years of rows rather than of its few test rows. GiveTwentyYearShopStatistics makes sure
 * sqlite_stat1 exists, empties it, writes one row per kStatistics entry and has the engine load
 * them. A later full ANALYZE would replace these figures with counts of the test rows.
 */
#include "tests/support/ShopStatistics.h"

#include "data/Db.h"

namespace {

// table, index, statistics: sqlite_stat1 of the twenty-year shop, as the
// program writes it (data/PlannerStatistics.h: none for an index on a
// column of few values).
const struct {
  // stat follows the sqlite_stat1 format: the table's row count, then the average number of rows
  // sharing each value of the index's first one, two and more columns. For IX_Sell_KeHuID_SellDt,
  // "4000000 500 2" tells the planner that an equality on its first column finds about 500 of
  // 4,000,000 rows, and on both columns about 2.
  const char *table, *index, *stat;
} kStatistics[] = {
    {"ChongZhiRecord", "IX_ChongZhiRecord_CID", "240000 4"},
    {"ChongZhiRecord", "IX_ChongZhiRecord_CreateDt", "240000 2"},
    {"GeZi", "IX_GeZi_HuoJiaID_State", "12000 75 46 1"},
    {"GeZi", "IX_GeZi_Num", "12000 1"},
    {"HuiYuan", "IX_HuiYuan_CID", "80000 1"},
    {"HuiYuan", "IX_HuiYuan_HBirthdayMD", "80000 218"},
    {"HuiYuanFenLei", "", "5"},
    {"HuoJia", "", "160"},
    {"JiaoBan", "IX_JiaoBan_JiaoBanDt", "12001 1"},
    {"JiaoBan", "IX_JiaoBan_JiaoBanNum", "12001 1"},
    {"JiaoBanDetail", "IX_JiaoBanDetail_JiaoBanNum", "120000 10 5 1"},
    {"JieSuanXSK", "IX_JieSuanXSK_CreateDt", "887597 3714"},
    {"JieSuanXSK", "IX_JieSuanXSK_KeHuID_JieZhiDt", "887597 111 1"},
    {"JieSuanXSK", "IX_JieSuanXSK_Pwd", "887597 111"},
    {"KeHu", "IX_KeHu_Name", "8000 1"},
    {"KeHu", "IX_KeHu_Pwd", "8000 1"},
    {"LeiBie", "", "24"},
    {"PanDianRecord", "IX_PanDianRecord_GeZi", "20000 4"},
    {"PanDianRecord", "IX_PanDianRecord_KeHu", "20000 4"},
    {"PanDianRecord", "IX_PanDianRecord_KeHuID_WuPinNum", "20000 4 1"},
    {"PanDianRecord", "IX_PanDianRecord_PiHao", "20000 4"},
    {"PanDianRecord", "IX_PanDianRecord_WuPinNum", "20000 1"},
    {"RiZhi", "IX_RiZhi_CreateDt", "4000000 1"},
    {"Sell", "IX_Sell_GeZi_SellDt", "4000000 500 2"},
    {"Sell", "IX_Sell_HuiYuanKaHao", "4000000 59"},
    {"Sell", "IX_Sell_KeHuID_JieSuan_SellDt", "4000000 500 339 2"},
    {"Sell", "IX_Sell_KeHuID_JinE", "4000000 500 5"},
    {"Sell", "IX_Sell_KeHuID_SellDt", "4000000 500 2"},
    {"Sell", "IX_Sell_Pwd", "4000000 500"},
    {"Sell", "IX_Sell_SellDt", "4000000 3"},
    {"Sell", "IX_Sell_SellDt_Sums", "4000000 3 2 2 2 2 2"},
    {"Sell", "IX_Sell_SellNum", "4000000 3"},
    {"Sell", "IX_Sell_WuPinNum", "4000000 11"},
    {"SellItemSums", "IX_SellItemSums_KeHuID", "416166 53 2 1 1 1 1 1 1"},
    {"SellItemSums", "IX_SellItemSums_WuPin", "416166 2 2 2 2 2 2 2"},
    {"SellMonthSums", "IX_SellMonthSums_Month", "899820 3750 2 1 1 1 1 1 1 1"},
    {"SellSellerSums", "IX_SellSellerSums_Month", "1440 6 1 1 1 1 1 1"},
    {"ShangHuoCheHuo", "IX_ShangHuoCheHuo_KeHuID_WuPinNum_ShuLiang", "680000 85 2 2"},
    {"ShangHuoCheHuo", "IX_ShangHuoCheHuo_OperateDt", "680000 2"},
    {"ShangHuoCheHuo", "IX_ShangHuoCheHuo_Pwd", "680000 85"},
    {"ShangHuoCheHuo", "IX_ShangHuoCheHuo_WuPinNum", "680000 2"},
    {"TuiHuo", "IX_TuiHuo_Pwd", "20000 5"},
    {"TuiHuo", "IX_TuiHuo_TuiHuoDt", "20000 2"},
    {"TuiHuo", "IX_TuiHuo_WuPinNum", "20000 2"},
    {"WuPin", "IX_WuPin_CreateDt", "400000 2"},
    {"WuPin", "IX_WuPin_DanJia", "400000 81"},
    {"WuPin", "IX_WuPin_GeZi", "400000 50"},
    {"WuPin", "IX_WuPin_KeHuID_WuPinNum", "400000 50 1"},
    {"WuPin", "IX_WuPin_Pwd", "400000 50"},
    {"WuPin", "IX_WuPin_WuPinNum", "400000 1"},
    {"XingHao", "", "3"},
    {"ZhangWu", "IX_ZhangWu_FaShengDt", "1824000 2"},
    {"ZuLin", "IX_ZuLin_BeginDt", "168000 26"},
    {"ZuLin", "IX_ZuLin_GeZi_State", "168000 21 12"},
    {"ZuLin", "IX_ZuLin_KeHuID_State", "168000 21 12"},
    {"ZuLin", "IX_ZuLin_Pwd", "168000 21"},
};

} // namespace

void GiveTwentyYearShopStatistics(Db &db) {
  // Analysing the schema table makes sqlite_stat1 where it is missing;
  // analysing it again after the rows are in loads them.
  db.exec("ANALYZE sqlite_master");
  // Clears any rows already there, so a second call still leaves exactly one row per entry.
  db.exec("DELETE FROM sqlite_stat1");
  // Prepared once and rebound for each entry; every field goes in as text.
  Query row(db, "INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (:Table, :Index, :Stat)");
  for (const auto &s : kStatistics)
    row.bind(":Table", QString::fromLatin1(s.table))
        .bind(":Index", QString::fromLatin1(s.index))
        .bind(":Stat", QString::fromLatin1(s.stat))
        .exec();
  // Only the schema table is analysed, so the rows just written for the other tables stay in place
  // and the plans that follow use them.
  db.exec("ANALYZE sqlite_master");
}
