#pragma once
// "商品批量打折(这将直接修改商品零售价)": asks a goods list for the retail
// discount of its chosen goods. "确定" ends with the discount when one is
// typed, "关闭" (or Esc) ends without.

#include "ui/goods/ZheKouDialog.h"

class TForm_PiLiangDaZhe : public TZheKouDialog {
  Q_OBJECT
public:
  explicit TForm_PiLiangDaZhe(QWidget *parent = nullptr);

  // Shows the dialog; the discount on "确定", nothing on "关闭".
  static std::optional<ZheKou> Ask(QWidget *parent);
};
