/*
 * Translates a text by the shop's LanguageIndex. 0 returns it without a query, 1 gives its FanTi
 * and any other index its YingWen. A text with no row is stored with empty translations and
 * returned unchanged.
 */
#include "data/Languages.h"

#include "data/Db.h"
#include "data/ShopSettings.h"

QString Lang(Db &db, const QString &text) {
  if (CurrentSettings()->LanguageIndex == 0)
    return text;
  Query select(db, "Select FanTi, YingWen from Languages where JianTi = :JianTi");
  select.bind(":JianTi", text);
  if (!select.next()) {
    Query insert(db, "Insert Into Languages(JianTi, FanTi, YingWen)values(:JianTi, :FanTi, :YingWen)");
    insert.bind(":JianTi", text).bind(":FanTi", QString("")).bind(":YingWen", QString("")).exec();
    return text;
  }
  return select.value(CurrentSettings()->LanguageIndex == 1 ? "FanTi" : "YingWen").toString();
}
