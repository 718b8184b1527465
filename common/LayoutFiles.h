#pragma once
// Where the operator's layout file lives.

#include <QString>

// "CONFIG" + the operator's ID with at least three digits + ".ini".
QString UserLayoutIniName(int userId);

// AppPath + UserIniName; empty before an operator has logged in.
QString GridLayoutFile();
