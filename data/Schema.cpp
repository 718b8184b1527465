#include "data/Schema.h"

#include "data/Db.h"
#include "data/GoodsGrams.h"
#include "data/OpeningWork.h"
#include "data/PlannerStatistics.h"
#include "data/RiZhiCount.h"
#include "data/RightsTree.h"
#include "data/SellSums.h"
#include "data/UpgradeTables.h"

#include <QDebug>
#include <QSet>

namespace {

// Conventions of the definitions below:
// - every autonumber is INTEGER PRIMARY KEY AUTOINCREMENT, so a deleted ID is
//   never handed out again (the deletion journal and the server address rows
//   by ID);
// - text keys compared with = or LIKE are COLLATE NOCASE, as the old engine
//   compared them without case;
// - dates are local-time text "yyyy-MM-dd HH:mm:ss"; a date the database
//   fills defaults to the local time of the insert;
// - the work tables repeat the columns of the table they stage, in the same
//   order, so rows copy between them column for column.

struct TableDef {
  const char *name;
  const char *columns;
};

struct ViewDef {
  const char *name;
  const char *select;
};

const TableDef kTables[] = {
    // ---------------------------------------------------------- settings and system
    {"Config", R"(
      CName TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
      CValue TEXT,
      UID INTEGER DEFAULT 0,
      HostID TEXT DEFAULT '')"},
    {"Versions", R"(
      Versions TEXT,
      BianHao TEXT,
      QueryPwd TEXT)"},
    // The default of Pwd is the hash of the empty password (EmptyPasswordHash),
    // so a user written without one logs in with none; the user manager
    // writes the salted hash of the empty password itself (AddUser).
    {"Users", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      UID TEXT COLLATE NOCASE,
      Pwd TEXT DEFAULT 'FE5E74C0',
      Phone TEXT,
      QQ TEXT,
      MSN TEXT,
      Email TEXT,
      BeiZhu TEXT,
      QuanXian TEXT)"},
    {"QuanXian", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      PID INTEGER,
      QuanXian INTEGER,
      Text TEXT)"},
    {"RiZhi", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      MiaoShu TEXT,
      CreateDt TEXT,
      Flag INTEGER DEFAULT 0)"},
    {"Languages", R"(
      JianTi TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
      FanTi TEXT,
      YingWen TEXT)"},
    {"MyFiles", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      CName TEXT COLLATE NOCASE,
      CValue BLOB)"},
    {"DeleteRecord", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      TabName TEXT COLLATE NOCASE,
      IDs TEXT)"},
    {"TiaoMaTab", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      UID TEXT,
      BTop TEXT,
      BBottom TEXT,
      BCode TEXT COLLATE NOCASE,
      Flag INTEGER DEFAULT 0)"},

    // ---------------------------------------------------------- cubbies, leases, owners
    {"HuoJia", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      Text TEXT,
      GeZiCount INTEGER,
      Flag INTEGER DEFAULT 0)"},
    {"XingHao", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      Text TEXT,
      Flag INTEGER DEFAULT 0)"},
    {"LeiBie", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      Text TEXT,
      Flag INTEGER DEFAULT 0)"},
    {"GeZi", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      UID INTEGER,
      Num TEXT COLLATE NOCASE,
      HuoJiaID INTEGER,
      HangNum TEXT,
      LieNum TEXT,
      XingHaoID INTEGER,
      State INTEGER DEFAULT 0,
      ZuJin REAL,
      CreateDt TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime')),
      BeiZhu TEXT,
      TempName TEXT,
      Flag INTEGER DEFAULT 0)"},
    // Num is the owner's goods-number counter; adding an owner does not write
    // it, and it is advanced with Num + 1, which must not start from NULL.
    {"KeHu", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      Name TEXT COLLATE NOCASE,
      Pwd TEXT COLLATE NOCASE,
      Sex TEXT,
      Phone TEXT,
      QQ TEXT,
      MSN TEXT,
      Email TEXT,
      CreateDt TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime')),
      BeiZhu TEXT,
      ICOIndex INTEGER,
      PIC TEXT,
      Flag INTEGER DEFAULT 0,
      Num INTEGER DEFAULT 0,
      ShenFenZheng TEXT,
      QianKuan REAL DEFAULT 0)"},
    {"ZuLin", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      KeHu TEXT COLLATE NOCASE,
      KeHuID INTEGER,
      Pwd TEXT COLLATE NOCASE,
      UID TEXT,
      ZuJin REAL,
      GeZi TEXT COLLATE NOCASE,
      BeginDt TEXT,
      EndDt TEXT,
      ShiJian INTEGER,
      BeiZhu TEXT,
      State INTEGER DEFAULT 0,
      ZheKou REAL,
      YouHui REAL,
      Flag INTEGER DEFAULT 0)"},

    // ---------------------------------------------------------- goods, stock, till
    {"WuPin", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      WuPin TEXT,
      WuPinNum TEXT COLLATE NOCASE,
      LeiBieID INTEGER,
      LeiBie TEXT,
      GeZi TEXT COLLATE NOCASE,
      KeHu TEXT COLLATE NOCASE,
      KeHuID INTEGER,
      Pwd TEXT COLLATE NOCASE,
      UID TEXT,
      DanJia REAL,
      CreateDt TEXT,
      ShuLiang REAL,
      BeiZhu TEXT,
      PIC TEXT,
      Checked INTEGER,
      Flag INTEGER DEFAULT 0,
      ChengBenJia REAL DEFAULT 0,
      DanJia1 REAL DEFAULT 0,
      DanJia2 REAL DEFAULT 0,
      DanJia3 REAL DEFAULT 0,
      DanJia4 REAL DEFAULT 0,
      UseHuiYuanZheKou INTEGER DEFAULT 1,
      PinYin TEXT DEFAULT '',
      CXZheKou REAL DEFAULT 0,
      CXEndDt TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime')))"},
    {"WuPinNum", R"(
      MaxNum INTEGER DEFAULT 0)"},
    {"ShangHuoCheHuo", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      KeHu TEXT COLLATE NOCASE,
      KeHuID INTEGER,
      Pwd TEXT COLLATE NOCASE,
      WuPin TEXT,
      WuPinNum TEXT COLLATE NOCASE,
      WuPinID INTEGER,
      ShuLiang REAL,
      GeZi TEXT COLLATE NOCASE,
      Operate TEXT,
      UID TEXT,
      OperateDt TEXT,
      DanJia REAL,
      ChengBenJia REAL DEFAULT 0,
      Flag INTEGER DEFAULT 0)"},
    // UID is the login name that owns the staged rows.
    {"ShangHuoCheHuoTemp", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      KeHu TEXT COLLATE NOCASE,
      KeHuID INTEGER,
      Pwd TEXT COLLATE NOCASE,
      WuPin TEXT,
      WuPinNum TEXT COLLATE NOCASE,
      WuPinID INTEGER,
      ShuLiang REAL,
      GeZi TEXT COLLATE NOCASE,
      Operate TEXT,
      UID TEXT COLLATE NOCASE,
      OperateDt TEXT,
      DanJia REAL,
      ChengBenJia REAL DEFAULT 0,
      Flag INTEGER DEFAULT 0,
      KuCun REAL DEFAULT 0)"},
    // JieSuan, HostID and UserID are not written when a sale is stored.
    {"Sell", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      SellNum INTEGER,
      ShuLiang REAL,
      JinE REAL,
      SellDt TEXT,
      BeiZhu TEXT,
      Seller TEXT,
      WuPin TEXT,
      GeZi TEXT COLLATE NOCASE,
      KeHu TEXT COLLATE NOCASE,
      WuPinNum TEXT COLLATE NOCASE,
      ZheKou REAL,
      YuanDanJia REAL,
      KeHuID INTEGER,
      Pwd TEXT COLLATE NOCASE,
      Flag INTEGER DEFAULT 0,
      JieSuan INTEGER DEFAULT 0,
      HuiYuanKaHao TEXT COLLATE NOCASE,
      ZhiFuShouDuan TEXT,
      ChengBenJia REAL DEFAULT 0,
      ZengSongFlag INTEGER DEFAULT 0,
      HostID TEXT COLLATE NOCASE DEFAULT '',
      UserID INTEGER DEFAULT 0)"},
    // The sale being rung up; UID (the operator's Users.ID) sits after
    // ChengBenJia, where the layout of older files has it.
    {"SellTemp", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      SellNum INTEGER,
      ShuLiang REAL,
      JinE REAL,
      SellDt TEXT,
      BeiZhu TEXT,
      Seller TEXT,
      WuPin TEXT,
      GeZi TEXT COLLATE NOCASE,
      KeHu TEXT COLLATE NOCASE,
      WuPinNum TEXT COLLATE NOCASE,
      ZheKou REAL,
      YuanDanJia REAL,
      KeHuID INTEGER,
      Pwd TEXT COLLATE NOCASE,
      Flag INTEGER DEFAULT 0,
      JieSuan INTEGER DEFAULT 0,
      HuiYuanKaHao TEXT COLLATE NOCASE,
      ZhiFuShouDuan TEXT,
      ChengBenJia REAL DEFAULT 0,
      UID INTEGER DEFAULT 0,
      ZengSongFlag INTEGER DEFAULT 0,
      HostID TEXT COLLATE NOCASE DEFAULT '',
      UserID INTEGER DEFAULT 0)"},
    {"Sell_GuaQi", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      SellNum INTEGER,
      ShuLiang REAL,
      JinE REAL,
      SellDt TEXT,
      BeiZhu TEXT,
      Seller TEXT,
      WuPin TEXT,
      GeZi TEXT COLLATE NOCASE,
      KeHu TEXT COLLATE NOCASE,
      WuPinNum TEXT COLLATE NOCASE,
      ZheKou REAL,
      YuanDanJia REAL,
      KeHuID INTEGER,
      Pwd TEXT COLLATE NOCASE,
      Flag INTEGER DEFAULT 0,
      JieSuan INTEGER DEFAULT 0,
      HuiYuanKaHao TEXT COLLATE NOCASE,
      ZhiFuShouDuan TEXT,
      ChengBenJia REAL DEFAULT 0,
      UID INTEGER DEFAULT 0)"},
    {"SellNum", R"(
      Num INTEGER DEFAULT 0)"},
    // ID is the goods item's WuPin.ID, not an autonumber.
    {"PanDianTemp", R"(
      ID INTEGER,
      UID TEXT,
      WuPin TEXT,
      WuPinNum TEXT COLLATE NOCASE,
      KeHuID INTEGER,
      KeHu TEXT COLLATE NOCASE,
      GeZi TEXT COLLATE NOCASE,
      ShuLiang REAL DEFAULT 0,
      PanDianShuLiang REAL DEFAULT 0,
      YingKui REAL DEFAULT 0)"},
    {"PanDianRecord", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      PiHao TEXT,
      UID TEXT,
      WuPinID INTEGER,
      WuPin TEXT,
      WuPinNum TEXT COLLATE NOCASE,
      KeHuID INTEGER,
      KeHu TEXT COLLATE NOCASE,
      GeZi TEXT COLLATE NOCASE,
      ShuLiang REAL DEFAULT 0,
      PanDianShuLiang REAL DEFAULT 0,
      YingKui REAL DEFAULT 0,
      CreateDt TEXT)"},
    // Goods read from an owner's workbook; UID is the login name that owns them.
    {"WuPinTemp", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      WuPin TEXT,
      WuPinNum TEXT COLLATE NOCASE,
      LeiBieID INTEGER,
      LeiBie TEXT,
      GeZi TEXT COLLATE NOCASE,
      KeHu TEXT COLLATE NOCASE,
      KeHuID INTEGER,
      Pwd TEXT COLLATE NOCASE,
      UID TEXT COLLATE NOCASE,
      DanJia REAL,
      CreateDt TEXT,
      ShuLiang REAL,
      BeiZhu TEXT,
      PIC TEXT,
      Checked INTEGER,
      Flag INTEGER DEFAULT 0,
      ChengBenJia REAL DEFAULT 0,
      DanJia1 REAL DEFAULT 0,
      DanJia2 REAL DEFAULT 0,
      DanJia3 REAL DEFAULT 0,
      DanJia4 REAL DEFAULT 0)"},

    // ---------------------------------------------------------- sales records, settlement, shifts
    {"TuiHuo", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      KeHu TEXT COLLATE NOCASE,
      KeHuID INTEGER,
      Pwd TEXT COLLATE NOCASE,
      Flag INTEGER DEFAULT 0,
      WuPin TEXT,
      WuPinNum TEXT COLLATE NOCASE,
      UID TEXT,
      YuanShuLiang REAL,
      TuiHuoShuLiang REAL,
      JinE REAL,
      TuiHuanJinE REAL,
      LiYou TEXT,
      GeZi TEXT COLLATE NOCASE,
      TuiHuoDt TEXT)"},
    {"JieSuanXSK", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      KeHuID INTEGER,
      UID INTEGER,
      JinE REAL,
      TiCheng REAL,
      CreateDt TEXT,
      LastSellID INTEGER,
      BeiZhu TEXT,
      KeHuName TEXT COLLATE NOCASE,
      Pwd TEXT COLLATE NOCASE,
      Flag INTEGER DEFAULT 0,
      JieZhiDt TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime')),
      UName TEXT)"},
    {"ZhangWu", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      JinE REAL,
      CreateDt TEXT,
      Name TEXT,
      UName TEXT,
      LeiBie TEXT,
      FaShengDt TEXT,
      BeiZhu TEXT,
      Flag INTEGER DEFAULT 0)"},
    {"JiaoBan", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      JiaoBanNum TEXT COLLATE NOCASE DEFAULT '',
      UserName TEXT DEFAULT '',
      UserID INTEGER,
      HostID TEXT COLLATE NOCASE DEFAULT '',
      YuanShiBeiYongJin REAL,
      ShiJiBeiYongJin REAL,
      TiZou REAL,
      BeiZhu TEXT DEFAULT '',
      BeiYongJin REAL,
      LoginDt TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime')),
      JiaoBanDt TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime')),
      State INTEGER DEFAULT 0,
      LiuYan TEXT DEFAULT '',
      Flag INTEGER DEFAULT 0)"},
    {"JiaoBanDetail", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      JiaoBanNum TEXT COLLATE NOCASE DEFAULT '',
      Name TEXT DEFAULT '',
      CValue REAL DEFAULT 0,
      Flag INTEGER DEFAULT 0,
      TypeFlag INTEGER DEFAULT 0)"},

    // ---------------------------------------------------------- members
    // CrteateDt is the column's real name, misspelt, shared with older files
    // and the online-query server.
    {"HuiYuan", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      Name TEXT,
      Sex TEXT,
      PWD TEXT,
      Phone TEXT,
      Mobile TEXT,
      QQ TEXT,
      HBirthday TEXT,
      CrteateDt TEXT,
      BeiZhu TEXT,
      CID TEXT COLLATE NOCASE,
      JiFen REAL,
      ChuZhi REAL,
      Flag INTEGER DEFAULT 0,
      LastUseDt TEXT,
      TiXing TEXT,
      Checked INTEGER,
      PID INTEGER,
      State INTEGER DEFAULT 0,
      RiLi TEXT DEFAULT '阳历')"},
    {"HuiYuanFenLei", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      PID INTEGER,
      Name TEXT,
      Flag INTEGER DEFAULT 0,
      BeiZhu TEXT,
      JiaGeField TEXT,
      ZheKou REAL DEFAULT 0)"},
    {"ChongZhiRecord", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      ChongZhi REAL,
      CreateDt TEXT,
      UName TEXT,
      CID TEXT COLLATE NOCASE,
      Name TEXT,
      Flag INTEGER DEFAULT 0,
      ZengSong REAL DEFAULT 0,
      HostID TEXT COLLATE NOCASE DEFAULT '',
      UserID INTEGER DEFAULT 0)"},
    {"JiFenDuiHuanRecord", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      CID TEXT COLLATE NOCASE,
      YuanShiJiFen REAL,
      DuiHuanJiFen REAL,
      ShengYuJiFen REAL,
      CaoZuoRen TEXT,
      CreateDt TEXT,
      BeiZhu TEXT,
      Flag INTEGER DEFAULT 0)"},
    // ---------------------------------------------------------- online query
    // The web rows the web import took in (sync/WebImport.h), by shop number,
    // table and id on the server, until the server has removed them.
    {"WebImported", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      BianHao TEXT COLLATE NOCASE,
      Tab TEXT COLLATE NOCASE,
      RemoteID INTEGER,
      ImportDt TEXT)"},
    // ---------------------------------------------------------- settlement
    // The rent debt each settlement withheld, kept apart from its booking
    // (which the bookkeeping window edits) so that its undo owes the owner
    // exactly that again (settlement/WithheldRent.h). Not uploaded.
    {"WithheldRent", R"(
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      JieSuanID INTEGER,
      QianKuan REAL)"},
};

// Tables that joined the schema after files of this version were first
// made: a file that lacks one gets it where it gets a missing index.
const char *const kAddedTables[] = {"WebImported", "WithheldRent"};

// The list grids read these columns by their Chinese names. A select list
// cannot refer to its own aliases, so LiRun repeats the cost expression.
const ViewDef kViews[] = {
    {"V_Sell", R"(
      SELECT Sell.ID AS 序号, Sell.SellNum AS 销售编号, Sell.HuiYuanKaHao AS 会员卡号,
             Sell.WuPin AS 物品名称, Sell.JinE AS 金额, Sell.ShuLiang AS 数量,
             Sell.ShuLiang AS ShuLiang, Sell.SellDt AS 销售时间, Sell.Seller AS 售货员,
             Sell.GeZi AS 格子号, Sell.KeHu AS 客户姓名, Sell.BeiZhu AS 备注,
             Sell.WuPinNum AS 物品编号, Sell.ZheKou AS 折扣, Sell.YuanDanJia AS 单价,
             (Sell.YuanDanJia * Sell.ShuLiang) AS 原金额, Sell.ChengBenJia AS ChengBenJia,
             (Sell.ChengBenJia * Sell.ShuLiang) AS ChengBenJinE,
             (Sell.JinE - Sell.ChengBenJia * Sell.ShuLiang) AS LiRun, Sell.JinE AS JinE,
             CAST(strftime('%Y', Sell.SellDt) AS INTEGER) AS 年,
             CAST(strftime('%m', Sell.SellDt) AS INTEGER) AS 月,
             CAST(strftime('%d', Sell.SellDt) AS INTEGER) AS 日,
             Sell.KeHuID AS KeHuID, Sell.Pwd AS Pwd, Sell.Flag AS Flag,
             Sell.JieSuan AS JieSuan, Sell.ZhiFuShouDuan AS ZhiFuShouDuan
      FROM Sell)"},
    // A cubby whose shelf or model is gone still shows, with empty names.
    {"V_GeZi", R"(
      SELECT GeZi.ID AS 序号, GeZi.Num AS 格子号, IFNULL(HuoJia.Text, '') AS 货架号,
             GeZi.HangNum AS 所在行, GeZi.LieNum AS 所在列, IFNULL(XingHao.Text, '') AS 型号,
             GeZi.ZuJin AS 租金, GeZi.BeiZhu AS 备注
      FROM GeZi
      LEFT JOIN HuoJia ON HuoJia.ID = GeZi.HuoJiaID
      LEFT JOIN XingHao ON XingHao.ID = GeZi.XingHaoID)"},
    // The lists that show a lease drop its last five columns, so those stay last.
    {"V_ZuLin", R"(
      SELECT ZuLin.ID AS 序号, ZuLin.GeZi AS 格子号, ZuLin.KeHu AS 客户姓名,
             ZuLin.ZuJin AS 租金, ZuLin.BeginDt AS 出租时间, ZuLin.EndDt AS 到期时间,
             ZuLin.ShiJian AS 租赁时间, ZuLin.ZheKou AS 折扣, ZuLin.YouHui AS 优惠,
             ZuLin.UID AS 操作员, ZuLin.BeiZhu AS 备注,
             ZuLin.Pwd AS Pwd, ZuLin.State AS State, ZuLin.KeHuID AS KeHuID
      FROM ZuLin)"},
    // Every owner appears, also one without any lease (格子号 and State NULL).
    {"V_KeHuZuLin", R"(
      SELECT KeHu.Name AS Name, KeHu.ID AS ID, KeHu.Phone AS Phone, KeHu.QQ AS QQ,
             KeHu.MSN AS MSN, KeHu.Email AS EMail, ZuLin.GeZi AS 格子号,
             KeHu.BeiZhu AS BeiZhu, ZuLin.State AS State
      FROM KeHu
      LEFT JOIN ZuLin ON ZuLin.KeHuID = KeHu.ID)"},
};

// The rows a new database cannot work without: the version, the built-in
// administrator with every right, the rights tree, the two counters and the
// root member category that new categories hang under (PID 1).
void insertSeedRows(Db &db) {
  Query version(db, "INSERT INTO Versions (Versions, BianHao, QueryPwd) VALUES (:Versions, NULL, NULL)");
  version.bind(":Versions", QString::fromLatin1(kProgramVersion)).exec();

  Query admin(db, "INSERT INTO Users (ID, UID, Pwd, QuanXian) VALUES (1, :UID, :Pwd, :QuanXian)");
  admin.bind(":UID", QStringLiteral("管理员"))
      .bind(":Pwd", EmptyPasswordHash())
      .bind(":QuanXian", AllRightsString())
      .exec();

  Query right(db, "INSERT INTO QuanXian (ID, PID, QuanXian, Text) VALUES (:ID, :PID, :QuanXian, :Text)");
  for (const RightRow &row : ProgramRightsTree()) {
    right.bind(":ID", row.id)
        .bind(":PID", row.pid)
        .bind(":QuanXian", row.code)
        .bind(":Text", QString::fromUtf8(row.text))
        .exec();
  }

  Query(db, "INSERT INTO WuPinNum (MaxNum) VALUES (0)").exec();
  Query(db, "INSERT INTO SellNum (Num) VALUES (0)").exec();

  Query category(db, "INSERT INTO HuiYuanFenLei (ID, PID, Name, JiaGeField, ZheKou, Flag) "
                     "VALUES (1, 0, :Name, :JiaGeField, 10, 0)");
  category.bind(":Name", QStringLiteral("会员分类")).bind(":JiaGeField", QStringLiteral("DanJia")).exec();
}

// The indexes of the tables that grow with the shop's age (a shop keeps
// years of sales, goods, bookings and shift items): without them a lookup
// reads the whole table. Each group says which statements need it; a new
// statement that filters a growing table adds its index here. Every entry is
// "IF NOT EXISTS": the list is applied to new databases, after an upgrade
// and whenever a database at the program's version is opened.
const char *const kIndexes[] = {
    // Goods by number: the till's scan, lowering the stock of a sale.
    "CREATE INDEX IF NOT EXISTS IX_WuPin_WuPinNum ON WuPin(WuPinNum)",
    // Sale lines by sale number: the next sale number (max), whether a
    // number is taken, a sale's lines and sum.
    "CREATE INDEX IF NOT EXISTS IX_Sell_SellNum ON Sell(SellNum)",
    // Sales of a period: the sales lists and statistics by date.
    "CREATE INDEX IF NOT EXISTS IX_Sell_SellDt ON Sell(SellDt)",
    // The statistics of a period that read its sale lines (per goods item
    // over a short period, the trend, the parts of months that the month
    // sums leave to the lines): what they group by and sum follows the time,
    // so the lines are read from the index alone. Per owner, cubby and shop
    // assistant they read the month sums (data/SellSums.h).
    "CREATE INDEX IF NOT EXISTS IX_Sell_SellDt_Sums ON Sell(SellDt, WuPin, WuPinNum, Seller, ShuLiang, JinE)",
    // Sales by owner: an owner's sales and the sums of all owners. JinE makes
    // it covering, so a sum per owner reads the index alone; an index of
    // KeHuID alone would make the all-owner sums slower than the table.
    "CREATE INDEX IF NOT EXISTS IX_Sell_KeHuID_JinE ON Sell(KeHuID, JinE)",
    // Owner keys: a new key (NewGeZhuPwd) must be in none of the tables
    // that copy them; renaming an owner rewrites his copies by key.
    "CREATE INDEX IF NOT EXISTS IX_KeHu_Pwd ON KeHu(Pwd)",
    "CREATE INDEX IF NOT EXISTS IX_Sell_Pwd ON Sell(Pwd)",
    "CREATE INDEX IF NOT EXISTS IX_ShangHuoCheHuo_Pwd ON ShangHuoCheHuo(Pwd)",
    "CREATE INDEX IF NOT EXISTS IX_ZuLin_Pwd ON ZuLin(Pwd)",
    "CREATE INDEX IF NOT EXISTS IX_WuPin_Pwd ON WuPin(Pwd)",
    "CREATE INDEX IF NOT EXISTS IX_JieSuanXSK_Pwd ON JieSuanXSK(Pwd)",
    "CREATE INDEX IF NOT EXISTS IX_TuiHuo_Pwd ON TuiHuo(Pwd)",
    "CREATE INDEX IF NOT EXISTS IX_Sell_GuaQi_Pwd ON Sell_GuaQi(Pwd)",
    // Held sales by number, the work lines by operator: every line the till
    // adds, edits, holds, takes up or saves.
    "CREATE INDEX IF NOT EXISTS IX_Sell_GuaQi_SellNum ON Sell_GuaQi(SellNum)",
    "CREATE INDEX IF NOT EXISTS IX_SellTemp_UID ON SellTemp(UID)",
    // Shifts: this host's open shift (every booking), a shift by number.
    "CREATE INDEX IF NOT EXISTS IX_JiaoBan_HostID_State ON JiaoBan(HostID, State)",
    "CREATE INDEX IF NOT EXISTS IX_JiaoBan_JiaoBanNum ON JiaoBan(JiaoBanNum)",
    // Shift items of a shift: every booking adds to the item of its name and
    // kind (AddJiaoBanDetail), the handover lists the items of each kind.
    "CREATE INDEX IF NOT EXISTS IX_JiaoBanDetail_JiaoBanNum ON JiaoBanDetail(JiaoBanNum, TypeFlag, Name)",
    // Member cards: the card lookups, the card-in-use check over the copies
    // of a card number and a member's purchases. Not unique: older files may
    // hold two members with one card.
    "CREATE INDEX IF NOT EXISTS IX_HuiYuan_CID ON HuiYuan(CID)",
    "CREATE INDEX IF NOT EXISTS IX_Sell_HuiYuanKaHao ON Sell(HuiYuanKaHao)",
    "CREATE INDEX IF NOT EXISTS IX_ChongZhiRecord_CID ON ChongZhiRecord(CID)",
    "CREATE INDEX IF NOT EXISTS IX_JiFenDuiHuanRecord_CID ON JiFenDuiHuanRecord(CID)",
    // Settling with an owner: his unsettled lines up to a cut-off (found
    // without reading his settled years), his sales by time (a settlement's
    // content), his settlements by cut-off, the
    // settlement records by the time they were made, and his goods, stock
    // movements and stock-takes per goods number.
    "CREATE INDEX IF NOT EXISTS IX_Sell_KeHuID_JieSuan_SellDt ON Sell(KeHuID, JieSuan, SellDt)",
    "CREATE INDEX IF NOT EXISTS IX_Sell_KeHuID_SellDt ON Sell(KeHuID, SellDt)",
    "CREATE INDEX IF NOT EXISTS IX_JieSuanXSK_KeHuID_JieZhiDt ON JieSuanXSK(KeHuID, JieZhiDt)",
    "CREATE INDEX IF NOT EXISTS IX_JieSuanXSK_CreateDt ON JieSuanXSK(CreateDt)",
    "CREATE INDEX IF NOT EXISTS IX_WuPin_KeHuID_WuPinNum ON WuPin(KeHuID, WuPinNum)",
    // The stock moved in per goods item reads the quantities from the index.
    "CREATE INDEX IF NOT EXISTS IX_ShangHuoCheHuo_KeHuID_WuPinNum_ShuLiang "
    "ON ShangHuoCheHuo(KeHuID, WuPinNum, ShuLiang)",
    "CREATE INDEX IF NOT EXISTS IX_PanDianRecord_KeHuID_WuPinNum ON PanDianRecord(KeHuID, WuPinNum)",
    // Returns and the record lists of shifts and bookkeeping (the till's
    // sales records go by sale time above): the return records by return
    // time, the shifts by handover time, and the bookkeeping journal by the
    // date of the event and by name (the editor's list of names).
    "CREATE INDEX IF NOT EXISTS IX_TuiHuo_TuiHuoDt ON TuiHuo(TuiHuoDt)",
    "CREATE INDEX IF NOT EXISTS IX_JiaoBan_JiaoBanDt ON JiaoBan(JiaoBanDt)",
    "CREATE INDEX IF NOT EXISTS IX_ZhangWu_FaShengDt ON ZhangWu(FaShengDt)",
    "CREATE INDEX IF NOT EXISTS IX_ZhangWu_Name ON ZhangWu(Name)",
    // Goods editor: renaming an item's copies (its number in the sales,
    // returns, held sales, stock movements and stock-take rows; the
    // stock-take records go by the owner's ID above).
    "CREATE INDEX IF NOT EXISTS IX_Sell_WuPinNum ON Sell(WuPinNum)",
    "CREATE INDEX IF NOT EXISTS IX_TuiHuo_WuPinNum ON TuiHuo(WuPinNum)",
    "CREATE INDEX IF NOT EXISTS IX_Sell_GuaQi_WuPinNum ON Sell_GuaQi(WuPinNum)",
    "CREATE INDEX IF NOT EXISTS IX_ShangHuoCheHuo_WuPinNum ON ShangHuoCheHuo(WuPinNum)",
    "CREATE INDEX IF NOT EXISTS IX_PanDianTemp_WuPinNum ON PanDianTemp(WuPinNum)",
    // Goods and stock: goods by cubby (the till's goods picker), stock
    // movements by time (the movement records), the operator's staged rows
    // (by goods item too: staging an owner's goods skips those staged) and
    // label queue. Goods and movements by owner use the settlement's
    // indexes that lead with KeHuID.
    "CREATE INDEX IF NOT EXISTS IX_WuPin_GeZi ON WuPin(GeZi)",
    "CREATE INDEX IF NOT EXISTS IX_ShangHuoCheHuo_OperateDt ON ShangHuoCheHuo(OperateDt)",
    "CREATE INDEX IF NOT EXISTS IX_ShangHuoCheHuoTemp_UID_WuPinID ON ShangHuoCheHuoTemp(UID, WuPinID)",
    "CREATE INDEX IF NOT EXISTS IX_TiaoMaTab_UID ON TiaoMaTab(UID)",
    // Leases and owners: a cubby by number, the free cubbies of a shelf, the
    // active lease of a cubby (renting, moving, ending a lease; a cubby's
    // goods use an index above), an owner by name. The leases' indexes end
    // in State, so "the active lease of" a cubby or an owner is one search:
    // with State alone the planner may walk every active lease instead.
    "CREATE INDEX IF NOT EXISTS IX_GeZi_Num ON GeZi(Num)",
    "CREATE INDEX IF NOT EXISTS IX_GeZi_HuoJiaID_State ON GeZi(HuoJiaID, State, Num)",
    "CREATE INDEX IF NOT EXISTS IX_ZuLin_GeZi_State ON ZuLin(GeZi, State)",
    "CREATE INDEX IF NOT EXISTS IX_KeHu_Name ON KeHu(Name)",
    // An owner's active leases: the owner tree's groups, the cubby list of
    // his stock template.
    "CREATE INDEX IF NOT EXISTS IX_ZuLin_KeHuID_State ON ZuLin(KeHuID, State)",
    // Messages: the members of a category and the active leases by their
    // end (the expiry notices and reminders); an owner by his key uses the
    // owner-key index above.
    "CREATE INDEX IF NOT EXISTS IX_HuiYuan_PID ON HuiYuan(PID)",
    "CREATE INDEX IF NOT EXISTS IX_ZuLin_State_EndDt ON ZuLin(State, EndDt)",
    // The lease query: leases by the time they started.
    "CREATE INDEX IF NOT EXISTS IX_ZuLin_BeginDt ON ZuLin(BeginDt)",
    // The upload to the online-query server: every two seconds it counts
    // the rows of each uploaded table waiting to go (Flag below 1) and reads
    // them by their flag.
    "CREATE INDEX IF NOT EXISTS IX_Sell_Flag ON Sell(Flag)",
    "CREATE INDEX IF NOT EXISTS IX_KeHu_Flag ON KeHu(Flag)",
    "CREATE INDEX IF NOT EXISTS IX_WuPin_Flag ON WuPin(Flag)",
    "CREATE INDEX IF NOT EXISTS IX_ZuLin_Flag ON ZuLin(Flag)",
    "CREATE INDEX IF NOT EXISTS IX_ShangHuoCheHuo_Flag ON ShangHuoCheHuo(Flag)",
    "CREATE INDEX IF NOT EXISTS IX_JieSuanXSK_Flag ON JieSuanXSK(Flag)",
    "CREATE INDEX IF NOT EXISTS IX_ChongZhiRecord_Flag ON ChongZhiRecord(Flag)",
    "CREATE INDEX IF NOT EXISTS IX_GeZi_Flag ON GeZi(Flag)",
    "CREATE INDEX IF NOT EXISTS IX_HuiYuan_State_Flag ON HuiYuan(State, Flag)",
    "CREATE INDEX IF NOT EXISTS IX_HuiYuanFenLei_Flag ON HuiYuanFenLei(Flag)",
    "CREATE INDEX IF NOT EXISTS IX_HuoJia_Flag ON HuoJia(Flag)",
    "CREATE INDEX IF NOT EXISTS IX_LeiBie_Flag ON LeiBie(Flag)",
    "CREATE INDEX IF NOT EXISTS IX_XingHao_Flag ON XingHao(Flag)",
    "CREATE INDEX IF NOT EXISTS IX_ZhangWu_Flag ON ZhangWu(Flag)",
    // Sales management: a cubby's sales by time (its list, its statistics
    // and its report). The statistics of every unsettled or settled line
    // read the sums of the lines (data/SellSums.h).
    "CREATE INDEX IF NOT EXISTS IX_Sell_GeZi_SellDt ON Sell(GeZi, SellDt)",
    // Stock-take and inventory statistics: the operator's worksheet rows
    // (each found again by its goods ID), the records by batch and by the
    // exact search's columns, and the goods by category, price, stock and
    // creation time.
    "CREATE INDEX IF NOT EXISTS IX_PanDianTemp_UID_ID ON PanDianTemp(UID, ID)",
    "CREATE INDEX IF NOT EXISTS IX_PanDianRecord_PiHao ON PanDianRecord(PiHao)",
    "CREATE INDEX IF NOT EXISTS IX_PanDianRecord_KeHu ON PanDianRecord(KeHu)",
    "CREATE INDEX IF NOT EXISTS IX_PanDianRecord_GeZi ON PanDianRecord(GeZi)",
    "CREATE INDEX IF NOT EXISTS IX_PanDianRecord_WuPinNum ON PanDianRecord(WuPinNum)",
    "CREATE INDEX IF NOT EXISTS IX_WuPin_LeiBieID ON WuPin(LeiBieID)",
    "CREATE INDEX IF NOT EXISTS IX_WuPin_DanJia ON WuPin(DanJia)",
    "CREATE INDEX IF NOT EXISTS IX_WuPin_ShuLiang ON WuPin(ShuLiang)",
    "CREATE INDEX IF NOT EXISTS IX_WuPin_CreateDt ON WuPin(CreateDt)",
    // The stock per category (the inventory statistics' pie, drawn as the
    // window opens): every goods item's stock, read from this index alone
    // in the order of the categories, not from the goods rows.
    "CREATE INDEX IF NOT EXISTS IX_WuPin_LeiBie_ShuLiang ON WuPin(LeiBie, ShuLiang)",
    // Top-up records by the time they were made: the records list of a
    // period, opened with the members window.
    "CREATE INDEX IF NOT EXISTS IX_ChongZhiRecord_CreateDt ON ChongZhiRecord(CreateDt)",
    // A web row is taken in once: the import records it in the same
    // transaction, and its lists leave out what is recorded.
    "CREATE UNIQUE INDEX IF NOT EXISTS IX_WebImported_Row ON WebImported(BianHao, Tab, RemoteID)",
    // A settlement withholds once; its undo reads and removes that row.
    "CREATE UNIQUE INDEX IF NOT EXISTS IX_WithheldRent_JieSuanID ON WithheldRent(JieSuanID)",
    // The operation log by the time of its lines: the log window reads the
    // newest first, a page at a time, and counts them from this index.
    "CREATE INDEX IF NOT EXISTS IX_RiZhi_CreateDt ON RiZhi(CreateDt)",
};

// The indexes above and those on an expression the statements share with
// the schema: the members by the month and day of their birthday (the
// birthday reminder and the birthday text messages); a year's sale lines in
// the order of the goods items, with what the statistics per item sum, so
// that a long period within a year is grouped without sorting its lines
// (settlement/PeriodSums.h).
QStringList schemaIndexes() {
  QStringList indexes;
  for (const char *index : kIndexes)
    indexes << QString::fromLatin1(index);
  indexes << QStringLiteral("CREATE INDEX IF NOT EXISTS IX_HuiYuan_HBirthdayMD ON HuiYuan(") +
                 QLatin1String(kHBirthdayMonthDay) + QLatin1Char(')');
  indexes << QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Sell_Year_Items ON Sell(") +
                 QLatin1String(kSellYear) + QStringLiteral(", WuPin, WuPinNum, SellDt, ShuLiang, JinE)");
  return indexes;
}

// Indexes of earlier builds that no statement reads any more: every sale
// line paid for them. Dropped where a file still has them.
const char *const kRetiredIndexes[] = {
    // The statistics of every settled or unsettled line, now read from the
    // sums per settlement flag.
    "IX_Sell_JieSuan_KeHu",
    "IX_Sell_JieSuan_WuPin",
    // An owner's stock movements per goods item, now read with their
    // quantities from the index that replaced it.
    "IX_ShangHuoCheHuo_KeHuID_WuPinNum",
};

QSet<QString> indexNames(Db &db) {
  QSet<QString> names;
  Query indexes(db, "SELECT name FROM sqlite_master WHERE type = 'index'");
  while (indexes.next())
    names.insert(indexes.value(0).toString().toLower());
  return names;
}

// The name in "CREATE [UNIQUE] INDEX IF NOT EXISTS <name> ON ...".
QString indexNameOf(const QString &statement) {
  return statement.section(QLatin1String(" ON "), 0, 0).section(QLatin1Char(' '), -1).toLower();
}

const TableDef *tableDef(const char *name) {
  for (const TableDef &table : kTables)
    if (qstrcmp(table.name, name) == 0)
      return &table;
  return nullptr;
}

void createAddedTables(Db &db) {
  for (const char *name : kAddedTables) {
    if (TableExists(db, QLatin1String(name)))
      continue;
    Transaction one(db);
    db.exec("CREATE TABLE " + QLatin1String(name) + " (" + QString::fromUtf8(tableDef(name)->columns) + ")");
    one.commit();
  }
}

} // namespace

void CreateSchemaIndexes(Db &db, bool skipUnfit) {
  // Only a missing index costs a write: a database that has them all (any
  // file opened at the program's version) is only read, and does not wait
  // for another program's write to end.
  createAddedTables(db);
  const QSet<QString> present = indexNames(db);
  for (const char *retired : kRetiredIndexes) {
    if (!present.contains(QString::fromLatin1(retired).toLower()))
      continue;
    Transaction one(db);
    db.exec("DROP INDEX " + QLatin1String(retired));
    one.commit();
  }
  for (const QString &index : schemaIndexes()) {
    if (present.contains(indexNameOf(index)))
      continue;
    Transaction one(db);
    try {
      db.exec(index);
      one.commit();
    } catch (const DbError &e) {
      if (!skipUnfit)
        throw;
      qWarning() << "an index the rows do not fit is left out:" << e.what();
    }
  }
  // The tables kept by triggers come with the indexes (the statistics' sums
  // of the sale lines, the goods search's pieces of text, the count of the
  // log's lines): wherever those are made, a file gets them too; and so do
  // the planner's statistics of the tables that have grown since they were
  // counted. On a large shop that is the long part of an opening, told
  // step by step in the start-up's progress window.
  try {
    RunOpeningSteps(db,
                    {
                        {QStringLiteral("正在生成销售汇总…"), EnsureSellSums},
                        {QStringLiteral("正在生成商品搜索索引…"), EnsureGoodsGrams},
                        {QStringLiteral("正在统计操作日志…"), EnsureRiZhiCount},
                        {QStringLiteral("正在更新查询统计…"), [](Db &db) { UpdatePlannerStatistics(db); }},
                    });
  } catch (const DbError &e) {
    if (!skipUnfit)
      throw;
    // The statistics make what is missing when they are opened, and fail
    // there with the message if it still cannot be made.
    qWarning() << "the kept tables could not be made as the file opened:" << e.what();
  }
}

void CreateSchema(Db &db) {
  Transaction transaction(db);
  for (const TableDef &table : kTables)
    db.exec("CREATE TABLE " + QLatin1String(table.name) + " (" + QString::fromUtf8(table.columns) + ")");
  for (const ViewDef &view : kViews)
    db.exec("CREATE VIEW " + QLatin1String(view.name) + " AS " + QString::fromUtf8(view.select));
  CreateSchemaIndexes(db);
  insertSeedRows(db);
  transaction.commit();
}

bool HasSchema(Db &db) {
  Query query(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :Name COLLATE NOCASE");
  query.bind(":Name", QStringLiteral("Versions"));
  return query.next();
}

QStringList SchemaTableNames() {
  QStringList names;
  for (const TableDef &table : kTables)
    names << QLatin1String(table.name);
  return names;
}

QStringList SchemaViewNames() {
  QStringList names;
  for (const ViewDef &view : kViews)
    names << QLatin1String(view.name);
  return names;
}

QString SchemaViewSelect(const QString &name) {
  for (const ViewDef &view : kViews)
    if (name.compare(QLatin1String(view.name), Qt::CaseInsensitive) == 0)
      return QString::fromUtf8(view.select);
  return {};
}

QString EmptyPasswordHash() {
  // CRC32Hex starts from its start value without inverting it and inverts the
  // result; with no bytes to fold in, that leaves the inverted start value.
  constexpr quint32 kPasswordCrcStart = 27364159;
  return QStringLiteral("%1").arg(~kPasswordCrcStart, 8, 16, QLatin1Char('0')).toUpper();
}
