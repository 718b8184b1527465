#include "goods/GoodsSearch.h"

#include "common/Gbk.h"
#include "data/Db.h"
#include "data/GoodsGrams.h"
#include "data/LikePattern.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The rows a search list shows before its line saying there are more.
constexpr double kListRows = 300;
// The keyword's pieces checked beside the one the search starts from.
constexpr int kCheckedPieces = 3;

struct Piece {
  QString gram;
  qint64 goods; // that have it
};

// The keyword's pieces with the goods that have each, rarest first; none
// when the index cannot serve the keyword (no pieces, the index missing, or
// a goods text longer than it cuts).
std::optional<std::vector<Piece>> piecesOf(Db &db, const QString &keyword) {
  const QStringList grams = TypedTextGrams(keyword);
  if (grams.isEmpty())
    return std::nullopt;
  Query present(db, "Select count(*) from sqlite_master where type = 'table' and name = :Name");
  if (!present.bind(":Name", kWuPinGramCount).next() || present.value(0).toInt() == 0)
    return std::nullopt;
  Query count(db, "Select Goods from WuPinGramCount where Gram = :Gram");
  auto goodsWith = [&](const QString &gram) {
    count.bind(":Gram", gram);
    const qint64 goods = count.next() ? count.value(0).toLongLong() : 0;
    count.reset();
    return goods;
  };
  if (goodsWith(kLongTextGram) > 0)
    return std::nullopt;
  std::vector<Piece> pieces;
  for (const QString &gram : grams)
    pieces.push_back({gram, goodsWith(gram)});
  std::stable_sort(pieces.begin(), pieces.end(),
                   [](const Piece &a, const Piece &b) { return a.goods < b.goods; });
  return pieces;
}

qint64 goodsRows(Db &db) {
  Query rows(db, "Select max(ID) from WuPin");
  return rows.next() ? rows.value(0).toLongLong() : 0;
}

// Reading the goods in their order pays when the list fills early: the
// goods read until then, with matches as frequent as the pieces are (taken
// as independent), against the goods with the rarest piece.
bool readInOrder(const std::vector<Piece> &pieces, qint64 goods) {
  if (goods <= 0 || pieces.front().goods == 0)
    return false;
  double matches = double(goods);
  for (const Piece &piece : pieces)
    matches *= double(piece.goods) / double(goods);
  const double readInOrder =
      matches >= 1 ? std::min(double(goods), kListRows * double(goods) / matches) : goods;
  return readInOrder < double(pieces.front().goods);
}

QString hasPiece(int piece, const QString &id) {
  return QStringLiteral(" and exists (select 1 from WuPinGram where Gram = :Gram%1 and WuPinID = %2)")
      .arg(piece)
      .arg(id);
}

} // namespace

QString GoodsKeywordCondition() {
  return QStringLiteral("(WuPinNum LIKE :Key ESCAPE '!' or WuPin LIKE :Key ESCAPE '!' "
                        "or PinYin LIKE :Key ESCAPE '!' or GeZi LIKE :Key ESCAPE '!' "
                        "or KeHu LIKE :Key ESCAPE '!' or LeiBie LIKE :Key ESCAPE '!')");
}

bool IsGoodsSearchKeyword(const QString &keyword) { return GbkWidth(keyword) >= 2; }

Statement GoodsSearchStatement(Db &db, const QString &keyword, bool showOutOfStock,
                               const QString &extraColumns) {
  const QString columns = extraColumns.isEmpty() ? QStringLiteral("WuPin.*") : "WuPin.*, " + extraColumns;
  // In stock: in the order of the stock index, which the reading in order
  // follows without sorting.
  const QString inStock = showOutOfStock ? QString() : QStringLiteral(" and WuPin.ShuLiang > 0");
  const QString order = showOutOfStock ? QStringLiteral(" order by WuPin.ID")
                                       : QStringLiteral(" order by WuPin.ShuLiang, WuPin.ID");
  const QString inOrder =
      "Select " + columns +
      (showOutOfStock ? QStringLiteral(" from WuPin where 1")
                      : QStringLiteral(" from WuPin indexed by IX_WuPin_ShuLiang where 1"));
  Statement statement{QString(), {{QStringLiteral(":Key"), ContainsPattern(keyword)}}};
  const std::optional<std::vector<Piece>> pieces = piecesOf(db, keyword);
  if (!pieces) {
    statement.sql = inOrder + " and " + GoodsKeywordCondition() + inStock + order;
    return statement;
  }
  const bool ordered = readInOrder(*pieces, goodsRows(db));
  // Reading in order checks the rarest pieces; starting from the rarest
  // checks the next ones.
  const int first = ordered ? 0 : 1;
  const int last = std::min(int(pieces->size()), first + kCheckedPieces);
  QString checks;
  for (int i = 0; i < last; ++i)
    statement.bindings.append({QStringLiteral(":Gram%1").arg(i), (*pieces)[size_t(i)].gram});
  for (int i = first; i < last; ++i)
    checks += hasPiece(i, ordered ? QStringLiteral("WuPin.ID") : QStringLiteral("Start.WuPinID"));
  if (ordered)
    statement.sql = inOrder + checks + " and " + GoodsKeywordCondition() + inStock + order;
  else
    statement.sql =
        "Select " + columns +
        " from WuPinGram as Start cross join WuPin on WuPin.ID = Start.WuPinID where Start.Gram = :Gram0" +
        checks + " and " + GoodsKeywordCondition() + inStock + order;
  return statement;
}
