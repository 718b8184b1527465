/*
 * MemberRow carries the member fields a test varies, defaulting to state 0, flag 0, category 1, no
 * stored value and no points. InsertHuiYuan writes it with a fixed sex and fixed phone numbers,
 * and InsertHuiYuanFenLei writes a category; both return the id the database assigned.
 */
#pragma once
// Member categories and members as a shop's database holds them, written
// straight into the tables for the tests to start from.
#include "data/Db.h"

#include <QString>

struct MemberRow {
  QString card{};
  QString name = QStringLiteral("李娜");
  qint64 category = 1;
  double chuZhi = 0;
  double jiFen = 0;
  // State 0 is found by card lookup; toggling it to 1 hides the member.
  int state = 0;
  int flag = 0;
};

inline qint64 InsertHuiYuan(Db &db, const MemberRow &m) {
  // Every member gets a mobile starting with 139, which the keyword search test matches for all of
  // them.
  Query(db, "Insert Into HuiYuan (Name, CID, PID, ChuZhi, JiFen, State, Flag, Sex, Phone, Mobile) "
            "Values (:Name, :CID, :PID, :ChuZhi, :JiFen, :State, :Flag, '女', '0571-1234', '13900001111')")
      .bind(":Name", m.name)
      .bind(":CID", m.card)
      .bind(":PID", m.category)
      .bind(":ChuZhi", m.chuZhi)
      .bind(":JiFen", m.jiFen)
      .bind(":State", m.state)
      .bind(":Flag", m.flag)
      .exec();
  return db.lastInsertId();
}

inline qint64 InsertHuiYuanFenLei(Db &db, const QString &name, qint64 pid, const QString &jiaGeField,
                                  double zheKou) {
  Query(db, "Insert Into HuiYuanFenLei (PID, Name, JiaGeField, ZheKou, Flag) Values (:PID, :Name, :Field, "
            ":ZheKou, 0)")
      .bind(":PID", pid)
      .bind(":Name", name)
      .bind(":Field", jiaGeField)
      .bind(":ZheKou", zheKou)
      .exec();
  return db.lastInsertId();
}
