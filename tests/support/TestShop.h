#pragma once
// A shop on a real database for the tests: owners, their leases, their
// goods and the operator's open shift. Owners and shifts are made by the
// program's own operations (the owner editor's AddKeHu, the float dialog's
// OpenShift), so they stay as the program makes them when the schema
// changes. Goods are stored as one row each, without the first stock-in
// that the goods editor adds, because the tests of stock movements count
// those; a field left null keeps the column's default, so a test states
// only what its assertions read.
//
//   TestShop shop(db);
//   const ShopOwner zhang = shop.addOwner("张晓梅", "K3");
//   shop.lease(zhang, "A01");
//   const qint64 scarf = shop.addGoods({.num = "TSY001", .name = "红色围巾", .owner = zhang,
//                                       .danJia = 19.9, .stock = 10});
//   shop.openShift();
#include <QString>
#include <QVariant>

class Db;

struct ShopOwner {
  qint64 id = 0; // 0: the goods have no owner
  QString name;
  QString pwd; // the owner key
};

// One item of goods. A null field (or text) keeps the column's default.
struct ShopGoods {
  QString num;
  QString name;
  ShopOwner owner{};
  QVariant danJia{};
  QVariant stock{};
  QVariant geZi{};
  QVariant chengBenJia{};
  QVariant leiBieID{};
  QVariant leiBie{};
  QVariant danJia1{};
  QVariant useHuiYuanZheKou{};
  QVariant cxZheKou{};
  QVariant cxEndDt{};
  QVariant createDt{};
  QVariant pinYin{};
  QVariant flag{};
};

class TestShop {
public:
  explicit TestShop(Db &db) : db_(db) {}

  // An owner as the owner editor adds him.
  ShopOwner addOwner(const QString &name, const QString &pwd);
  // An active lease of the cubby for the owner until the end (in the
  // stored form "yyyy-MM-dd HH:mm:ss"), as renting leaves it.
  qint64 lease(const ShopOwner &owner, const QString &geZi,
               const QString &endDt = QStringLiteral("2024-12-31 23:59:59"));
  // The item; returns its ID.
  qint64 addGoods(const ShopGoods &goods);
  // The logged-in operator's shift on this host, opened on no float as the
  // float dialog opens it (its number is the clock's time); returns its
  // number.
  QString openShift();

private:
  Db &db_;
};
