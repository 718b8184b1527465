#pragma once
// Files kept in the database (table MyFiles, one row per file name), chiefly
// the operators' layout files CONFIG<ID>.ini, so a shop's layouts move with
// its database to another computer.

#include <QString>

class Db;

// Stores the file under the name, replacing a stored file of that name.
// Throws when the file cannot be read or the database refuses the write.
void StoreFile(Db &db, const QString &path, const QString &name);
// Writes the stored file of that name to the path (through a temporary file
// renamed over it). False when nothing is stored under the name; throws when
// the file cannot be written or the database cannot be read.
bool RestoreFile(Db &db, const QString &path, const QString &name);

// The services the windows call, each failure an OperationError with its
// message for the window to show. An existing file is stored (after waiting
// up to five seconds while another program holds it); a missing one is
// skipped. A failure throws "在保存用户文件时发生错误！". True when the file
// was stored.
bool SaveFileToDB(Db &db, const QString &path, const QString &name);
// Writes the stored file back; a failure throws "在恢复用户文件时发生错误！".
// True when a stored file was written.
bool LoadFileFromDB(Db &db, const QString &path, const QString &name);

// Stores the layout file of every operator who has one; throws
// "保存文件到数据库是发生错误！" when the operators cannot be read. One
// operator's file that fails does not stop the others: its error is thrown
// after all were tried.
void SaveUserConfigsToDB(Db &db);
// Restores the stored layout file of every operator; throws
// "在加载用户配置文件时发生错误！" when the operators cannot be read, and a
// file's own error after all were tried.
void LoadUserConfigsFromDB(Db &db);
