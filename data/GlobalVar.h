#pragma once
// Process-wide globals: the program folder and the login globals. Windows
// read them; only their owners write them. The settings live in one snapshot
// (data/ShopSettings.h).

#include <QString>
#include <QtGlobal>

// ---- program folder and files (the data module sets them)
inline QString AppPath;      // the program folder, with a trailing '/'
inline QString DBFileName;   // AppPath + "data/TSYData.mdb"
inline QString LocalConnStr; // the database file the local connection uses

// ---- the application's title, set at start-up: the caption of the few boxes
// that speak for the program as a whole. Never appended to window titles.
inline QString ApplicationTitle;

// ---- login globals (the login sets them)
inline QString CurUserID; // Users.ID as text
// The operator's Users.ID as the work tables and records store it.
inline qint64 CurOperatorId() { return CurUserID.toLongLong(); }
inline QString CurUserName; // login name
inline QString CurUserUID;  // login name, as the journals write it
inline QString CurUserPwdHash;
inline QString CurQuanXian; // rights string
inline QString UserIniName; // the operator's layout INI file
inline QString LoginTime;

// ---- online account (the main window and the online-account log-in set them)
inline QString DianPuBianHao;
inline QString DianPuQueryPwd;
inline QString DianPuName;
inline int DianPuListID = 0;

// Background of list rows that need attention (orange, BGR 004080FF).
inline constexpr unsigned WarnColorBgr = 0x004080FF;
