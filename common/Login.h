#pragma once
// The operator login: who may log in, which shift he works in, and the
// globals and runtime settings a login leaves behind. The login window and
// the lock screen call these; they show no windows of their own.

#include <QString>

class Db;
class TMyDataModule;

struct LoginUser {
  QString id;       // Users.ID as text
  QString uid;      // the login name as stored
  QString pwdHash;  // Users.Pwd after the login (empty when Null)
  QString quanXian; // the rights string
};

struct LoginCheck {
  enum Status { Ok, WrongName, WrongPassword };
  Status status = WrongName;
  LoginUser user; // filled when Ok
};

// Looks the operator up by the trimmed name and checks the password as
// typed. A right password stored in an old or weaker form is stored again
// in the current one. Database errors reach the caller.
LoginCheck CheckLogin(Db &db, const QString &name, const QString &password);

// Fills the session (data/Session.h) with the operator who logged in: his
// Users.ID, name, password hash and rights.
void SetLoginGlobals(const LoginUser &user);

// What this host's shifts allow the operator who just logged in.
struct ShiftRuleResult {
  enum Decision {
    Continue,   // his own shift is open and goes on
    NeedsFloat, // no shift is open: the float dialog must open one
    Blocked,    // another operator's shift is still open
  };
  Decision decision = NeedsFloat;
  QString shiftUserId; // the open shift's operator (Blocked, Continue)
  QString shiftUserName;
};
ShiftRuleResult CheckShiftRule(Db &db, const QString &userId);

// The refusal shown while another operator's shift is open.
QString ShiftNotHandedOverMessage(const QString &userName);

// What a start-up login does once the operator is in: his grid layout file
// and login time, the remembered name (while SaveLastUID is on), the
// runtime settings and, when a customer display is used, its port test,
// last: a port that does not open throws its DeviceError when all else is
// done.
void CompleteStartUpLogin(TMyDataModule &module);

// INI section "Config" of the program INI: the remembered login name, and
// whether the first-use hint has served its purpose.
QString LastLoginName(TMyDataModule &module);
bool HasLoggedInBefore(TMyDataModule &module);
