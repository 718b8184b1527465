#pragma once
// A shop file as an older version left it: years of sale lines, goods and
// log lines, and none of the tables the program keeps for speed, so that
// the next opening makes them and is told (more than
// kOpeningWorkToldFromRows sale lines). Made by a few set-based statements
// in about a second.
#include "data/Db.h"
#include "data/GoodsGrams.h"
#include "data/OpeningWork.h"
#include "data/RiZhiCount.h"
#include "data/SellSums.h"

#include <QStringList>

inline void MakeShopWithoutKeptTables(Db &db, qint64 lines = kOpeningWorkToldFromRows + 20000) {
  DropSellSums(db);
  DropGoodsGrams(db);
  DropRiZhiCount(db);
  Transaction fill(db);
  db.exec(
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                     "INSERT INTO Sell (SellDt, KeHu, GeZi, JieSuan, WuPin, WuPinNum, ShuLiang, JinE, Flag) "
                     "SELECT printf('%04d-%02d-%02d 10:00:00', 2019 + i % 6, 1 + i % 12, 1 + i % 28), "
                     "'格主' || (i % 97), 'A' || (i % 131), i % 2, '围巾' || (i % 503), 'TSY' || (i % 503), "
                     "1 + i % 3, (i % 50) / 10.0, 0 FROM n")
          .arg(lines));
  db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                         "INSERT INTO WuPin (WuPin, WuPinNum, LeiBie, GeZi, KeHu, PinYin, DanJia, ShuLiang) "
                         "SELECT '红色围巾' || i, 'TSY' || i, '服饰', 'A' || (i % 131), '格主' || (i % 97), "
                         "'hswj', 19.9, 3 FROM n"));
  db.exec(
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                     "INSERT INTO RiZhi (MiaoShu, CreateDt) SELECT '登录', '2024-05-01 10:00:00' FROM n"));
  fill.commit();
}

// The kept tables the file has, by name.
inline QStringList KeptTablesPresent(Db &db) {
  QStringList present;
  for (const QString &table : SellSumsTableNames() + GoodsGramsTableNames() + QStringList{kRiZhiCountTable}) {
    Query query(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :Name");
    if (query.bind(":Name", table).next())
      present << table;
  }
  return present;
}
