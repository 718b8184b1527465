#pragma once
// What the rest of the program does with an owner (格主, a KeHu row) as a
// whole: his rent debt, his owner key, and drawing a new key. Owners are
// named by KeHu.ID.
// Database errors reach the caller, who decides about its own transaction.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Db;
class Query;

// An owner as the commands that act for him carry him along.
struct GeZhu {
  qint64 id = 0; // KeHu.ID
  QString name; // the stored name
  QString pwd;  // the owner key
};

// Adds the amount, brought to the money precision first, to the owner's rent
// debt (QianKuan). An owner that does not exist is left alone.
void AddGeZhuQianKuan(Db &db, qint64 keHuId, double amount);

// Books the owner's whole rent debt as the cash income "租金欠款" with the
// remark (also a debt of 0) and sets the debt to 0, both or neither: a
// failing booking throws DbError and leaves the debt as it was. An owner
// that does not exist gets nothing booked and nothing changed.
void ClearGeZhuQianKuan(Db &db, qint64 keHuId, const QString &remark);

// The owner's rent debt; 0 when the owner does not exist.
double GetGeZhuQianKuan(Db &db, qint64 keHuId);

// The owner's key (KeHu.Pwd); empty when the owner does not exist.
QString GetGeZhuPwd(Db &db, qint64 keHuId);

// A new owner key: 8 upper-case hexadecimal digits, drawn from fresh GUIDs
// until one is used by none of the tables that copy owner keys (rows of
// deleted owners included, so the online query can never mix two owners).
// Empty when no GUID can be made.
QString NewGeZhuPwd(Db &db);
// The same with the GUIDs drawn from newGuid.
QString NewGeZhuPwd(Db &db, const std::function<QString()> &newGuid);

// Draws keys as NewGeZhuPwd does, its lookups prepared once for an import
// that draws one key per row.
class GeZhuPwdDrawer {
public:
  explicit GeZhuPwdDrawer(Db &db, std::function<QString()> newGuid = {});
  ~GeZhuPwdDrawer();
  QString next();

private:
  bool inUse(const QString &key);

  std::function<QString()> newGuid_;
  std::vector<std::unique_ptr<Query>> lookups_;
};
