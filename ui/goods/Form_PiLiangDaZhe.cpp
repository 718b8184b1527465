/*
 * Asks for a batch retail discount through TZheKouDialog; Ask runs it modally and returns zheKou()
 * only when the dialog was accepted.
 */
#include "ui/goods/Form_PiLiangDaZhe.h"

TForm_PiLiangDaZhe::TForm_PiLiangDaZhe(QWidget *parent)
    : TZheKouDialog(QStringLiteral("商品批量打折(这将直接修改商品零售价)"),
                    QStringLiteral("折扣(10为不打折，8为8折)："), QStringLiteral("关闭"), parent) {
  setObjectName(QStringLiteral("Form_PiLiangDaZhe"));
  resize(420, 120);
}

std::optional<ZheKou> TForm_PiLiangDaZhe::Ask(QWidget *parent) {
  TForm_PiLiangDaZhe dialog(parent);
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return dialog.zheKou();
}
