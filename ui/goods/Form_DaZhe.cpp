/*
 * Applies one discount to the retail price of every goods item in the cubby held in geZi_, in a
 * single database call. The base dialog supplies the prompt, the edit and the buttons. checkZheKou
 * turns the typed text into a discount, or prompts and refocuses the field. confirmed writes the
 * discount it is given, reports how many goods changed, tells the main window and accepts.
 */
#include "ui/goods/Form_DaZhe.h"

#include "common/WindowMessages.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TForm_DaZhe::TForm_DaZhe(const QString &geZi, QWidget *parent)
    : TZheKouDialog(QStringLiteral("格子物品批量打折"), QStringLiteral("输入折扣："), QStringLiteral("取消"),
                    parent),
      geZi_(geZi) {
  setObjectName(QStringLiteral("Form_DaZhe"));
  auto *hint = new QLabel(QStringLiteral("提示：10折为不打折，如果是8.8折就输入8.8"), this);
  hint->setObjectName(QStringLiteral("Label_Hint"));
  // The hint takes row 1 of the base dialog's field grid and spans three columns.
  fields()->addWidget(hint, 1, 0, 1, 3);
  resize(360, 130);
}

std::optional<ZheKou> TForm_DaZhe::checkZheKou() {
  // The empty test uses the trimmed text, so a field of only spaces gets the empty-field prompt
  // rather than the invalid-discount one.
  const bool empty = LabeledEdit_ZheKou->text().trimmed().isEmpty();
  std::optional<ZheKou> typed = ZheKouOf(LabeledEdit_ZheKou->text());
  if (!typed) {
    ShowTiShi(empty ? kQingShuRuZheKou : kQingZhengQueTianXieZheKou);
    LabeledEdit_ZheKou->setFocus();
  }
  return typed;
}

void TForm_DaZhe::confirmed(const ZheKou &zheKou) {
  int changed = 0;
  try {
    changed = DiscountCubbyGoods(MyDataModule->db(), geZi_, zheKou);
  } catch (const DbError &error) {
    // Rolled back: no price has changed.
    ShowCommandError(error, "cubby discount:");
    // The dialog stays open with the discount still typed, and no WM_DATACHANGED is posted.
    return;
  }
  ShowTiShi(CubbyDiscountDone(changed));
  PostToMainWindow(WM_DATACHANGED);
  accept();
}
