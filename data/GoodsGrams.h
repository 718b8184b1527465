#pragma once
// The index the goods search finds a part of a text by. A search for typed
// text looks in six columns of every goods item (number, name, pinyin
// initials, cubby, owner, category), anywhere in them: no index on the
// columns can find text in their middle, and a shop with years of goods
// would be read whole at every search. So every goods item's texts are cut
// into the pieces any typed text contains:
//
//   WuPinGram       (Gram, WuPinID): every two characters that follow each
//                   other in one of the six columns (letters in lower case,
//                   as LIKE compares them), and every character beyond ASCII
//                   alone (one Chinese character is worth a search); each
//                   piece once per goods item;
//   WuPinGramCount  (Gram, Goods): how many goods items have each piece, so
//                   the search starts from the rarest piece of its text;
//   WuPinGramPos    the character positions 1 to kGramTextLimit the pieces
//                   are cut at;
//   WuPinGramPaused (FromID): a row only inside the transaction of a bulk
//                   addition (GoodsGramsBulkAdd), empty otherwise.
//
// A text longer than kGramTextLimit characters is cut up to there, and its
// goods item gets the piece kLongTextGram besides: while any item has it,
// the search reads the goods whole, as it did before the index.
//
// Triggers on WuPin keep the pieces in the same transaction as every write
// of those columns (a goods item added, edited, moved, deleted, imported,
// renamed with its owner or cubby; another program on the same file); a
// write of the stock or the prices costs nothing more. EnsureGoodsGrams makes
// them where they are missing or differ from this program's and cuts the
// goods there are, once.
//
// A row trigger cuts one goods item in a dozen statements: ten thousand goods
// of a workbook would take seconds. A bulk addition therefore pauses the
// triggers for the goods it adds (IDs from WuPinGramPaused.FromID on; the
// goods there were keep their triggers; the insert trigger is dropped for
// the pause) and cuts all of them at its end in a few statements. The pause
// is written in the addition's own transaction: another program on the file
// never sees it, and a rollback takes it with the goods.

#include <QString>
#include <QStringList>

class Db;

inline const QString kWuPinGram = QStringLiteral("WuPinGram");
inline const QString kWuPinGramCount = QStringLiteral("WuPinGramCount");
inline const QString kWuPinGramPos = QStringLiteral("WuPinGramPos");
inline const QString kWuPinGramPaused = QStringLiteral("WuPinGramPaused");
inline constexpr int kGramTextLimit = 1024;
inline const QString kLongTextGram = QStringLiteral("\x01");

// Makes the tables, their triggers and the positions when any of them is
// missing or differs, and cuts every goods item; one transaction. A
// database that has them is only read. A shop with years of goods takes a
// while, once.
void EnsureGoodsGrams(Db &db);

// Cuts every goods item again into fresh tables (one transaction): pieces
// that differ from the goods (another tool's edit, a damaged page) go.
void RebuildGoodsGrams(Db &db);

// Drops the tables and triggers: a bulk load of goods is faster without
// them, and EnsureGoodsGrams afterwards cuts the loaded goods.
void DropGoodsGrams(Db &db);

// Many goods added in the caller's transaction (an owner's workbook
// imported):
//   Transaction transaction(db);
//   GoodsGramsBulkAdd grams(db);   // the triggers leave the goods added now
//   ... INSERT INTO WuPin ... (any number; updates and deletes of them too)
//   grams.finish();                // cuts them all, the triggers watch again
//   transaction.commit();
// The goods there were before keep their triggers meanwhile. The goods
// added get IDs beyond every one there was (AUTOINCREMENT); one inserted in
// the pause with a smaller ID of its own would not be cut. Without
// finish() the transaction must roll back (a commit would keep the pause
// and the goods uncut: EnsureGoodsGrams would cut everything again at the
// next opening). Nothing is paused where the tables are missing, or inside
// another bulk addition (its finish() cuts these goods as well).
class GoodsGramsBulkAdd {
public:
  explicit GoodsGramsBulkAdd(Db &db);
  GoodsGramsBulkAdd(const GoodsGramsBulkAdd &) = delete;
  GoodsGramsBulkAdd &operator=(const GoodsGramsBulkAdd &) = delete;

  void finish();

private:
  Db &db_;
  bool paused_ = false;
};

// The pieces every text that contains the typed text has, in the order they
// come: its pairs of characters (letters in lower case), or the character
// itself when it is one character beyond ASCII. Empty for a text the index
// cannot find (empty, or one ASCII character).
QStringList TypedTextGrams(const QString &typed);

// The names of the tables, for the lists of what the schema holds.
QStringList GoodsGramsTableNames();
