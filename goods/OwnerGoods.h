#pragma once
// The goods of one owner as the owner's goods window lists them, with their
// stock's cost value (KuCunChengBen) and retail value (LingShouJinE), and
// the labels queued for rows of a goods list.

#include "data/Statement.h"

#include <QList>
#include <QString>

class Db;

// Every goods item of the owner (WuPin.KeHuID).
Statement OwnerGoodsStatement(qint64 keHuId);

// A goods row as a list shows it.
struct ListedGoods {
  QString wuPin;
  QString wuPinNum;
  QString geZi;
  double danJia = 0;
  double shuLiang = 0;
};

// Queues the labels of the rows, one per piece in stock (AddTiaoMa), with
// the cubby on the top line; all or none, in one transaction.
void QueueGoodsLabels(Db &db, const QList<ListedGoods> &rows);
