#pragma once
// The cubbies (GeZi): adding and editing one, renumbering it together with
// every row that keeps its number, copying one under a new number, and
// changing the monthly rent of many at once. Every check here refuses with
// the program's message (Refused); every write is one transaction.

#include "cubbies/Refusal.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class Db;

// A number takes at most this many GBK bytes (25 Chinese characters).
inline constexpr int kGeZiNumWidth = 50;

// The cubby editor's fields as typed; -1 for a list without a choice.
struct GeZiInput {
  QString num;
  qint64 huoJiaId = -1;
  QString hangNum;
  QString lieNum;
  qint64 xingHaoId = -1;
  QString zuJin;
  QString beiZhu;
};

// A stored cubby, as the editor shows it.
struct GeZiRecord {
  qint64 id = 0;
  QString num;
  qint64 huoJiaId = -1; // -1 when none is stored
  QString hangNum;
  QString lieNum;
  qint64 xingHaoId = -1;
  QString zuJin; // in the money format
  QString beiZhu;
  int state = 0; // 0 free, 1 rented
};
std::optional<GeZiRecord> LoadGeZi(Db &db, qint64 id);

// The editor's checks in their order, the first refusal or nothing. id is
// the cubby edited, -1 for a new one: its own number is no duplicate.
std::optional<Refusal> CheckGeZiInput(Db &db, const GeZiInput &input, qint64 id);

// Adds a cubby (free, Flag 0) and returns its ID. Throws Refused.
qint64 AddGeZi(Db &db, const GeZiInput &input);

struct GeZiUpdate {
  int changed = 0;         // GeZi rows changed: 0 when the cubby is gone
  bool renumbered = false; // its copies now carry the new number
};
// Stores the edited cubby. When its number changed, every row that keeps
// the old number follows it, in the same transaction. Throws Refused.
GeZiUpdate UpdateGeZi(Db &db, qint64 id, const GeZiInput &input);

// The tables that keep a cubby's number in their column GeZi, in the order
// they are rewritten.
QStringList GeZiCopyTables();
// Rewrites oldNum to newNum in every table of GeZiCopyTables, inside the
// caller's transaction.
void RenumberGeZiCopies(Db &db, const QString &oldNum, const QString &newNum);

// The copy dialog's checks in their order. huoJiaId -1: no shelf chosen.
std::optional<Refusal> CheckGeZiCopy(Db &db, qint64 huoJiaId, const QString &name);
// A new free cubby with the trimmed name on the shelf, with the row,
// column, model, rent and remark of the source. Returns its ID, 0 when the
// source no longer exists. Throws Refused.
qint64 CopyGeZi(Db &db, qint64 sourceId, qint64 huoJiaId, const QString &name);

// The bulk rent change's checks: the amount as typed, and the rents it
// would give the cubbies of the shelf (nullopt: every shelf).
std::optional<Refusal> CheckZuJinChange(Db &db, const QString &amount, std::optional<qint64> huoJiaId);
// Adds the amount, in the money format, to the rent of every cubby or of the
// shelf's cubbies. Returns the cubbies changed. Throws Refused, and then
// changes none.
int ChangeZuJin(Db &db, const QString &amount, std::optional<qint64> huoJiaId);
