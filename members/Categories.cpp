/*
 * Checks and stores member categories, lists the price levels a category can use, and deletes a
 * category together with its subtree and members. Add and update run the same checks in the same
 * order, name and price column first, then the discount, so the editor's message matches the first
 * bad field. Deletion reads the subtree, removes members and categories one category at a time,
 * then writes both ID lists to the deletion journal before committing.
 */
#include "members/Categories.h"

#include "common/TreeTables.h"
#include "data/AmountCheck.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/ShopSettings.h"
#include "data/SyncFlag.h"
#include "members/Cards.h"
#include "members/MemberRefusal.h"

namespace {

// The retail price column; levels 1 to 4 append their number to it.
const QString kDanJia = QStringLiteral("DanJia");

// A blank or all-space discount counts as 10, so "" gives 10 and " 8.5 " gives 8.5 when 8.5 lies
// inside kZheKouRange; anything outside the range or not a number throws a Refusal on the amount
// field.
double zheKouOf(const QString &typed) {
  const QString text = typed.trimmed().isEmpty() ? QStringLiteral("10") : typed.trimmed();
  const std::optional<double> value = CheckedAmount(text, kZheKouRange);
  if (!value)
    throw Refusal(kNotANumberBang, MemberField::Amount);
  return *value;
}

// The name is checked before the price column, so an empty name wins over a missing price item. A
// level of -1 or one above 4 gives an empty column and is refused.
QString checkedJiaGeField(const HuiYuanFenLeiInput &input) {
  if (input.name.trimmed().isEmpty())
    throw Refusal(kFenLeiNameEmpty, MemberField::Name);
  const QString field = JiaGeFieldOfLevel(input.level);
  if (field.isEmpty())
    throw Refusal(kChooseJiaGeField);
  return field;
}

} // namespace

std::optional<HuiYuanFenLeiRecord> LoadHuiYuanFenLei(Db &db, qint64 id) {
  Query query(db, "Select * from HuiYuanFenLei where ID = :ID");
  query.bind(":ID", id);
  if (!query.next())
    return std::nullopt;
  HuiYuanFenLeiRecord r;
  r.id = query.value("ID").toLongLong();
  r.pid = query.value("PID").toLongLong();
  r.name = query.value("Name").toString();
  r.jiaGeField = query.value("JiaGeField").toString();
  // A NULL discount reads as 10, the same value a blank typed discount gets.
  r.zheKou = query.value("ZheKou").isNull() ? 10 : query.value("ZheKou").toDouble();
  r.beiZhu = query.value("BeiZhu").toString();
  return r;
}

// Retail is always the first item. Levels 1 to 4 appear only when their name is set and keep their
// own level number, so with only names 1 and 3 set the list holds levels 0, 1 and 3.
QList<PriceLevelItem> PriceLevelItems() {
  QList<PriceLevelItem> items{{QStringLiteral("零售价格"), 0}};
  const auto settings = CurrentSettings();
  const QString names[] = {settings->DanJia1Name, settings->DanJia2Name, settings->DanJia3Name,
                           settings->DanJia4Name};
  for (int level = 1; level <= 4; ++level)
    if (!names[level - 1].isEmpty())
      items.append({names[level - 1], level});
  return items;
}

QString JiaGeFieldOfLevel(int level) {
  if (level == 0)
    return kDanJia;
  if (level >= 1 && level <= 4)
    return kDanJia + QString::number(level);
  return {};
}

// The comparison ignores case, so "danjia3" gives 3. "DanJia" and any unknown text both fall
// through to 0.
int LevelOfJiaGeField(const QString &jiaGeField) {
  for (int level = 1; level <= 4; ++level)
    if (jiaGeField.compare(JiaGeFieldOfLevel(level), Qt::CaseInsensitive) == 0)
      return level;
  return 0;
}

qint64 AddHuiYuanFenLei(Db &db, const HuiYuanFenLeiInput &input) {
  const QString field = checkedJiaGeField(input);
  const double zheKou = zheKouOf(input.zheKou);
  Query insert(db, "Insert Into HuiYuanFenLei(PID, Name, JiaGeField, ZheKou, BeiZhu, Flag)"
                   "values(:PID, :Name, :JiaGeField, :ZheKou, :BeiZhu, 0)");
  insert.bind(":PID", 1)
      .bind(":Name", input.name.trimmed())
      .bind(":JiaGeField", field)
      .bind(":ZheKou", zheKou)
      .bind(":BeiZhu", input.beiZhu)
      .exec();
  return db.lastInsertId();
}

void UpdateHuiYuanFenLei(Db &db, qint64 id, const HuiYuanFenLeiInput &input) {
  const QString field = checkedJiaGeField(input);
  const double zheKou = zheKouOf(input.zheKou);
  Query update(
      db, "Update HuiYuanFenLei Set " + kResyncFlag +
              ", Name = :Name, JiaGeField = :JiaGeField, ZheKou = :ZheKou, BeiZhu = :BeiZhu Where ID = :ID");
  update.bind(":Name", input.name.trimmed())
      .bind(":JiaGeField", field)
      .bind(":ZheKou", zheKou)
      .bind(":BeiZhu", input.beiZhu)
      .bind(":ID", id)
      .exec();
}

// The category is loaded inside the transaction, so the row that is checked is the one that gets
// deleted. A missing ID returns an empty deletion; the root row (PID 0) is refused.
FenLeiDeletion DeleteHuiYuanFenLei(Db &db, qint64 id) {
  Transaction transaction(db);
  const std::optional<HuiYuanFenLeiRecord> category = LoadHuiYuanFenLei(db, id);
  if (!category)
    return {};
  if (category->pid == 0)
    throw Refusal(kChooseFenLeiToDelete);

  FenLeiDeletion deleted;
  deleted.categories = TreeSubtreeIds(db, id, QStringLiteral("HuiYuanFenLei"));
  Query members(db, "Select ID from HuiYuan where PID = :PID");
  Query removeMembers(db, "Delete From HuiYuan where PID = :PID");
  Query removeCategory(db, "Delete From HuiYuanFenLei where ID = :ID");
  // For each category its member IDs are read before its members are deleted, because the journal
  // needs them afterwards. The three statements are prepared once and bound again for each
  // category.
  for (qint64 categoryId : deleted.categories) {
    members.bind(":PID", categoryId);
    while (members.next())
      deleted.members << members.value(0).toLongLong();
    removeMembers.bind(":PID", categoryId).exec();
    removeCategory.bind(":ID", categoryId).exec();
  }
  // Both journal entries come after the deletes but before the commit, so a journal failure throws
  // out of the transaction before anything is committed.
  RecordDeletedIds(db, QStringLiteral("HuiYuan"), deleted.members);
  RecordDeletedIds(db, QStringLiteral("HuiYuanFenlei"), deleted.categories);
  transaction.commit();
  return deleted;
}
