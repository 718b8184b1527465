/*
 * Builds test database files in older schema layouts and can rewrite a file with smaller pages.
 * CreateOldDatabase writes the 8.1 tables and views from the two SQL texts, seeds the rows that
 * layout expects, then runs the program's own upgrade steps from 8.1 to the requested version and
 * stamps that version, committing all of it together at the end. UseOldPageSize works on a closed
 * file: it exports the database into a fresh copy at Db::kOldPageSize and renames the copy over
 * the original.
 */
#include "tests/support/OldSchema.h"

#include "data/Db.h"
#include "data/DbFiles.h"
#include "data/UpgradeSteps.h"
#include "data/VersionCheck.h"

#include <QFile>

#include <stdexcept>

namespace {

// The 8.1 file: the tables every version has had, each with the columns it
// had then.
const char *const kTables81 = R"(
CREATE TABLE Config (
  CName TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
  CValue TEXT);
CREATE TABLE Versions (
  Versions TEXT,
  BianHao TEXT,
  QueryPwd TEXT);
CREATE TABLE Users (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  UID TEXT COLLATE NOCASE,
  Pwd TEXT DEFAULT 'FE5E74C0',
  Phone TEXT,
  QQ TEXT,
  MSN TEXT,
  Email TEXT,
  BeiZhu TEXT,
  QuanXian TEXT);
CREATE TABLE QuanXian (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  PID INTEGER,
  QuanXian INTEGER,
  Text TEXT);
CREATE TABLE RiZhi (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  MiaoShu TEXT,
  CreateDt TEXT,
  Flag INTEGER DEFAULT 0);
CREATE TABLE Languages (
  JianTi TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
  FanTi TEXT,
  YingWen TEXT);
CREATE TABLE DeleteRecord (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  TabName TEXT COLLATE NOCASE,
  IDs TEXT);
CREATE TABLE TiaoMaTab (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  UID TEXT,
  BTop TEXT,
  BBottom TEXT,
  BCode TEXT COLLATE NOCASE,
  Flag INTEGER DEFAULT 0);
CREATE TABLE HuoJia (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Text TEXT,
  GeZiCount INTEGER,
  Flag INTEGER DEFAULT 0);
CREATE TABLE XingHao (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Text TEXT,
  Flag INTEGER DEFAULT 0);
CREATE TABLE LeiBie (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Text TEXT,
  Flag INTEGER DEFAULT 0);
CREATE TABLE GeZi (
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
  Flag INTEGER DEFAULT 0);
CREATE TABLE KeHu (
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
  ShenFenZheng TEXT);
CREATE TABLE ZuLin (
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
  Flag INTEGER DEFAULT 0);
CREATE TABLE WuPin (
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
  Flag INTEGER DEFAULT 0);
CREATE TABLE WuPinNum (
  MaxNum INTEGER DEFAULT 0);
CREATE TABLE ShangHuoCheHuo (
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
  Flag INTEGER DEFAULT 0);
CREATE TABLE Sell (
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
  ZhiFuShouDuan TEXT);
CREATE TABLE Sell_GuaQi (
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
  ZhiFuShouDuan TEXT);
CREATE TABLE SellNum (
  Num INTEGER DEFAULT 0);
CREATE TABLE TuiHuo (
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
  TuiHuoDt TEXT);
CREATE TABLE JieSuanXSK (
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
  Flag INTEGER DEFAULT 0);
CREATE TABLE ZhangWu (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  JinE REAL,
  CreateDt TEXT,
  Name TEXT,
  UName TEXT,
  LeiBie TEXT,
  FaShengDt TEXT,
  BeiZhu TEXT,
  Flag INTEGER DEFAULT 0);
CREATE TABLE HuiYuan (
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
  PID INTEGER);
CREATE TABLE HuiYuanFenLei (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  PID INTEGER,
  Name TEXT,
  Flag INTEGER DEFAULT 0,
  BeiZhu TEXT,
  ZheKou REAL);
CREATE TABLE ChongZhiRecord (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  ChongZhi REAL,
  CreateDt TEXT,
  UName TEXT,
  CID TEXT COLLATE NOCASE,
  Name TEXT,
  Flag INTEGER DEFAULT 0);
)";

// V_Sell before the cost columns; the shipped views; the views 8.55 drops.
const char *const kViews81 = R"(
CREATE VIEW V_Sell AS
  SELECT Sell.ID AS 序号, Sell.SellNum AS 销售编号, Sell.HuiYuanKaHao AS 会员卡号,
         Sell.WuPin AS 物品名称, Sell.JinE AS 金额, Sell.ShuLiang AS 数量, Sell.SellDt AS 销售时间,
         Sell.Seller AS 售货员, Sell.GeZi AS 格子号, Sell.KeHu AS 客户姓名, Sell.BeiZhu AS 备注,
         Sell.WuPinNum AS 物品编号, Sell.ZheKou AS 折扣, Sell.YuanDanJia AS 单价,
         Sell.KeHuID AS KeHuID, Sell.Pwd AS Pwd, Sell.Flag AS Flag, Sell.JieSuan AS JieSuan,
         Sell.ZhiFuShouDuan AS ZhiFuShouDuan
  FROM Sell;
CREATE VIEW V_GeZi AS
  SELECT GeZi.ID AS 序号, GeZi.Num AS 格子号, IFNULL(HuoJia.Text, '') AS 货架号,
         GeZi.HangNum AS 所在行, GeZi.LieNum AS 所在列, IFNULL(XingHao.Text, '') AS 型号,
         GeZi.ZuJin AS 租金, GeZi.BeiZhu AS 备注
  FROM GeZi
  LEFT JOIN HuoJia ON HuoJia.ID = GeZi.HuoJiaID
  LEFT JOIN XingHao ON XingHao.ID = GeZi.XingHaoID;
CREATE VIEW V_ZuLin AS
  SELECT ZuLin.ID AS 序号, ZuLin.GeZi AS 格子号, ZuLin.KeHu AS 客户姓名,
         ZuLin.ZuJin AS 租金, ZuLin.BeginDt AS 出租时间, ZuLin.EndDt AS 到期时间,
         ZuLin.ShiJian AS 租赁时间, ZuLin.ZheKou AS 折扣, ZuLin.YouHui AS 优惠,
         ZuLin.UID AS 操作员, ZuLin.BeiZhu AS 备注,
         ZuLin.Pwd AS Pwd, ZuLin.State AS State, ZuLin.KeHuID AS KeHuID
  FROM ZuLin;
CREATE VIEW V_KeHuZuLin AS
  SELECT KeHu.Name AS Name, KeHu.ID AS ID, KeHu.Phone AS Phone, KeHu.QQ AS QQ,
         KeHu.MSN AS MSN, KeHu.Email AS EMail, ZuLin.GeZi AS 格子号,
         KeHu.BeiZhu AS BeiZhu, ZuLin.State AS State
  FROM KeHu
  LEFT JOIN ZuLin ON ZuLin.KeHuID = KeHu.ID;
CREATE VIEW V_Users AS SELECT ID AS 序号, UID AS 用户名 FROM Users;
CREATE VIEW V_ShangHuoCheHuo AS SELECT ID AS 序号, WuPin AS 物品名称, ShuLiang AS 数量 FROM ShangHuoCheHuo;
CREATE VIEW V_WuPin AS SELECT ID AS 序号, WuPin AS 物品名称, DanJia AS 单价 FROM WuPin;
CREATE VIEW V_TuiHuo AS SELECT ID AS 序号, WuPin AS 物品名称, TuiHuoShuLiang AS 数量 FROM TuiHuo;
)";

// Seeds the rows the 8.1 layout relies on: the version row, the administrator with ID 1, two
// rights with the second under the first, the single-row counters at zero and the root member
// category with a 9.5 discount. The fixed IDs let tests refer to these rows directly.
void insertSeedRows(Db &db) {
  // Records the oldest version here; CreateOldDatabase overwrites it with the target version after
  // the upgrade steps.
  Query(db, "INSERT INTO Versions (Versions) VALUES (:V)")
      .bind(":V", QString::fromLatin1(kOldestSchemaVersion))
      .exec();
  Query(db, "INSERT INTO Users (ID, UID, QuanXian) VALUES (1, :UID, :Q)")
      .bind(":UID", QStringLiteral("管理员"))
      .bind(":Q", QString::fromLatin1(kOldAdminRights))
      .exec();
  // One query serves both rights: right 1 has PID 0, making it a root, and right 2 has PID 1,
  // placing it under right 1.
  Query right(db, "INSERT INTO QuanXian (ID, PID, QuanXian, Text) VALUES (:ID, :PID, :Q, :T)");
  right.bind(":ID", 1).bind(":PID", 0).bind(":Q", 1).bind(":T", QStringLiteral("系统管理")).exec();
  right.bind(":ID", 2).bind(":PID", 1).bind(":Q", 2).bind(":T", QStringLiteral("系统设置")).exec();
  // Each counter table holds exactly one row, both starting at 0.
  db.exec("INSERT INTO WuPinNum (MaxNum) VALUES (0)");
  db.exec("INSERT INTO SellNum (Num) VALUES (0)");
  Query(db, "INSERT INTO HuiYuanFenLei (ID, PID, Name, Flag, ZheKou) VALUES (1, 0, :Name, 0, 9.5)")
      .bind(":Name", QStringLiteral("会员分类"))
      .exec();
}

} // namespace

std::unique_ptr<Db> CreateOldDatabase(const QString &path, const QString &version, const QByteArray &key) {
  // Both versions go through ScaledVersion so they compare as numbers; an unparsable version, or
  // one older than 8.1, throws before any file is opened.
  const auto target = ScaledVersion(version);
  const auto oldest = ScaledVersion(QString::fromLatin1(kOldestSchemaVersion));
  if (!target || *target < *oldest)
    throw std::invalid_argument("no fixture for version " + version.toStdString());

  auto db = std::make_unique<Db>();
  // The same open connection that creates the tables is the one handed back to the caller.
  db->open(path, key);
  // Tables, views, seed rows, the upgrade steps and the version stamp are all committed together
  // by the commit below.
  Transaction transaction(*db);
  db->exec(QString::fromUtf8(kTables81));
  // The views are created after the tables they select from.
  db->exec(QString::fromUtf8(kViews81));
  insertSeedRows(*db);

  UpgradeContext context(*db);
  // Starting from 8.1 makes RunUpgradeSteps apply the steps that follow the oldest layout, up to
  // the target.
  context.fromVersion = *oldest;
  RunUpgradeSteps(context, *target);
  // The stamp is the caller's own text, not the scaled number, so the file carries the version
  // exactly as it was given.
  Query(*db, "UPDATE Versions SET Versions = :V").bind(":V", version).exec();
  transaction.commit();
  // The database stays open for the caller, who adds rows in that version's layout and closes it
  // before the upgrade under test runs.
  return db;
}

void UseOldPageSize(const QString &path, const QByteArray &key) {
  // The copy sits beside the original, under the same path plus ".1k", so the final rename stays
  // within one directory.
  const QString copy = path + QStringLiteral(".1k");
  // A copy left behind by an earlier run is removed first.
  QFile::remove(copy);
  {
    // An empty file is created for the export to fill; it is closed at the end of this block,
    // before the export opens it.
    QFile empty(copy);
    if (!empty.open(QIODevice::WriteOnly))
      throw std::runtime_error("cannot create " + copy.toStdString());
  }
  {
    // The source is opened with create off and is closed at the end of this block, before its file
    // and side files are removed.
    Db source;
    source.open(path, key, /*create=*/false);
    ExportDatabaseInto(source, copy, key, Db::kOldPageSize);
  }
  // The old file's side files go with it, so none are left beside the copy once it takes the name.
  RemoveDatabaseSideFiles(path);
  QFile::remove(path);
  // If the rename fails, the original is already removed and the data survives only in the ".1k"
  // copy.
  if (!QFile::rename(copy, path))
    throw std::runtime_error("cannot replace " + path.toStdString());
}
