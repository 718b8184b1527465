/*
 * Builds and runs the member price dialog, one grid row per level from 1 to kMemberPriceLevels,
 * each with a name field, a discount field and an "执行" button that carries its own level. The
 * constructor builds the rows and then fills them from the database through showLevels.
 * ZhiXingClick checks one level's discount and, after the operator confirms, recomputes that
 * level. BitBtn_SaveClick gathers every row through typedLevels, sends focus to the first refused
 * discount, saves, and closes only when the save went through. The field arrays are indexed by
 * level - 1, so row 0 holds level 1.
 */
#include "ui/goods/Form_JiaGeManager.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/goods/WindowParts.h"
#include "ui/goods/ZheKouDialog.h"

#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

Db &db() { return MyDataModule->db(); }

} // namespace

TForm_JiaGeManager::TForm_JiaGeManager(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_JiaGeManager"));
  setWindowTitle(QStringLiteral("会员价设置"));
  setModal(true);
  buildLayout();
  showLevels();
}

void TForm_JiaGeManager::buildLayout() {
  auto *group = new QGroupBox(QStringLiteral("会员价名称设定"), this);
  auto *grid = new QGridLayout(group);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(10);
  for (int level = 1; level <= kMemberPriceLevels; ++level) {
    const int row = level - 1;
    QLineEdit *name = new QLineEdit(group);
    name->setObjectName(MemberPriceNameKey(level));
    nameFields[row] = name;
    zheKouFields[row] = NewZheKouField(group, MemberPriceZheKouKey(level));
    zheKouFields[row]->setMaximumWidth(80);
    zhiXingButtons[row] =
        NamedButton(group, QStringLiteral("Button_ZhiXing%1").arg(level), QStringLiteral("执行"));
    // The level is captured by value, so the third button calls ZhiXingClick(3).
    connect(zhiXingButtons[row], &QPushButton::clicked, this, [this, level] { ZhiXingClick(level); });
    grid->addWidget(new QLabel(QStringLiteral("会员价%1名称：").arg(level), group), row, 0, Qt::AlignRight);
    grid->addWidget(name, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("折扣："), group), row, 2, Qt::AlignRight);
    grid->addWidget(zheKouFields[row], row, 3);
    grid->addWidget(zhiXingButtons[row], row, 4);
  }
  grid->setColumnStretch(1, 1);

  auto *note = new QLabel(
      QStringLiteral("此处折扣设置仅仅是为了自动生成各类会员价，最终销售价格按各类实际价格计算。"), this);
  note->setObjectName(QStringLiteral("Label_Note"));
  note->setWordWrap(true);

  BitBtn_Save = NamedButton(this, QStringLiteral("BitBtn_Save"), QStringLiteral("保存设置信息"));
  connect(BitBtn_Save, &QPushButton::clicked, this, &TForm_JiaGeManager::BitBtn_SaveClick);
  BitBtn_Close = NamedButton(this, QStringLiteral("BitBtn_Close"), QStringLiteral("关闭"));
  connect(BitBtn_Close, &QPushButton::clicked, this, &QDialog::reject);
  setCancelButton(BitBtn_Close);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn_Save);
  buttons->addWidget(BitBtn_Close);

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 12);
  column->setSpacing(12);
  column->addWidget(group);
  column->addWidget(note);
  column->addLayout(buttons);
  resize(520, 300);
}

void TForm_JiaGeManager::showLevels() {
  // Each level starts from its default, MemberPriceName(level) with discount "10". After the first
  // failure the rest skip the database. If level 2 fails, level 1 shows its stored values and
  // levels 2 to 4 show their defaults, with only one message.
  bool failed = false; // told once; the other levels show their defaults
  for (int level = 1; level <= kMemberPriceLevels; ++level) {
    MemberPriceLevel shown{MemberPriceName(level), QStringLiteral("10")};
    try {
      if (!failed)
        shown = LoadMemberPriceLevel(db(), level);
    } catch (const DbError &error) {
      failed = true;
      ShowCommandError(error, "member price levels:");
    }
    nameFields[level - 1]->setText(shown.name);
    zheKouFields[level - 1]->setText(shown.zheKou);
  }
}

// Takes the raw text of every row without checking it. The check happens in BitBtn_SaveClick
// through RefusedZheKouLevel.
MemberPriceLevels TForm_JiaGeManager::typedLevels() const {
  MemberPriceLevels levels;
  for (int row = 0; row < kMemberPriceLevels; ++row)
    levels[row] = {nameFields[row]->text(), zheKouFields[row]->text()};
  return levels;
}

void TForm_JiaGeManager::ZhiXingClick(int level) {
  QLineEdit *field = zheKouFields[level - 1];
  // An empty result means the text is not an accepted discount. Nothing is asked or recomputed,
  // and focus goes back to that field.
  const std::optional<ZheKou> zheKou = ZheKouOf(field->text());
  if (!zheKou) {
    ShowTiShiIcon(kZheKouQueRen, TiShi_IconError);
    field->setFocus();
    return;
  }
  // Level 1 needs a second Yes. A No to either question returns before the database is touched.
  if (AskTiShi(RecomputeQuestion(level), TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  if (level == 1 && AskTiShi(RecomputeLevel1Question(), TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  try {
    RecomputeMemberPrice(db(), level, *zheKou);
  } catch (const DbError &error) {
    qWarning() << "member price level" << level << error.what();
    ShowTiShiIcon(kRecomputeFailed, TiShi_IconError);
    return;
  }
  // The field shows zheKou->text only after the recompute went through. On failure the typed text
  // stays as it was.
  field->setText(zheKou->text);
  ShowTiShi(RecomputeDone(level));
}

void TForm_JiaGeManager::BitBtn_SaveClick() {
  const MemberPriceLevels levels = typedLevels();
  // The refused value is a level number (1 to 4), hence the - 1 when it picks the field to focus.
  if (const std::optional<int> refused = RefusedZheKouLevel(levels)) {
    ShowTiShiIcon(kZheKouQueRen, TiShi_IconError);
    zheKouFields[*refused - 1]->setFocus();
    return;
  }
  try {
    SaveMemberPriceLevels(db(), levels);
  } catch (const DbError &error) {
    // Rolled back; the operator sees the dialog stay open.
    ShowCommandError(error, "saving member price levels:");
    return;
  }
  // The dialog closes only on this path. Every refusal or failure above returns with it still
  // open.
  ShowTiShi(kMemberPriceNamesSaved);
  accept();
}
