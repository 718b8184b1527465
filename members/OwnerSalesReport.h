#pragma once
// The sales and stock report that the report mails attach for one owner:
// one row per goods item (name and number) with unsettled sales, largest
// unsettled amount first, in the columns 物品名称, 条码编号, 库存数量,
// 未结算数量, 未结算金额, 已结算金额, 累计上货数量, 盘点盈亏数量.
//
// The owner's newest settlement (highest ID) covered the sales up to its
// LastSellID: sales after it and before now are unsettled, those up to it
// settled. An owner never settled has every sale before now unsettled and
// nothing settled.

#include <QDateTime>
#include <QtGlobal>

#include <memory>

class Db;
class Query;

// The report's rows, ready to be read from the first.
std::unique_ptr<Query> OwnerSalesReport(Db &db, qint64 keHuId, const QDateTime &now);
