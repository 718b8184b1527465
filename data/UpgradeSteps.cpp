#include "data/UpgradeSteps.h"

#include "data/Schema.h"

#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/MoneyFormat.h"
#include "data/SettingKeys.h"
#include "data/ShopSettings.h"
#include "data/UpgradeTables.h"

#include <QDebug>
#include <QMap>

#include <optional>

// The column types of the old engine map as everywhere in the schema:
// COUNTER is INTEGER PRIMARY KEY AUTOINCREMENT, Long and Integer INTEGER,
// Float and Real REAL, VARCHAR TEXT, DateTime the storage text, IMAGE BLOB.
// A default of "now" is the local time of the insert, as the schema writes it.

namespace {

#define TSY_NOW_DEFAULT "DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime'))"

// ---------------------------------------------------------------- helpers

void run(Db &db, const QString &sql) { Query(db, sql).exec(); }

double asMoney(double value, const QString &format) { return FormatMoneyAs(value, format).toDouble(); }

// Sale numbers are whole numbers; a remark names one after its colon.
std::optional<qint64> saleNumber(const QString &text) {
  bool ok = false;
  const qint64 number = text.trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(number) : std::nullopt;
}

QVariant saleSum(Db &db, const QVariant &sellNum) {
  Query sum(db, "Select Sum(JinE) as JinE From Sell Where SellNum = :SellNum");
  sum.bind(":SellNum", sellNum);
  return sum.next() ? sum.value(0) : QVariant();
}

void wantTemplate(UpgradeContext &c, const QString &name) {
  if (c.extractTemplates)
    c.templatesWanted << name;
}

// ---------------------------------------------------------------- 8.2

void step82(UpgradeContext &c) {
  // ID is the goods item's WuPin.ID, not an autonumber.
  c.db.exec(R"(CREATE TABLE PanDianTemp (
      ID INTEGER,
      UID TEXT,
      WuPin TEXT,
      WuPinNum TEXT COLLATE NOCASE,
      KeHuID INTEGER,
      KeHu TEXT COLLATE NOCASE,
      GeZi TEXT COLLATE NOCASE,
      ShuLiang REAL DEFAULT 0,
      PanDianShuLiang REAL DEFAULT 0,
      YingKui REAL DEFAULT 0))");
  c.db.exec(R"(CREATE TABLE PanDianRecord (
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
      CreateDt TEXT))");
}

// ---------------------------------------------------------------- 8.3

// One income entry per sale not yet booked, dated when the sale was made.
void bookOldSales(UpgradeContext &c) {
  Query sales(c.db, "Select SellNum, SellDt from Sell Where SellDt > :SellDt and "
                    "ZhiFuShouDuan <> :ZhiFuShouDuan1 and ZhiFuShouDuan <> :ZhiFuShouDuan2 Order By ID");
  sales.bind(":SellDt", QDateTime(QDate(2009, 12, 31), QTime(0, 0)))
      .bind(":ZhiFuShouDuan1", QStringLiteral("储值卡"))
      .bind(":ZhiFuShouDuan2", QStringLiteral("消费卷"));
  Query booked(c.db, "Select ID From ZhangWu Where BeiZhu = :BeiZhu");
  while (sales.next()) {
    const QVariant sellNum = sales.value("SellNum");
    const QString beiZhu = QStringLiteral("销售编号：") + sellNum.toString();
    if (booked.bind(":BeiZhu", beiZhu).next())
      continue;
    const QString amount = FormatMoneyAs(saleSum(c.db, sellNum).toDouble(), c.moneyFormat);
    AddZhangWuAt(c.db, QStringLiteral("销售款"), amount.toDouble(), FromStorageValue(sales.value("SellDt")),
                 beiZhu, kShouRu);
  }
}

// Version 8.3 started booking every sale as income. Sales rung up before it
// get their entry now, once per sale, dated when the sale was made. Only a
// file at exactly 8.2 needs it: older files never had the bookkeeping screens
// these entries feed.
void step83(UpgradeContext &c) {
  if (c.fromVersion != 82000)
    return;
  // Each sale line looks its entry up by remark and each sale sums its lines:
  // both through an index, or a file of years of sales takes days. The
  // schema's indexes come now (the sale number's among them); the one on the
  // remarks serves this step only.
  CreateSchemaIndexes(c.db, /*skipUnfit=*/true);
  c.db.exec("CREATE INDEX IX_ZhangWu_BeiZhu_Upgrade ON ZhangWu(BeiZhu)");
  bookOldSales(c);
  c.db.exec("DROP INDEX IX_ZhangWu_BeiZhu_Upgrade");
}

// ---------------------------------------------------------------- 8.4

void step84(UpgradeContext &c) {
  c.db.exec(R"(CREATE TABLE MyFiles (
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      CName TEXT COLLATE NOCASE,
      CValue BLOB))");
}

// ---------------------------------------------------------------- 8.51

// The new cost and member prices start at the retail price, in the shop's
// precision.
void seedGoodsPrices(UpgradeContext &c) {
  struct Price {
    qint64 id;
    double value;
  };
  std::vector<Price> prices;
  Query goods(c.db, "Select ID, DanJia From WuPin Where DanJia Is Not Null");
  while (goods.next()) {
    bool ok = false;
    const double danJia = goods.value("DanJia").toDouble(&ok);
    if (ok)
      prices.push_back({goods.value("ID").toLongLong(), asMoney(danJia, c.moneyFormat)});
  }
  Query update(c.db, "Update WuPin Set ChengBenJia = :Price, DanJia1 = :Price, DanJia2 = :Price, "
                     "DanJia3 = :Price, DanJia4 = :Price Where ID = :ID");
  for (const Price &price : prices)
    update.bind(":Price", price.value).bind(":ID", price.id).exec();
}

void step851(UpgradeContext &c) {
  c.db.exec(R"(CREATE TABLE JiFenDuiHuanRecord (
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      CID TEXT COLLATE NOCASE,
      YuanShiJiFen REAL,
      DuiHuanJiFen REAL,
      ShengYuJiFen REAL,
      CaoZuoRen TEXT,
      CreateDt TEXT,
      BeiZhu TEXT,
      Flag INTEGER DEFAULT 0))");
  for (const char *column : {"ChengBenJia", "DanJia1", "DanJia2", "DanJia3", "DanJia4"})
    run(c.db, QStringLiteral("ALTER TABLE WuPin ADD COLUMN %1 REAL DEFAULT 0").arg(QLatin1String(column)));
  seedGoodsPrices(c);

  // The category discount gave way to a price column per category.
  DropColumnByRebuild(c.db, "HuiYuanFenLei", "ZheKou");
  run(c.db, "ALTER TABLE HuiYuanFenLei ADD COLUMN JiaGeField TEXT");
  Query(c.db, "Update HuiYuanFenLei Set JiaGeField = :JiaGeField")
      .bind(":JiaGeField", QStringLiteral("DanJia"))
      .exec();
}

// ---------------------------------------------------------------- 8.52

void step852(UpgradeContext &c) {
  run(c.db, "ALTER TABLE HuiYuan ADD COLUMN State INTEGER DEFAULT 0");
  Query(c.db, "Update HuiYuan Set State = :State").bind(":State", 0).exec();
}

// ---------------------------------------------------------------- 8.55

void step855(UpgradeContext &c) {
  for (const char *view : {"V_Users", "V_ShangHuoCheHuo", "V_WuPin", "V_TuiHuo"})
    run(c.db, QStringLiteral("DROP VIEW IF EXISTS %1").arg(QLatin1String(view)));
}

// ---------------------------------------------------------------- 8.59

void step859(UpgradeContext &c) {
  // The category discount is back, now in tenths (10 = full price).
  run(c.db, "ALTER TABLE HuiYuanFenLei ADD COLUMN ZheKou REAL DEFAULT 0");
  Query(c.db, "Update HuiYuanFenLei Set ZheKou = :ZheKou").bind(":ZheKou", 10).exec();

  run(c.db, "ALTER TABLE Sell ADD COLUMN ChengBenJia REAL DEFAULT 0");
  Query(c.db, "Update Sell Set ChengBenJia = :ChengBenJia").bind(":ChengBenJia", 0).exec();

  run(c.db, "ALTER TABLE Sell_GuaQi ADD COLUMN ChengBenJia REAL DEFAULT 0");
  run(c.db, "ALTER TABLE Sell_GuaQi ADD COLUMN HuiYuanKaHao TEXT COLLATE NOCASE DEFAULT ''");
  Query(c.db, "Update Sell_GuaQi Set ChengBenJia = :ChengBenJia, HuiYuanKaHao = :HuiYuanKaHao")
      .bind(":ChengBenJia", 0)
      .bind(":HuiYuanKaHao", QString(""))
      .exec();

  // The sales view gains the cost and profit columns; a file that never had
  // the view gets it too, as the current schema defines it.
  run(c.db, "DROP VIEW IF EXISTS V_Sell");
  c.db.exec("CREATE VIEW V_Sell AS " + SchemaViewSelect("V_Sell"));
}

// ---------------------------------------------------------------- 8.6, 8.62, 8.63, 8.64

void step86(UpgradeContext &c) {
  run(c.db, "ALTER TABLE Config ADD COLUMN UID INTEGER DEFAULT 0");
  Query(c.db, "Update Config Set UID = :UID").bind(":UID", -1).exec();
}

// The sale work table and the held-sale table become empty tables of Sell's
// layout plus the operator's UID. The group runs as far as it can: a file on
// which a part fails (a work table that already exists) keeps what ran
// before it, and the upgrade goes on. Each part is whole or not at all.
void step862(UpgradeContext &c) {
  const std::function<void()> parts[] = {
      [&] { CopyTableAs(c.db, "Sell", "SellTemp"); },
      [&] { run(c.db, "ALTER TABLE SellTemp ADD COLUMN UID INTEGER DEFAULT 0"); },
      [&] { run(c.db, "Delete From SellTemp"); },
      // The new held-sale table exists before the old one is dropped.
      [&] {
        CopyTableAs(c.db, "SellTemp", "Sell_GuaQi_New");
        run(c.db, "DROP TABLE Sell_GuaQi");
        run(c.db, "ALTER TABLE Sell_GuaQi_New RENAME TO Sell_GuaQi");
      },
      [&] { run(c.db, "Delete From Sell_GuaQi"); },
  };
  for (const auto &part : parts) {
    Transaction savepoint(c.db);
    try {
      part();
      savepoint.commit();
    } catch (const DbError &e) {
      qWarning() << "upgrade 8.62 stopped:" << e.what();
      return;
    }
  }
}

void step863(UpgradeContext &c) { run(c.db, "Update Config Set UID = -1 Where UID = 0"); }

void step864(UpgradeContext &c) {
  run(c.db, "ALTER TABLE ShangHuoCheHuo ADD COLUMN ChengBenJia REAL DEFAULT 0");
  run(c.db, "Update ShangHuoCheHuo Set ChengBenJia = 0");
}

// ---------------------------------------------------------------- 8.66, 8.67

void step866(UpgradeContext &c) {
  AddColumnByRebuild(c.db, "JieSuanXSK", "JieZhiDt TEXT " TSY_NOW_DEFAULT);
  run(c.db, "ALTER TABLE JieSuanXSK ADD COLUMN UName TEXT");
  run(c.db, "Update JieSuanXSK Set JieZhiDt = CreateDt");
  // Settlements whose operator still exists get the operator's login name.
  run(c.db, "Update JieSuanXSK Set UName = (Select Users.UID From Users Where Users.ID = JieSuanXSK.UID) "
            "Where Exists (Select 1 From Users Where Users.ID = JieSuanXSK.UID)");
  wantTemplate(c, kDaoGouTongJiTemplate);
}

// Files of the days before the database was protected get the database key.
// The whole file is rewritten, which cannot share the steps' transaction, so
// the run does it after the commit.
void step867(UpgradeContext &c) { c.rekeyWanted = true; }

// ---------------------------------------------------------------- 8.9, 8.92

// Staged rows belong to a login name, which is compared without case.
const QMap<QString, QString> kLoginNameOwner = {{"UID", "UID TEXT COLLATE NOCASE"}};

void step89(UpgradeContext &c) {
  run(c.db, "ALTER TABLE KeHu ADD COLUMN QianKuan REAL DEFAULT 0");
  run(c.db, "Update KeHu Set QianKuan = 0");
  CopyTableAs(c.db, "ShangHuoCheHuo", "ShangHuoCheHuoTemp", kLoginNameOwner);
  run(c.db, "ALTER TABLE ShangHuoCheHuoTemp ADD COLUMN KuCun REAL DEFAULT 0");
  run(c.db, "Delete From ShangHuoCheHuoTemp");
  wantTemplate(c, kJieSuanTongJiTemplate);
}

void step892(UpgradeContext &c) {
  CopyTableAs(c.db, "WuPin", "WuPinTemp", kLoginNameOwner);
  run(c.db, "Delete From WuPinTemp");
}

// ---------------------------------------------------------------- 9.1

// Entries of sale money that an older version wrote without an amount get
// the sale's total.
void step91(UpgradeContext &c) {
  struct Entry {
    qint64 id;
    qint64 sellNum;
  };
  std::vector<Entry> entries;
  Query empty(c.db, "Select ID, Name, BeiZhu, JinE From ZhangWu Where Name = :Name and JinE = 0 and "
                    "CreateDt > :CreateDt");
  empty.bind(":Name", QStringLiteral("销售款")).bind(":CreateDt", QDateTime(QDate(2011, 1, 12), QTime(0, 0)));
  while (empty.next()) {
    const QString beiZhu = empty.value("BeiZhu").toString();
    const qsizetype colon = beiZhu.indexOf(QStringLiteral("："));
    if (const auto number = saleNumber(colon < 0 ? QString() : beiZhu.mid(colon + 1)))
      entries.push_back({empty.value("ID").toLongLong(), *number});
  }
  Query update(c.db, "Update ZhangWu Set JinE = :JinE Where ID = :ID");
  for (const Entry &entry : entries) {
    const QVariant sum = saleSum(c.db, entry.sellNum);
    // A sale that is gone leaves its entry as it was rather than without an
    // amount at all.
    if (!sum.isNull())
      update.bind(":JinE", asMoney(sum.toDouble(), c.moneyFormat)).bind(":ID", entry.id).exec();
  }
}

// ---------------------------------------------------------------- 9.2

void fillPinYin(UpgradeContext &c) {
  std::vector<std::pair<qint64, QString>> names;
  Query goods(c.db, "Select ID, WuPin, PinYin From WuPin");
  while (goods.next())
    names.emplace_back(goods.value("ID").toLongLong(), goods.value("WuPin").toString());
  Query update(c.db, "Update WuPin Set PinYin = :PinYin Where ID = :ID");
  for (const auto &[id, name] : names)
    update.bind(":PinYin", c.pinyin ? c.pinyin(name) : QString("")).bind(":ID", id).exec();
}

void addSaleOrigin(Db &db, const QString &table) {
  run(db, "ALTER TABLE " + table + " ADD COLUMN ZengSongFlag INTEGER DEFAULT 0");
  run(db, "ALTER TABLE " + table + " ADD COLUMN HostID TEXT COLLATE NOCASE DEFAULT ''");
  run(db, "ALTER TABLE " + table + " ADD COLUMN UserID INTEGER DEFAULT 0");
  Query(db, "UpDate " + table + " Set ZengSongFlag = 0, HostID = :HostID, UserID = 0")
      .bind(":HostID", QStringLiteral("LocalHost"))
      .exec();
}

void step92(UpgradeContext &c) {
  auto progress = [&c](const char *text, int ms) {
    if (c.progress)
      c.progress(QString::fromUtf8(text), ms);
  };

  progress("正在升级商品信息表，请稍候。。。", 300);
  run(c.db, "ALTER TABLE WuPin ADD COLUMN UseHuiYuanZheKou INTEGER DEFAULT 1");
  run(c.db, "ALTER TABLE WuPin ADD COLUMN PinYin TEXT DEFAULT ''");
  run(c.db, "ALTER TABLE WuPin ADD COLUMN CXZheKou REAL DEFAULT 0");
  AddColumnByRebuild(c.db, "WuPin", "CXEndDt TEXT " TSY_NOW_DEFAULT);
  Query(c.db, "Update WuPin Set UseHuiYuanZheKou = 1, CXZheKou = 10, CXEndDt = :CXEndDt")
      .bind(":CXEndDt", Now())
      .exec();

  progress("正在为商品名生成拼音简拼，请稍候。。。", 300);
  fillPinYin(c);

  progress("正在设置赠品属性，请稍候。。。", 1000);
  addSaleOrigin(c.db, "Sell");
  addSaleOrigin(c.db, "SellTemp");

  progress("正在升级充值赠送金额，请稍候。。。", 1000);
  run(c.db, "ALTER TABLE ChongZhiRecord ADD COLUMN ZengSong REAL DEFAULT 0");
  run(c.db, "ALTER TABLE ChongZhiRecord ADD COLUMN HostID TEXT COLLATE NOCASE DEFAULT ''");
  run(c.db, "ALTER TABLE ChongZhiRecord ADD COLUMN UserID INTEGER DEFAULT 0");
  Query(c.db, "Update ChongZhiRecord Set ZengSong = 0, HostID = :HostID, UserID = 0")
      .bind(":HostID", QStringLiteral("LocalHost"))
      .exec();

  progress("正在升级交班记录表，请稍候。。。", 1000);
  c.db.exec(R"(CREATE TABLE JiaoBan (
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
      LoginDt TEXT )" TSY_NOW_DEFAULT R"(,
      JiaoBanDt TEXT )" TSY_NOW_DEFAULT R"(,
      State INTEGER DEFAULT 0,
      LiuYan TEXT DEFAULT '',
      Flag INTEGER DEFAULT 0))");
  // TypeFlag came with 9.3.
  c.db.exec(R"(CREATE TABLE JiaoBanDetail (
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      JiaoBanNum TEXT COLLATE NOCASE DEFAULT '',
      Name TEXT DEFAULT '',
      CValue REAL DEFAULT 0,
      Flag INTEGER DEFAULT 0))");

  progress("正在增加会员生日日历选择，请稍候。。。", 1000);
  run(c.db, "ALTER TABLE HuiYuan ADD COLUMN RiLi TEXT DEFAULT '阳历'");
  Query(c.db, "Update HuiYuan Set RiLi = :RiLi, TiXing = :TiXing")
      .bind(":RiLi", QStringLiteral("阳历"))
      .bind(":TiXing", QStringLiteral("是"))
      .exec();
}

// ---------------------------------------------------------------- 9.3

void step93(UpgradeContext &c) {
  run(c.db, "ALTER TABLE JiaoBanDetail ADD COLUMN TypeFlag INTEGER DEFAULT 0");
  run(c.db, "Update JiaoBanDetail Set TypeFlag = 0");
  run(c.db, "ALTER TABLE Config ADD COLUMN HostID TEXT DEFAULT ''");
  Query(c.db, "Update Config Set HostID = :HostID").bind(":HostID", QString("")).exec();
}

// ---------------------------------------------------------------- 9.43

// The web import's record of the web rows it took in.
void step943(UpgradeContext &c) {
  c.db.exec(R"(CREATE TABLE IF NOT EXISTS WebImported (
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      BianHao TEXT COLLATE NOCASE,
      Tab TEXT COLLATE NOCASE,
      RemoteID INTEGER,
      ImportDt TEXT))");
  c.db.exec("CREATE UNIQUE INDEX IF NOT EXISTS IX_WebImported_Row ON WebImported(BianHao, Tab, RemoteID)");
}

} // namespace

const std::vector<UpgradeStep> &UpgradeSteps() {
  static const std::vector<UpgradeStep> steps = {
      {82000, "8.2", step82},   {83000, "8.3", step83},   {84000, "8.4", step84},   {85100, "8.51", step851},
      {85200, "8.52", step852}, {85500, "8.55", step855}, {85900, "8.59", step859}, {86000, "8.6", step86},
      {86200, "8.62", step862}, {86300, "8.63", step863}, {86400, "8.64", step864}, {86600, "8.66", step866},
      {86700, "8.67", step867}, {89000, "8.9", step89},   {89200, "8.92", step892}, {91000, "9.1", step91},
      {92000, "9.2", step92},   {93000, "9.3", step93},   {94300, "9.43", step943},
  };
  return steps;
}

void RunUpgradeSteps(UpgradeContext &context, int upTo) {
  // The journal services format amounts with the program's money format,
  // which is only applied at login; until then it is the coarser "0.#".
  const QString programFormat = CurrentSettings()->MoneyFormat;
  ChangeSettings([&context](ShopSettings &s) { s.MoneyFormat = context.moneyFormat; });
  struct Restore {
    QString format;
    ~Restore() {
      ChangeSettings([this](ShopSettings &s) { s.MoneyFormat = format; });
    }
  } restore{programFormat};

  for (const UpgradeStep &step : UpgradeSteps()) {
    if (step.threshold <= context.fromVersion || step.threshold > upTo)
      continue;
    try {
      step.run(context);
    } catch (const DbError &e) {
      throw DbError(e.kind(), e.code(),
                    QStringLiteral("step %1: ").arg(QLatin1String(step.version)) + e.text());
    }
  }
}

QString ShopMoneyFormat(Db &db) {
  // Read, not GetConfigInt: looking must not add the key to the file.
  Query precision(db, "Select CValue From Config Where CName = :CName");
  precision.bind(":CName", QString::fromLatin1(SettingKey::JingDu.name));
  const int jingDu = precision.next() ? precision.value(0).toString().trimmed().toInt() : 0;
  return jingDu != 0 ? QStringLiteral("0.##") : QStringLiteral("0.#");
}
