/*
 * Writes and deletes translation rows and stores the language choice; storeRow checks each insert
 * and update and turns a constraint failure into a refusal.
 */
#include "common/Translations.h"

#include "common/Refusal.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/SettingKeys.h"
#include "data/Settings.h"
#include "data/ShopSettings.h"

namespace {

// Runs the write; a Simplified text the table holds already is refused.
template <typename Write> void storeRow(const LanguageRow &row, Write &&write) {
  // Blanks alone count as empty; the text is stored as given, untrimmed.
  if (row.jianTi.trimmed().isEmpty())
    throw Refusal(kJianTiEmpty, {}, TiShi_IconError);
  try {
    write();
  } catch (const DbError &e) {
    // A constraint failure is read as a Simplified text already stored; any other DbError is
    // rethrown as it was.
    if (e.kind() == DbError::Kind::Constraint)
      throw Refusal(kJianTiExists, {}, TiShi_IconError);
    throw;
  }
}

} // namespace

void InsertLanguageRow(Db &db, const LanguageRow &row) {
  storeRow(row, [&] {
    Query(db, "Insert Into Languages(JianTi, FanTi, YingWen) Values(:JianTi, :FanTi, :YingWen)")
        .bind(":JianTi", row.jianTi)
        .bind(":FanTi", row.fanTi)
        .bind(":YingWen", row.yingWen)
        .exec();
  });
}

void UpdateLanguageRow(Db &db, const QString &jianTi, const LanguageRow &row) {
  storeRow(row, [&] {
    // :Old finds the row by its previous Simplified text, so the key itself may change.
    Query(db, "Update Languages Set JianTi = :JianTi, FanTi = :FanTi, YingWen = :YingWen Where JianTi = :Old")
        .bind(":JianTi", row.jianTi)
        .bind(":FanTi", row.fanTi)
        .bind(":YingWen", row.yingWen)
        .bind(":Old", jianTi)
        .exec();
  });
}

void DeleteLanguageRow(Db &db, const QString &jianTi) {
  Query(db, "Delete From Languages Where JianTi = :JianTi").bind(":JianTi", jianTi).exec();
}

void SetLanguageChoice(Db &db, int index) {
  SetConfigStr(db, SettingKey::Languages.name, QString::number(index));
  ChangeSettings([index](ShopSettings &s) { s.LanguageIndex = index; });
  // Runs after ChangeSettings, so the settings it reads already hold the new index.
  ApplyMoneyFormat(db, CurrentSettings()->MoneyFormat);
}
