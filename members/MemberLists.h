#pragma once
// The read-only statements behind the member lists: the member manager's
// pages, the member lookup at the till, the top-up records and the spending
// ranking. Nothing here writes. A keyword is found anywhere in its columns,
// its "%" and "_" taken literally.

#include "common/TimeRange.h"
#include "data/Statement.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// Every member, newest first.
Statement AllHuiYuanStatement();
// The newest kHuiYuanPageRows members, newest first: the page the member
// manager opens on. Read from the newest member down in the order of the
// primary key, so only the page's rows are read, however many members the
// shop has.
inline constexpr int kHuiYuanPageRows = 500;
Statement HuiYuanFirstPageStatement();
// The members of one category.
Statement HuiYuanOfFenLeiStatement(qint64 categoryId);
// Members whose name, card, mobile, phone, note or QQ contains the trimmed
// keyword; every member for a blank one.
Statement HuiYuanSearchStatement(const QString &keyword);

// The sale lines bought with the card, by their list names (V_Sell).
Statement HuiYuanSellStatement(const QString &card);
// The card's redemptions; every redemption for an empty card.
Statement DuiHuanRecordStatement(const QString &card = QString());

// Top-up records of the period (CreateDt) whose name, operator or card
// contains the keyword (all of them for a blank one).
Statement ChongZhiRecordStatement(const TimeRange &period, const QString &keyword);

// The spending ranking: per member with sales in the period (SellDt), name, card and
// the sum of the sale amounts ("会员名", "会员卡号", "累计消费金额"), largest
// first; a keyword keeps the members whose name, card or sex contains it.
Statement XiaoFeiPaiMingStatement(const TimeRange &period, const QString &keyword);
