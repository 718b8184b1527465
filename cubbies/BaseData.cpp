/*
 * Keeps the three base data tables behind one rules table indexed by BaseDataTable. Each entry
 * holds the table's grid page, its SQL name, the statement that finds a user of a row, and its
 * messages. Inserts and updates first check the name and, for shelves only, the cubby count, then
 * write Flag 0 or -1. Deletion tests for users inside the DELETE itself. When nothing was deleted,
 * a second query tells an in-use row from a missing one.
 */
#include "cubbies/BaseData.h"

#include "common/Util.h"
#include "data/AmountCheck.h"
#include "data/Db.h"
#include "data/Prompts.h"

namespace {

// One table's rules. The entries in rulesOf must stay in the order of BaseDataTable's values,
// because the enum value is the array index.
struct TableRules {
  BaseDataPage page;
  const char *table;
  const char *usedBy; // the statement that finds a user of :ID
  bool trimName;      // a blank name counts as empty
  QString emptyText;
  QString invalidText;
  QString inUseText;
  QString question;
};

// table must be one of the three enumerators, since its value indexes the array directly: HuoJia
// (1) reads the second entry.
const TableRules &rulesOf(BaseDataTable table) {
  static const TableRules rules[] = {
      {{QStringLiteral("物品类别管理"),
        QStringLiteral("select ID as 序号, Text as 类别名, Flag  from LeiBie;"), QStringLiteral("类别名"),
        QStringLiteral("DBGridEh_LeiBie"), QStringLiteral("DBNavigator_LeiBie")},
       "LeiBie",
       "SELECT 1 FROM WuPin WHERE LeiBieID = :ID",
       false,
       QStringLiteral("物品类别名不能为空！"),
       QStringLiteral("物品类别信息中含有非法字符，不能用英文的单引号！"),
       QStringLiteral("该物品类别还在使用中，不能删除！"),
       QStringLiteral("确定要删除该物品类别？")},
      {{QStringLiteral("货架管理"),
        QStringLiteral("select ID as 序号, Text as 货架名, GeZiCount as 格子数, Flag  from HuoJia;"),
        QStringLiteral("货架名"), QStringLiteral("DBGridEh_HuoJia"), QStringLiteral("DBNavigator_HuoJia")},
       "HuoJia",
       "SELECT 1 FROM GeZi WHERE HuoJiaID = :ID",
       true,
       QStringLiteral("货架名不能为空！"),
       QStringLiteral("货架名中含有非法字符，不能用英文的单引号！"),
       QStringLiteral("该货架还在使用中，不能删除！"),
       QStringLiteral("确定要删除该货架？")},
      {{QStringLiteral("格子型号管理"),
        QStringLiteral("select ID as 序号, Text as 格子型号, Flag  from XingHao;"),
        QStringLiteral("格子型号"), QStringLiteral("DBGridEh_XingHao"),
        QStringLiteral("DBNavigator_XingHao")},
       "XingHao",
       "SELECT 1 FROM GeZi WHERE XingHaoID = :ID",
       false,
       QStringLiteral("格子型号不能为空！"),
       QStringLiteral("格子型号中含有非法字符，不能用英文的单引号！"),
       QStringLiteral("该格子型号还在使用中，不能删除！"),
       QStringLiteral("确定要删除该格子型号？")},
  };
  return rules[static_cast<int>(table)];
}

// The name is pasted into SQL text, and it comes only from the fixed rules entries, never from
// typed input.
QString tableName(BaseDataTable table) { return QString::fromLatin1(rulesOf(table).table); }

void refuseBadName(BaseDataTable table, const QVariant &name) {
  if (auto refusal = CheckBaseDataName(table, name))
    throw *refusal;
}

// Only shelves have a cubby count.
QVariant countFor(BaseDataTable table, const QVariant &geZiCount) {
  // A count passed for a category or model is ignored, and null is returned without parsing it.
  if (table != BaseDataTable::HuoJia)
    return {};
  const auto count = ParseGeZiCount(geZiCount);
  // Example: "12" gives 12, and blank text gives a null count stored as NULL. Text that is not a
  // whole number in range, such as "abc", throws the count refusal.
  if (!count)
    throw Refusal(kGeZiCountRefusal, CubbyField::None, TiShi_IconError);
  return *count;
}

} // namespace

BaseDataTable BaseDataTableOfPage(int page) {
  // Example: page 2 gives XingHao, while page 3 or -1 falls back to LeiBie.
  return page >= 0 && page < kBaseDataPageCount ? static_cast<BaseDataTable>(page) : BaseDataTable::LeiBie;
}

const BaseDataPage &BaseDataPageOf(BaseDataTable table) { return rulesOf(table).page; }

QList<BaseDataItem> BaseDataItems(Db &db, BaseDataTable table) {
  Query q(db, "SELECT ID, Text FROM " + tableName(table) + " ORDER BY ID");
  QList<BaseDataItem> items;
  while (q.next())
    items.append({q.value(0).toLongLong(), q.value(1).toString()});
  return items;
}

std::optional<Refusal> CheckBaseDataName(BaseDataTable table, const QVariant &name) {
  const TableRules &rules = rulesOf(table);
  // A null name is refused outright. For shelves only, a name of spaces counts as empty: "  " is
  // refused as a shelf name but accepted for a category.
  const QString text = name.isNull() ? QString() : name.toString();
  if (name.isNull() || (rules.trimName ? text.trimmed() : text).isEmpty())
    return Refusal(rules.emptyText, CubbyField::None, TiShi_IconError);
  // The untrimmed text is tested, so a quote or percent sign anywhere refuses the name.
  if (HasInvalidChar(text))
    return Refusal(rules.invalidText, CubbyField::None, TiShi_IconError);
  return std::nullopt;
}

std::optional<QVariant> ParseGeZiCount(const QVariant &typed) {
  // Null and blank text both mean "no count" (a null QVariant). Returning nullopt instead means
  // the text is refused.
  if (typed.isNull())
    return QVariant();
  const QString text = typed.toString().trimmed();
  if (text.isEmpty())
    return QVariant();
  const std::optional<qint64> count = CheckedWholeNumber(text, 0, kMaxGeZiCount);
  if (!count)
    return std::nullopt;
  return QVariant(qlonglong(*count));
}

qint64 InsertBaseDataRow(Db &db, BaseDataTable table, const QVariant &name, const QVariant &geZiCount) {
  refuseBadName(table, name);
  const QVariant count = countFor(table, geZiCount);
  if (table == BaseDataTable::HuoJia) {
    Query q(db, "INSERT INTO HuoJia (Text, GeZiCount, Flag) VALUES (:Text, :GeZiCount, 0)");
    // The name is stored as given, untrimmed; the count is bound as null or a number.
    q.bind(":Text", name.toString()).bind(":GeZiCount", count).exec();
  } else {
    Query q(db, "INSERT INTO " + tableName(table) + " (Text, Flag) VALUES (:Text, 0)");
    q.bind(":Text", name.toString()).exec();
  }
  // The ID of the row just inserted on this connection.
  return db.lastInsertId();
}

int UpdateBaseDataRow(Db &db, BaseDataTable table, qint64 id, const QVariant &name,
                      const QVariant &geZiCount) {
  refuseBadName(table, name);
  const QVariant count = countFor(table, geZiCount);
  if (table == BaseDataTable::HuoJia) {
    Query q(db, "UPDATE HuoJia SET Text = :Text, GeZiCount = :GeZiCount, Flag = -1 WHERE ID = :ID");
    // exec gives the rows changed, 0 when no row has this ID.
    return q.bind(":Text", name.toString()).bind(":GeZiCount", count).bind(":ID", id).exec();
  }
  Query q(db, "UPDATE " + tableName(table) + " SET Text = :Text, Flag = -1 WHERE ID = :ID");
  return q.bind(":Text", name.toString()).bind(":ID", id).exec();
}

bool BaseDataRowInUse(Db &db, BaseDataTable table, qint64 id) {
  // usedBy binds :ID, and LIMIT 1 stops at the first user: any row found means the row is in use.
  Query q(db, QString::fromLatin1(rulesOf(table).usedBy) + " LIMIT 1");
  q.bind(":ID", id);
  return q.next();
}

BaseDataDeletion DeleteBaseDataRow(Db &db, BaseDataTable table, qint64 id) {
  // usedBy's :ID is the same parameter as the deleted row's, so the user test and the delete run
  // as one statement.
  Query q(db, "DELETE FROM " + tableName(table) + " WHERE ID = :ID AND NOT EXISTS (" +
                  QString::fromLatin1(rulesOf(table).usedBy) + ")");
  if (q.bind(":ID", id).exec() > 0)
    return BaseDataDeletion::Deleted;
  // Nothing was deleted, so either a user exists or the ID is gone; this query tells which.
  return BaseDataRowInUse(db, table, id) ? BaseDataDeletion::InUse : BaseDataDeletion::Missing;
}

QString BaseDataInUseText(BaseDataTable table) { return rulesOf(table).inUseText; }

QString BaseDataDeleteQuestion(BaseDataTable table) { return rulesOf(table).question; }
