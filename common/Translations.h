#pragma once
// The translation table (Languages): each text of the program in Simplified
// Chinese (JianTi, the key) with its Traditional Chinese (FanTi) and English
// (YingWen) forms, which Lang (data/Languages.h) gives by the language
// choice. The translation window edits its rows in place and sets the
// choice.

#include <QString>
#include <QStringList>

class Db;

// The rows as the translation window shows them.
inline const QString kLanguagesSelect = QStringLiteral("select * from Languages");
inline const QString kJianTiEmpty = QStringLiteral("简体中文不能为空！");
inline const QString kJianTiExists = QStringLiteral("该简体中文已经有了，不能重复！");
inline const QString kLanguageDeleteQuestion = QStringLiteral("确定要删除该翻译记录？");

// The choices of "ComboBox_Languages", as LanguageIndex counts them.
inline const QStringList kLanguageNames = {QStringLiteral("简体中文"), QStringLiteral("繁体中文"),
                                           QStringLiteral("英文")};

struct LanguageRow {
  QString jianTi;
  QString fanTi;
  QString yingWen;
};

// Stores a new row. Refused without a Simplified text (kJianTiEmpty) and for
// one the table holds already, compared without case (kJianTiExists).
void InsertLanguageRow(Db &db, const LanguageRow &row);
// Stores the row that had the Simplified text jianTi; refused as above.
void UpdateLanguageRow(Db &db, const QString &jianTi, const LanguageRow &row);
void DeleteLanguageRow(Db &db, const QString &jianTi);

// The language choice: stored under "ComboBox_Languages" and made
// LanguageIndex; the currency sign of money columns follows.
void SetLanguageChoice(Db &db, int index);
