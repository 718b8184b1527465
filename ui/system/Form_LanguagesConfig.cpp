/*
 * Builds the translation window: an editable grid over the translation table, a navigator under
 * it, and the language choice beside "退出". The grid's model hands each posted row to postRow and
 * each deleted row to deleteRow. Both store through the data layer and return false when storing
 * is refused or fails. Closing goes through reject, which posts a waiting row first and then
 * stores the language choice. The grid's column layout is loaded on opening and saved when the
 * window is destroyed, under a section built from the window's and the grid's object names.
 */
#include "ui/system/Form_LanguagesConfig.h"

#include "common/Translations.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridEditing.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridNavigator.h"
#include "ui/common/NamedButton.h"
#include "ui/common/RefusalPrompt.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The simplified text identifies a row: postRow updates by the value it had before the edit, and
// deleteRow deletes by it.
const QString kJianTi = QStringLiteral("JianTi");

Db &db() { return MyDataModule->db(); }

} // namespace

TForm_LanguagesConfig::TForm_LanguagesConfig(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_LanguagesConfig"));
  setWindowTitle(QStringLiteral("多语言配置窗体"));
  setModal(true);

  DBGridEh_Languages = new EditableDataGrid(this);
  DBGridEh_Languages->setObjectName(QStringLiteral("DBGridEh_Languages"));
  DBGridEh_Languages->setColumns({{.field = kJianTi, .title = QStringLiteral("简体中文"), .width = 200},
                                  {.field = "FanTi", .title = QStringLiteral("繁体中文"), .width = 200},
                                  {.field = "YingWen", .title = QStringLiteral("英文"), .width = 200}});
  // The model calls these on its own posts and deletes, so every store of a row passes through
  // postRow and deleteRow.
  DBGridEh_Languages->model().setPostHandler([this](GridRowEdit &edit) { return postRow(edit); });
  DBGridEh_Languages->model().setDeleteHandler([this](int row) { return deleteRow(row); });
  RunCommand("opening the translations:", [this] { DBGridEh_Languages->setQuery(db(), kLanguagesSelect); });
  // layoutSection reads both object names, so they must be set before this call and the
  // destructor's save; renaming either starts from an empty layout.
  LoadGridLayout(*DBGridEh_Languages, layoutSection());
  DBNavigator_Languages = new GridNavigator(DBGridEh_Languages, this);
  DBNavigator_Languages->setObjectName(QStringLiteral("DBNavigator_Languages"));

  ComboBox_Languages = new QComboBox(this);
  ComboBox_Languages->setObjectName(QStringLiteral("ComboBox_Languages"));
  ComboBox_Languages->addItems(kLanguageNames);
  // A stored index outside the list, for example -1 or one past the last name, falls back to the
  // first language.
  ComboBox_Languages->setCurrentIndex(CurrentSettings()->LanguageIndex >= 0 &&
                                              CurrentSettings()->LanguageIndex < kLanguageNames.size()
                                          ? CurrentSettings()->LanguageIndex
                                          : 0);
  BitBtn_Close = NamedButton(this, QStringLiteral("BitBtn_Close"), QStringLiteral("退出"));
  connect(BitBtn_Close, &QPushButton::clicked, this, &TForm_LanguagesConfig::reject);
  // Esc takes the same path as "退出", so both end in reject below.
  setCancelButton(BitBtn_Close);

  auto *bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("使用语言："), this));
  bottom->addWidget(ComboBox_Languages);
  bottom->addStretch();
  bottom->addWidget(BitBtn_Close);
  auto *outer = new QVBoxLayout(this);
  outer->addWidget(DBGridEh_Languages);
  outer->addWidget(DBNavigator_Languages);
  outer->addLayout(bottom);
  resize(680, 460);
}

// Saving in the destructor keeps the column widths however the window was closed.
TForm_LanguagesConfig::~TForm_LanguagesConfig() { SaveGridLayout(*DBGridEh_Languages, layoutSection()); }

QString TForm_LanguagesConfig::layoutSection() const {
  return objectName() + "_" + DBGridEh_Languages->objectName();
}

// For an update, the row is found by its simplified text before the edit, so changing that text
// still reaches the stored row.
bool TForm_LanguagesConfig::postRow(GridRowEdit &edit) {
  const LanguageRow row{edit.value(kJianTi).toString(), edit.value("FanTi").toString(),
                        edit.value("YingWen").toString()};
  try {
    if (edit.kind == GridRowEdit::Kind::Insert)
      InsertLanguageRow(db(), row);
    else
      UpdateLanguageRow(db(), edit.originalValue(kJianTi).toString(), row);
  } catch (const Refusal &refusal) {
    // A refusal is shown as a prompt and an error as a command error; either way false tells the
    // model the row was not stored.
    ShowRefusal(refusal);
    return false;
  } catch (const std::exception &e) {
    ShowCommandError(e, "storing a translation:");
    return false;
  }
  return true;
}

bool TForm_LanguagesConfig::deleteRow(int row) {
  if (AskTiShi(kLanguageDeleteQuestion, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return false;
  // The key is read before the delete, while the row still holds it.
  const QString jianTi = DBGridEh_Languages->model().value(row, kJianTi).toString();
  return RunCommand("deleting a translation:", [&] { DeleteLanguageRow(db(), jianTi); });
}

void TForm_LanguagesConfig::reject() {
  // A row that cannot be posted keeps the window open, so the edit is not lost.
  if (!DBGridEh_Languages->model().postRow())
    return;
  // The result is not checked, so the window closes even when storing the choice fails.
  RunCommand("storing the language:",
             [this] { SetLanguageChoice(db(), ComboBox_Languages->currentIndex()); });
  TForm_DialogTemplate::reject();
}
