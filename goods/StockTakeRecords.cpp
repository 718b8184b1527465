/*
 * Builds the reads of the stock-take records window over PanDianRecord. The batch list is queried
 * here; the other two functions return Statements for the caller to run. Search columns come from
 * a fixed switch, so text typed by the operator is only ever bound as a value.
 */
#include "goods/StockTakeRecords.h"

#include "data/Db.h"
#include "data/LikePattern.h"

namespace {

// The column of a search field: a name of this fixed list, never typed text.
QString searchColumn(StockTakeSearchField field) {
  // A value outside the three enumerators also falls through to KeHu.
  switch (field) {
  case StockTakeSearchField::GeZi:
    return QStringLiteral("GeZi");
  case StockTakeSearchField::WuPinNum:
    return QStringLiteral("WuPinNum");
  case StockTakeSearchField::KeHu:
    break;
  }
  return QStringLiteral("KeHu");
}

} // namespace

QStringList StockTakeBatches(Db &db) {
  QStringList batches;
  Query q(db, QStringLiteral("Select distinct PiHao from PanDianRecord order by PiHao desc"));
  while (q.next())
    batches.append(q.value(0).toString());
  return batches;
}

Statement StockTakeRecordsStatement(const std::optional<QString> &piHao) {
  if (!piHao)
    return {QStringLiteral("Select * from PanDianRecord"), {}};
  return {QStringLiteral("Select * from PanDianRecord Where PiHao = :PiHao"), {{":PiHao", *piHao}}};
}

Statement StockTakeSearchStatement(StockTakeSearchField field, const QString &text, bool exact) {
  const QString column = searchColumn(field);
  // Exact search compares the whole column; otherwise the text becomes a contains pattern that
  // uses '!' as its escape.
  if (exact)
    return {QStringLiteral("Select * from PanDianRecord Where %1 = :Key").arg(column), {{":Key", text}}};
  return {QStringLiteral("Select * from PanDianRecord Where %1 LIKE :Key ESCAPE '!'").arg(column),
          {{":Key", ContainsPattern(text)}}};
}
