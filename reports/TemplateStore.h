#pragma once
// The label templates kept in the database with the operators' layout
// files, so a shop's labels and lists move with its database to another
// computer (the settings window's "保存模版到数据库" and "加载数据库老模板").
// The templates are stored under their file names, "TiaoMa.fr3" and
// "BianHao.fr3", in the stored files (reports/StoredFiles.h).

#include <QString>

class Db;

inline const QString kTemplatesSaved = QStringLiteral("保存成功！");
inline const QString kTemplatesNotSaved = QStringLiteral("保存失败！");
inline const QString kTemplatesLoaded = QStringLiteral("加载成功！");
inline const QString kTemplatesNotLoaded = QStringLiteral("加载失败！");

// Stores both templates and every operator's layout file, those that exist,
// in one transaction. Throws on any error; nothing is stored then.
void SaveTemplatesToDB(Db &db);

// Writes every stored layout file, then both stored templates, back over
// the files (each through a temporary file). Nothing stored under a name
// leaves its file as it is. Throws at the first error.
void LoadTemplatesFromDB(Db &db);
