/*
 * Reads the trimmed card number and refuses a blank one, then looks the member up by card in the
 * data module's database. A found member is returned. Otherwise the prompt is shown and nothing is
 * returned.
 */
#include "ui/members/CardLookup.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "members/StoredValue.h"
#include "ui/common/CommandError.h"
#include "ui/common/RefusalPrompt.h"

#include <QLineEdit>

std::optional<HuiYuanRecord> LookUpCardIn(QLineEdit *cardBox) {
  const QString card = cardBox->text().trimmed();
  if (card.isEmpty()) {
    ShowTiShi(kQingShuaKa);
    FocusAndSelect(cardBox);
    return std::nullopt;
  }
  std::optional<HuiYuanRecord> member;
  try {
    member = FindHuiYuanByCard(MyDataModule->db(), card);
  } catch (const DbError &e) {
    // A database error returns nothing without selecting the card box.
    ShowCommandError(e);
    return std::nullopt;
  }
  if (!member) {
    ShowTiShi(kNoActiveMember);
    FocusAndSelect(cardBox);
  }
  return member;
}
