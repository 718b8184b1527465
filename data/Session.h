#pragma once
// The operator's session: who is logged in, with which rights, since when.
// The login fills it and the log-out empties it; every window and routine
// reads it through CurrentSession(). Main thread only: other threads are
// handed the values they need.

#include <QString>
#include <QtGlobal>

struct Session {
  QString userId;   // Users.ID as text
  QString userName; // login name
  QString userUid;  // login name, as the journals write it
  QString pwdHash;
  QString quanXian; // rights string
  QString iniName;  // the operator's layout INI file
  QString loginTime;

  // The operator's Users.ID as the work tables and records store it.
  qint64 operatorId() const { return userId.toLongLong(); }
};

inline Session &CurrentSession() {
  static Session session;
  return session;
}

// The operator's Users.ID as the work tables and records store it.
inline qint64 CurOperatorId() { return CurrentSession().operatorId(); }
