#pragma once
// The web import's three lists as tables of a database in memory, so the
// window's grids read them as every list is read, from a statement: sorted,
// summed, printed and reloaded in place. Nothing of them reaches the shop's
// database.
//
//   WebListTables tables;
//   tables.fill(LoadWebLists(db, server, shop, keHuID));
//   grid->setQuery(tables.db(), WebListTables::listSql(WebList::NewGoods));

#include "data/Db.h"
#include "sync/WebImport.h"

class WebListTables {
public:
  WebListTables();

  Db &db() { return db_; }

  // Replaces the rows of the three lists.
  void fill(const WebLists &lists);

  // A list's statement: the columns of WebGoods or WebMovement under their
  // server names (times in the storage form), and JiaZhi = DanJia × ShuLiang,
  // in the order the server listed them.
  static QString listSql(WebList list);

private:
  Db db_;
};
