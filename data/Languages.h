#pragma once
// Translation of the receipt texts and the currency sign through the
// Languages table, by the language setting (LanguageIndex).

#include <QString>

class Db;

// Returns the text unchanged in Simplified Chinese. Otherwise returns its
// Traditional-Chinese or English translation; a phrase not yet in the table is
// added with empty translations and returned unchanged, and a phrase whose
// translation is still empty gives the empty text.
QString Lang(Db &db, const QString &text);
