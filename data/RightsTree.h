#pragma once
// The program's rights tree: every code a window tests, grouped for the user
// manager's check tree. A new database gets these rows in its QuanXian table.

#include <QString>

#include <vector>

struct RightRow {
  int id;           // QuanXian.ID
  int pid;          // parent row's id, 0 at the top
  int code;         // the rights code tested as "_" + code + "_"
  const char *text; // caption shown in the tree (UTF-8)
};

// The rows in tree order: each group row followed by its children.
const std::vector<RightRow> &ProgramRightsTree();

// "_" followed by every code of the tree in tree order, each followed by "_":
// the rights string of an operator who holds everything.
QString AllRightsString();

// True when the rights string grants the code.
bool HasRight(const QString &rights, int code);
