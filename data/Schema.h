#pragma once
// The database at the program's version: every table, view and seed row.

#include <QString>
#include <QStringList>

class Db;

// The program's version, stored in Versions and shown in titles.
inline constexpr const char *kProgramVersion = "9.43";
inline constexpr int kProgramVersionScaled = 94300; // version x 10000

// Creates the full schema with its seed rows on an empty database, in one
// transaction.
void CreateSchema(Db &db);

// The indexes the till and the lists look rows up by (goods by number, sale
// lines by sale number and date, shift items, member cards...). Created when
// missing, so an upgraded database and one made before an index was added
// get them too; so do the tables that joined the schema after files of this
// version were first made (the web import's record). With skipUnfit, an index whose table
// lacks the column (a leftover table of an old installation) is left out
// instead of failing the whole work. The tables kept by triggers come with
// them (the sums of the sale lines, data/SellSums.h; the goods search's
// pieces of text, data/GoodsGrams.h; the count of the log's lines,
// data/RiZhiCount.h), and so do the planner's statistics of the tables that
// have grown (data/PlannerStatistics.h).
void CreateSchemaIndexes(Db &db, bool skipUnfit = false);

// The month and day of a member's birthday as one number (May 10 is 510),
// from either form birthdays are kept in: "yyyy-MM-dd HH:mm:ss" and the
// older date alone, "yyyy-MM-dd" or "yyyy-M-d". An index on this expression
// (IX_HuiYuan_HBirthdayMD) finds the members whose birthday falls on a day;
// SQLite keeps it with every write of HBirthday, whoever writes it, and
// builds it for the rows already there when it is created. A statement uses
// the index only when it spells the expression exactly so. Texts in no date
// form give some number too, so whoever looks members up by it still checks
// their birthday as a date.
inline constexpr const char *kHBirthdayMonthDay =
    "(CAST(substr(HBirthday, 6) AS INTEGER) * 100 + "
    "CAST(substr(HBirthday, 6 + instr(substr(HBirthday, 6), '-')) AS INTEGER))";

// The year of a sale line's time ("2024"), as the index of a year's lines
// in the order of the goods items (IX_Sell_Year_Items) has it: a statement
// uses that index only when it spells the expression exactly so
// (settlement/PeriodSums.h).
inline constexpr const char *kSellYear = "substr(SellDt, 1, 4)";

// True when the database already holds the program's tables (Versions).
bool HasSchema(Db &db);

// Names of the tables and views CreateSchema makes.
QStringList SchemaTableNames();
QStringList SchemaViewNames();
// The SELECT that defines one of those views (empty for an unknown name).
QString SchemaViewSelect(const QString &name);

// Users.Pwd of an empty password: CRC32Hex("", 27364159).
QString EmptyPasswordHash();
