#pragma once
// The statistics page of the sales management window: sums of the sale lines
// (Sell) per goods item, owner, cubby or shop assistant, over a period of the
// sale time (both ends included) or over every unsettled or settled line.
// Each yields the grouping columns with the sums ShuLiang and JinE.
//
// The statements of one cubby's or one owner's goods items read the
// period's lines through the index on the cubby or the owner and the sale
// time. All the others read the sums of the lines: those of a period per
// owner, cubby, shop assistant and goods item as settlement/PeriodSums.h
// chooses, the all-time ones the sums over all time per owner, cubby and
// settlement flag, and per goods item and settlement flag
// (data/SellSums.h), so none reads years of lines.

#include "common/TimeRange.h"
#include "till/PosLists.h"

#include <QString>

#include <optional>

class Db;

// "时间段分格子销售统计": per goods item (WuPin, WuPinNum), of one cubby
// when one is given (empty: all). Those of all cubbies or all owners read
// the month's line counts from the database to choose their way.
Statement ItemSalesByGeZiStatement(Db &db, const TimeRange &range, const QString &geZi);
// "时间段分格主销售统计": per goods item, of one owner when one is given.
Statement ItemSalesByKeHuStatement(Db &db, const TimeRange &range, std::optional<qint64> keHuId);
// "时间段销售排名": per owner (KeHu) and per cubby (GeZi), largest amount
// first.
Statement OwnerRankingStatement(const TimeRange &range);
Statement GeZiRankingStatement(const TimeRange &range);
// "时间段导购统计": per shop assistant (Seller), largest amount first.
Statement SellerStatement(const TimeRange &range);

// "全部未结算统计" (settled false) and "全部已结算统计" (true): every line
// with JieSuan 0, or with JieSuan 1, per owner (KeHu) and per goods item.
Statement SettlementOwnersStatement(bool settled);
Statement SettlementItemsStatement(bool settled);
