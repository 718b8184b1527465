/*
 * Builds the statements of the member lists as SQL text with named bindings, without executing
 * them. Keyword searches bind one :Key, a ContainsPattern of the trimmed keyword, and every
 * searched column matches it under ESCAPE '!'. The dated lists take their time condition from
 * TimeRange, then append the keyword condition and the ordering after it.
 */
#include "members/MemberLists.h"

#include "data/LikePattern.h"

namespace {

const QString kKey = QStringLiteral(":Key");

// "(a LIKE :Key ESCAPE '!' or b LIKE ...)" over the columns.
QString keywordCondition(const QStringList &columns) {
  QStringList parts;
  for (const QString &column : columns)
    parts << column + QStringLiteral(" LIKE :Key ESCAPE '!'");
  return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

} // namespace

Statement AllHuiYuanStatement() { return {QStringLiteral("Select * from HuiYuan order by ID Desc"), {}}; }

Statement HuiYuanFirstPageStatement() {
  return {QStringLiteral("Select * from HuiYuan order by ID Desc limit :Rows"),
          {{QStringLiteral(":Rows"), kHuiYuanPageRows}}};
}

Statement HuiYuanOfFenLeiStatement(qint64 categoryId) {
  return {QStringLiteral("Select * from HuiYuan where PID = :PID"), {{QStringLiteral(":PID"), categoryId}}};
}

Statement HuiYuanSearchStatement(const QString &keyword) {
  const QString key = keyword.trimmed();
  // A blank keyword lists every member, in no set order, with no binding.
  if (key.isEmpty())
    return {QStringLiteral("Select * from HuiYuan"), {}};
  return {QStringLiteral("Select * from HuiYuan where ") +
              keywordCondition({"Name", "CID", "Mobile", "Phone", "BeiZhu", "QQ"}),
          {{kKey, ContainsPattern(key)}}};
}

Statement HuiYuanSellStatement(const QString &card) {
  return {QStringLiteral("Select * from V_Sell where 会员卡号 = :HuiYuanKa"),
          {{QStringLiteral(":HuiYuanKa"), card}}};
}

Statement DuiHuanRecordStatement(const QString &card) {
  // Unlike the keyword searches, the card is not trimmed, so only an empty one lists every
  // redemption.
  if (card.isEmpty())
    return {QStringLiteral("Select * from JiFenDuiHuanRecord"), {}};
  return {QStringLiteral("Select * from JiFenDuiHuanRecord where CID = :CID"),
          {{QStringLiteral(":CID"), card}}};
}

Statement ChongZhiRecordStatement(const TimeRange &period, const QString &keyword) {
  // A small period, so that a one-sided one searches the time index too.
  const Statement time = SmallPeriod(period, QStringLiteral("CreateDt"));
  // The period's SQL opens the where clause, so the keyword part below can always start with " and
  // ".
  Statement statement{QStringLiteral("Select * from ChongZhiRecord where ") + time.sql, time.bindings};
  if (const QString key = keyword.trimmed(); !key.isEmpty()) {
    statement.sql += QStringLiteral(" and ") + keywordCondition({"Name", "UName", "CID"});
    statement.bindings.append({kKey, ContainsPattern(key)});
  }
  statement.sql += QStringLiteral(" order by ID");
  return statement;
}

Statement XiaoFeiPaiMingStatement(const TimeRange &period, const QString &keyword) {
  const Statement time = period.condition(QStringLiteral("Sell.SellDt"));
  Statement statement{QString(), time.bindings};
  // Members first: most sales carry no card, so the sales are reached
  // through their card index from the (few) members, never by reading
  // them all.
  statement.sql = QStringLiteral("Select HuiYuan.Name as 会员名, HuiYuan.CID as 会员卡号, "
                                 "Sum(Sell.JinE) as 累计消费金额 from HuiYuan CROSS JOIN Sell "
                                 "on Sell.HuiYuanKaHao = HuiYuan.CID where ") +
                  time.sql;
  if (const QString key = keyword.trimmed(); !key.isEmpty()) {
    statement.sql +=
        QStringLiteral(" and ") + keywordCondition({"HuiYuan.Name", "HuiYuan.CID", "HuiYuan.Sex"});
    statement.bindings.append({kKey, ContainsPattern(key)});
  }
  // Grouping by HuiYuan.ID keeps apart two members who share a name and card. A member with no
  // matching sale in the period gets no row.
  statement.sql +=
      QStringLiteral(" group by HuiYuan.ID, HuiYuan.Name, HuiYuan.CID order by 累计消费金额 desc");
  return statement;
}
