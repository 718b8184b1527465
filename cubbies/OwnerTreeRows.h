#pragma once
// The owners of the owner tree, by group: "在租格主" (an active lease) or
// "未租格主" (none), and besides "到期格主" (an active lease that ended before
// now) and "欠款格主" (a rent debt). Each group in name order.

#include <QList>
#include <QString>
#include <QtGlobal>

class Db;

struct GeZhuTreeOwner {
  qint64 id = 0;
  QString name;    // the stored name
  QString caption; // the node's text: the name, with the debt in "欠款格主"
  QString qq;      // the owner's QQ number, as stored
};

struct GeZhuTreeGroups {
  QList<GeZhuTreeOwner> renting;
  QList<GeZhuTreeOwner> notRenting;
  QList<GeZhuTreeOwner> expired;
  QList<GeZhuTreeOwner> inDebt;
  bool anyOwner = false; // false for an empty owner table
};

GeZhuTreeGroups ReadGeZhuTreeGroups(Db &db);
