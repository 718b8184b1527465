#include "data/Journals.h"

#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/MoneyFormat.h"
#include "data/ShiftLookup.h"

#include <QDebug>

#include <cmath>
#include <optional>

namespace {

constexpr int kDeleteChunkLimit = 500;  // a list longer than this is cut
constexpr int kDeleteChunkCutFrom = 400;  // at the first comma from here on

std::optional<double> parseAmount(const QString &text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value))
    return std::nullopt;
  return value;
}

double requireAmount(const QString &text) {
  const auto value = parseAmount(text);
  if (!value)
    throw DbError(DbError::Kind::Usage, 0, "amount is not a number: " + text);
  return *value;
}

int insertZhangWu(Db &db, const QString &name, double amount, const QDateTime &createDt,
                  const QDateTime &faShengDt, const QString &beiZhu, const QString &kind) {
  Query insert(db, "Insert Into ZhangWu(Name, JinE, CreateDt, UName, BeiZhu, LeiBie, FaShengDt, Flag)"
                   "values(:Name, :JinE, :CreateDt, :UName, :BeiZhu, :LeiBie, :FaShengDt, 0)");
  return insert.bind(":Name", name)
      .bind(":JinE", amount)
      .bind(":CreateDt", createDt)
      .bind(":UName", CurUserName)
      .bind(":BeiZhu", beiZhu)
      .bind(":LeiBie", kind)
      .bind(":FaShengDt", faShengDt)
      .exec();
}

} // namespace

void AddRiZhi(Db &db, const QString &text) {
  Query insert(db, "Insert Into RiZhi (MiaoShu, CreateDt, Flag)values(:MiaoShu, :CreateDt, 0)");
  insert.bind(":MiaoShu", text).bind(":CreateDt", Now()).exec();
}

QString OpenJiaoBanNum(Db &db) {
  Query shift(db, "Select JiaoBanNum From JiaoBan Where HostID = :HostID and State = 0 Order By ID Desc Limit 1");
  shift.bind(":HostID", ShiftHostId());
  return shift.next() ? shift.value(0).toString() : QString();
}

int AddJiaoBanDetail(Db &db, const QString &name, const QString &amount, int flag) {
  Query shift(db, "Select JiaoBanNum From JiaoBan Where HostID = :HostID and State = 0 Order By ID Desc Limit 1");
  shift.bind(":HostID", ShiftHostId());
  if (!shift.next())
    return 0;
  const QString jiaoBanNum = shift.value(0).toString();
  const double value = requireAmount(FormatMoneyStr(amount));

  Query update(db, "Update JiaoBanDetail Set CValue = CValue + :CValue "
                   "Where (JiaoBanNum = :JiaoBanNum and Name = :Name and TypeFlag = :TypeFlag)");
  int written = update.bind(":CValue", value)
                    .bind(":JiaoBanNum", jiaoBanNum)
                    .bind(":Name", name)
                    .bind(":TypeFlag", flag)
                    .exec();
  if (written == 0) {
    Query insert(db, "Insert Into JiaoBanDetail(JiaoBanNum, Name, CValue, Flag, TypeFlag)"
                     "Values(:JiaoBanNum, :Name, :CValue, 0, :TypeFlag)");
    written = insert.bind(":JiaoBanNum", jiaoBanNum)
                  .bind(":Name", name)
                  .bind(":CValue", value)
                  .bind(":TypeFlag", flag)
                  .exec();
  }
  return written;
}

int AddZhangWu(Db &db, const QString &name, const QString &amount, const QDateTime &faShengDt,
               const QString &beiZhu, const QString &kind, int flag) {
  try {
    const double value = requireAmount(FormatMoneyStr(amount));
    Transaction entry(db);
    const int written = insertZhangWu(db, name, value, Now(), faShengDt, beiZhu, kind);
    const double shiftAmount = kind == kZhiChu ? -std::fabs(value) : std::fabs(value);
    AddJiaoBanDetail(db, name, FormatMoney(shiftAmount), flag);
    entry.commit();
    return written;
  } catch (const std::exception &e) {
    qWarning() << "AddZhangWu" << name << e.what();
    return -1;
  }
}

int AddZhangWuAt(Db &db, const QString &name, const QString &amount, const QDateTime &time,
                 const QString &beiZhu, const QString &kind) {
  try {
    return insertZhangWu(db, name, requireAmount(FormatMoneyStr(amount)), time, time, beiZhu, kind);
  } catch (const std::exception &e) {
    qWarning() << "AddZhangWuAt" << name << e.what();
    return -1;
  }
}

int AddDeleteRecord(Db &db, const QString &table, const QString &ids) {
  auto withoutTrailingComma = [](QString text) {
    if (text.endsWith(','))
      text.chop(1);
    return text;
  };
  try {
    Transaction journal(db);
    Query insert(db, "Insert Into DeleteRecord(TabName, IDs)values(:TabName, :IDs)");
    int result = -1;
    QString rest = ids;
    while (rest.size() > kDeleteChunkLimit) {
      const int comma = rest.indexOf(',', kDeleteChunkCutFrom - 1);
      const int cut = comma < 0 ? rest.size() : comma + 1;
      result = insert.bind(":TabName", table).bind(":IDs", withoutTrailingComma(rest.left(cut))).exec();
      rest = rest.mid(cut);
    }
    if (!rest.isEmpty() && rest != ",")
      result = insert.bind(":TabName", table).bind(":IDs", withoutTrailingComma(rest)).exec();
    journal.commit();
    return result;
  } catch (const std::exception &e) {
    qWarning() << "AddDeleteRecord" << table << e.what();
    return -1;
  }
}
