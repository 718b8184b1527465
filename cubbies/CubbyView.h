#pragma once
// What the cubby view ("格子管理") reads and the one thing it writes: the
// cubbies of a shelf (or of all shelves) with the rental rate, a cubby's
// details, the lease it shows for a rented cubby with the owner behind it,
// and deleting a free cubby.
//
// The view's road:
//   GeZiList list = ReadGeZiList(db, shelf);       // one statement, one pass
//   hint = GeZiRentalHint(list.rows.size(), list.rented);
//   on a cubby: ReadGeZiDetails(db, id)              // LeaseLookups.h
//     when rented: ReadShownLease(db, num)           // the lease lines
//                  ReadOwnerByPwd(db, lease->pwd)    // the owner panel
//   "删除": two questions, then DeleteGeZi(db, id)
//
// Every read goes through an index (shelf, cubby number and state, owner
// key), so the view stays quick on a shop of thousands of cubbies.

#include "cubbies/LeaseLookups.h"
#include "cubbies/Refusal.h"

#include <QList>
#include <QString>

#include <optional>

class Db;

// The cubby states the list tells apart by their icons.
inline constexpr int kGeZiFree = 0;
inline constexpr int kGeZiRented = 1;
inline constexpr int kGeZiMarked = 2; // selects the third icon; nothing writes it

// One item of the cubby list: the cubby as the lease dialogs show it (row,
// column and rent empty too when the cubby has none), with its state.
struct GeZiListRow : GeZiDetails {
  int state = kGeZiFree;
};

struct GeZiList {
  QList<GeZiListRow> rows;
  int rented = 0; // rows with State 1
};

// The cubbies of the shelf (nullopt: of every shelf, those without one
// too), ordered by number as text ("A10" before "A2").
GeZiList ReadGeZiList(Db &db, std::optional<qint64> huoJiaId);

// "格子总数：10   累积出租：3   出租率为：30%": the rate in the money format.
// Empty for an empty list, which leaves the hint as it was.
QString GeZiRentalHint(int total, int rented);
// The hint for the cubbies of the shelf (nullopt: every cubby) as they are
// now, counted without reading the list.
QString ReadGeZiRentalHint(Db &db, std::optional<qint64> huoJiaId);

// The active lease of a rented cubby as the view lists it: one line per
// column (格子号, 客户姓名, 租金 + "元", 出租时间, 到期时间, 租赁时间 + "月",
// 折扣, 优惠时间 + "天", 操作员, 备注), a Null shown empty; with the lease's
// ID and owner key, on which the lease commands and the owner panel act.
struct ShownLease {
  qint64 zuLinId = 0;
  QString pwd;
  QList<LeaseInfoLine> lines;
};
// The first active lease of the cubby number; nothing when it has none.
std::optional<ShownLease> ReadShownLease(Db &db, const QString &geZiNum);

// The owner panel: the owner whose key the lease carries.
struct OwnerCard {
  qint64 id = 0;
  QString name;
  bool male = true; // Sex is "男"; anything else shows "女"
  QString phone;
  QString qq;
  QString msn;
  QString email;
  QString beiZhu;
  QString pwd;
};
std::optional<OwnerCard> ReadOwnerByPwd(Db &db, const QString &pwd);

inline const QString kGeZiZaiZu = QStringLiteral("本格子在租，请退格后再删除！");
inline const QString kDeleteGeZiAsk = QStringLiteral("确定要删除该格子？");
inline const QString kDeleteGeZiAskAgain = QStringLiteral("再次确定要删除该格子？");

// Deletes a free cubby with its deletion-journal entry ("GeZi", ID) and the
// log line "删除格子，格子号：... 操作员：...", all in one transaction. The
// delete itself asks for State 0, so a cubby rented meanwhile by another
// host is never deleted. A rented cubby (or one marked 2) is refused with
// kGeZiZaiZu. Returns false when the cubby no longer exists. Leases, goods
// and sales that carry its number stay as they are. A journal that cannot
// be written rolls everything back and throws DbError.
bool DeleteGeZi(Db &db, qint64 geZiId);
