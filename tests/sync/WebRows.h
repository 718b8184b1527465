#pragma once
// Goods and stock movements as the owners' web pages leave them on the
// server for the shop's import: ids drawn from tsy.web_row_id and negated,
// Flag -100 for new goods and -1 for movements, written as the server's
// administrator.

#include "tests/sync/PgAdmin.h"

#include <QString>
#include <QVariant>

struct WebGoodsRow {
  qint64 keHuID = 5;
  QString name = QStringLiteral("手工皂");
  QVariant price = 12.5;
  QVariant quantity = 4;
  int flag = -100;
  // What the web row says of its owner; the import takes the shop's own.
  QString keHu = QStringLiteral("网上的名字");
  QString pwd = QStringLiteral("FFFF0000");
};

struct WebMovementRow {
  qint64 wuPinID = 10;
  qint64 keHuID = 5;
  QVariant quantity = 3; // negative: a withdrawal
  QString name = QStringLiteral("茶杯");
  QString wuPinNum = QStringLiteral("000010");
  QVariant price = 12;
};

// The row's id as the server stores it (negative).
qint64 AddWebGoods(PgAdmin &admin, const QString &shop, const WebGoodsRow &row);
qint64 AddWebMovement(PgAdmin &admin, const QString &shop, const WebMovementRow &row);

// Whether the server still holds the row of the table ("wupin",
// "shanghuochehuo").
bool OnServer(PgAdmin &admin, const QString &table, const QString &shop, qint64 id);
