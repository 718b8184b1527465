#pragma once
#include "common/Refusal.h"
// Goods items (WuPin) as the goods editor "物品信息" adds and edits them.
//
// The editor's road:
//   OwnerGeZiList / BaseDataItems(LeiBie)      // its two lists
//   LoadWuPin(db, id)                          // edit and show mode
//   CheckWuPinInput(db, input, loadedNum)      // the checks in their order
//   AddWuPin(...) or UpdateWuPin(...)          // one transaction each
//
// Adding an item stores it, its first stock-in ("上货", even of 0 pieces) and,
// when it was saved under the number drawn for it, the number counter of the
// numbering scheme, in one transaction. Saving a changed item leaves its
// stock alone (a sale stored while the editor was open is kept) and carries
// its name and number into the copies of its owner's sales, returns, held
// sales, stock movements and stock-take rows.
//
// Refused input is thrown (or returned) as a Refusal: the program's message
// and the field to put the focus on (a WuPinField); an empty number is
// refused with Kind::ProposeNumber. Database errors arrive as
// DbError, with everything rolled back.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class Db;

// Messages of the goods editor.
inline const QString kWuPinBiTian =
    QStringLiteral("物品名称、编码、单价、数量、促销折扣、类别以及所放格子为必填项！");
inline const QString kWuPinNameTooLong = QStringLiteral("物品名称太长！");
inline const QString kWuPinInvalidChar = QStringLiteral("物品信息中含有非法字符，不能用英文的单引号！");
inline const QString kQingQueRenBianMa = QStringLiteral("请确认物品编码！");
inline const QString kBianMaTooLong = QStringLiteral("物品编码太长！");
inline const QString kBianHaoChongFu = QStringLiteral("物品编号不能重复，请重新填写！双击获得新编号。");
inline const QString kWuPinShuLiangBuDui = QStringLiteral("物品数量不对！");
inline const QString kWuPinDanJiaBuDui = QStringLiteral("物品单价不对！");
inline const QString kCuXiaoZheKouBuDui = QStringLiteral("促销折扣不对！");
inline const QString kBeiZhuTooLong = QStringLiteral("备注内容太长！");
inline const QString kWuPinAdded = QStringLiteral("物品添加成功，可以继续添加！");
inline const QString kWuPinUpdated = QStringLiteral("物品修改成功！");
// Messages of its label button.
inline const QString kTiaoMaBiTian = QStringLiteral("物品名称、单价、数量、类别以及所放格子为必填项！");
inline const QString kBianMaEmpty = QStringLiteral("物品编码不能为空！");
inline const QString kBianMaNotUnique = QStringLiteral("物品编码不唯一，双击可获取新编码！");
inline const QString kTiaoMaQueued = QStringLiteral("已添加到待打印列表！");

// Limits, in GBK bytes. Prices and costs take kGoodsPriceRange, the
// quantity kGoodsQuantityRange, a promotion discount kZheKouRange
// (data/AmountCheck.h).
inline constexpr int kWuPinNameWidth = 50;
inline constexpr int kWuPinNumWidth = 20;
inline constexpr int kBeiZhuWidth = 256; // the remark must stay below it

// The owner whose goods the editor adds.
struct WuPinOwner {
  QString name; // written as WuPin.KeHu; the base of per-owner numbers
  QString pwd;  // the owner key
  qint64 id = -1;
};

// The editor's fields as typed.
struct WuPinInput {
  QString wuPin;
  QString wuPinNum;
  QString geZi;         // empty: no cubby chosen
  qint64 leiBieID = -1; // -1: no category chosen
  QString leiBie;
  QString shuLiang;
  QString chengBenJia;
  QString danJia; // retail price
  std::array<QString, 4> danJiaN;
  QString cxZheKou;
  bool cxZheKouShown = false; // the promotion fields are laid out (benefit mode 2)
  QDateTime cxEndDt;
  bool useHuiYuanZheKou = false;
  QString pic; // the picture's file name
  QString beiZhu;
};

// The fields a refusal can point at.
enum class WuPinField {
  None,
  Name,
  Num,
  ShuLiang,
  ChengBenJia,
  DanJia,
  DanJia1,
  DanJia2,
  DanJia3,
  DanJia4,
  ZheKou,
  BeiZhu
};

// A stored item as the editor shows it: figures in the money format.
struct WuPinRecord {
  qint64 id = 0;
  WuPinInput input;
  WuPinOwner owner;
};
std::optional<WuPinRecord> LoadWuPin(Db &db, qint64 id);

// The cubbies an owner rents now (active leases that have not run out at
// now), in lease order: the only cubbies his goods can be put into.
QStringList OwnerGeZiList(Db &db, const QString &pwd, const QDateTime &now);

// The discounts from which the four member prices are derived
// ("LabeledEdit_DanJia1ZheKou" ..., 10 when unset). Read once per editor:
// the prices follow every keystroke in the retail price.
std::array<double, 4> MemberLevelZheKou(Db &db);
// The four member prices of a retail price, at money precision.
std::array<double, 4> DerivedMemberPrices(const std::array<double, 4> &zheKou, double danJia);

// The save's checks in their order; the first refusal, or nothing.
// loadedNum is the number the edited item had (empty when adding): keeping
// it is no duplicate.
std::optional<Refusal> CheckWuPinInput(Db &db, const WuPinInput &input, const QString &loadedNum);

// Stores a new item (the checks first) with its first stock-in, and advances
// the counter of the scheme bianMaMode when the number is the one drawn
// (proposedNum); returns the new ID. A failing counter update leaves the
// counter as it was and the item stored. Throws Refusal.
qint64 AddWuPin(Db &db, const WuPinOwner &owner, const WuPinInput &input, const QString &proposedNum,
                int bianMaMode, const QString &uid, const QDateTime &now);

// Stores the edited item (the checks first) without its stock, and renames
// its copies. Returns the goods rows changed: 0 when the item is gone.
// Throws Refusal.
int UpdateWuPin(Db &db, qint64 id, const WuPinOwner &owner, const WuPinInput &input, const QString &uid,
                const QDateTime &now);

// Skips a number: advances the counter of the scheme (bianMaMode) by one.
void SkipWuPinNum(Db &db, int bianMaMode, qint64 keHuID);

// The label button's checks in their order, for an item not stored yet.
std::optional<Refusal> CheckTiaoMaInput(Db &db, const WuPinInput &input);
// Queues the labels of the item as typed (the checks first); throws
// Refusal.
void QueueWuPinTiaoMa(Db &db, const WuPinInput &input);
