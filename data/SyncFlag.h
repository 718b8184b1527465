#pragma once
// The sync flag: every table that is uploaded to the online-query server
// (KeHu, GeZi, HuoJia, XingHao, LeiBie, ZuLin, WuPin, ShangHuoCheHuo, Sell,
// JieSuanXSK, ZhangWu, HuiYuan, HuiYuanFenLei, ChongZhiRecord) carries an
// integer Flag that tells the upload thread what the server lacks:
//    0  new, never uploaded: every insert writes 0, and the upload sends the
//       row as a new one;
//    1  uploaded: written only by the upload itself (which also puts rows
//       back to 0 to upload them again from a date);
//   -1  changed after its upload: the upload sends the row again.
//
// So every update of an uploaded row marks it in the same statement:
//
//   Query(db, "Update WuPin Set " + kResyncFlag + ", ShuLiang = :ShuLiang where ID = :ID")
//
// A row never uploaded stays 0 (the server does not know it yet), an
// uploaded or already changed one becomes -1. Work tables and tables that are
// not uploaded (TuiHuo, Sell_GuaQi, PanDianTemp, ...) keep their Flag at 0 and
// are updated without it. The base-data grids follow their own older rule:
// an edited row is set to -1 outright.

#include <QLatin1StringView>

// The SET item that marks a changed row for the upload.
inline constexpr QLatin1StringView kResyncFlag{"Flag = iif(Flag = 0, 0, -1)"};
