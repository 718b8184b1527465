#pragma once
// Process-wide globals: the program folder. Windows read them; only their
// owners write them. The settings live in one snapshot (data/ShopSettings.h),
// the operator's login in the session (data/Session.h), the online account in
// sync/ShopAccount.h.

#include <QString>
#include <QtGlobal>

// ---- program folder and files (the data module sets them)
inline QString AppPath;      // the program folder, with a trailing '/'
inline QString DBFileName;   // AppPath + "data/TSYData.mdb"
inline QString LocalConnStr; // the database file the local connection uses

// ---- the application's title, set at start-up: the caption of the few boxes
// that speak for the program as a whole. Never appended to window titles.
inline QString ApplicationTitle;

// Background of list rows that need attention (orange, BGR 004080FF).
inline constexpr unsigned WarnColorBgr = 0x004080FF;
