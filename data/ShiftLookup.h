#pragma once
// The shifts of this host as the login, the journals and the shift windows
// look them up: the newest shift, and the newest one still open.

#include <QString>

#include <optional>

class Db;

struct ShiftRow {
  int id = 0;
  QString jiaoBanNum;
  QString userName;
  QString userId;  // Users.ID as text
  double yuanShiBeiYongJin = 0;
  double shiJiBeiYongJin = 0;
  double beiYongJin = 0;
  int state = 0;  // 0 open, 1 handed over
};

// This host's constant ("LocalHost").
QString ShiftHostId();

// The newest shift of this host, open or not.
std::optional<ShiftRow> NewestShift(Db &db);
// The newest shift of this host that is still open.
std::optional<ShiftRow> CurrentOpenShift(Db &db);
// Its JiaoBanNum, or an empty text without an open shift.
QString OpenJiaoBanNum(Db &db);
