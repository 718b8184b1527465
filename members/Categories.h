#pragma once
// Member categories (HuiYuanFenLei): a tree under one root row (PID 0). A
// category decides what its members pay: a price level (JiaGeField, benefit
// mode 0) or a discount in tenths (ZheKou, modes 1 and 2). The editor makes
// categories directly below the root; deleting one takes its whole subtree
// and every member in it along.

#include <QList>
#include <QString>

#include <optional>

class Db;

// Messages of the category editor and the member manager's tree.
inline const QString kFenLeiNameEmpty = QStringLiteral("请输入分类名称！");
inline const QString kChooseJiaGeField = QStringLiteral("请选择会员使用的价格分类！");
inline const QString kFenLeiFailed = QStringLiteral("会员分类提交失败！");
inline const QString kChooseFenLeiToDelete = QStringLiteral("请选择要删除的分类！");

struct HuiYuanFenLeiRecord {
  qint64 id = 0;
  qint64 pid = 0;
  QString name{};
  QString jiaGeField = QStringLiteral("DanJia");
  double zheKou = 10;
  QString beiZhu{};
};

// The category with that ID.
std::optional<HuiYuanFenLeiRecord> LoadHuiYuanFenLei(Db &db, qint64 id);

// One entry of the editor's price list: the retail price (level 0,
// "零售价格") and each member price level 1 to 4 whose name is set
// (DanJia1Name .. DanJia4Name).
struct PriceLevelItem {
  QString caption{};
  int level = 0;
};
QList<PriceLevelItem> PriceLevelItems();
// "DanJia" for level 0, "DanJia1" .. "DanJia4" for 1 to 4; empty otherwise.
QString JiaGeFieldOfLevel(int level);
// The level of a price column; 0 for anything that is not one.
int LevelOfJiaGeField(const QString &jiaGeField);

struct HuiYuanFenLeiInput {
  QString name{};
  int level = 0;    // the chosen price item's level, -1 when none is chosen
  QString zheKou{}; // blank counts as "10"
  QString beiZhu{};
};

// The editor's checks in order: an empty name (kFenLeiNameEmpty), no price
// item (kChooseJiaGeField), a discount that is no number inside kZheKouRange
// ("请输入数字!").
// Then a new category goes below the root (PID 1); an edit changes the row.
qint64 AddHuiYuanFenLei(Db &db, const HuiYuanFenLeiInput &input);
void UpdateHuiYuanFenLei(Db &db, qint64 id, const HuiYuanFenLeiInput &input);

// What deleting a category removed.
struct FenLeiDeletion {
  QList<qint64> categories; // the category and every category below it
  QList<qint64> members;    // the members of all of them
};

// Deletes the category, every category below it and all their members, and
// records both in the deletion journal ("HuiYuan", and "HuiYuanFenlei" as the
// server spells it), in one transaction. The root is refused
// (kChooseFenLeiToDelete); a journal that fails rolls everything back.
FenLeiDeletion DeleteHuiYuanFenLei(Db &db, qint64 id);
