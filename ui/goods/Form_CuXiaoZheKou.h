#pragma once
// "批量设置商品促销折扣促销时间": asks a goods list for the promotion of its
// chosen goods, a discount and the day it ends. The end picker starts at
// 23:59 of yesterday, so the day picked ends at its 23:59. "确定" ends with
// both when a discount is typed, "关闭" (or Esc) ends without.

#include "ui/goods/ZheKouDialog.h"

#include <QDateTime>

class QDateTimeEdit;

struct Promotion {
  ZheKou zheKou;
  QDateTime end;
};

class TForm_CuXiaoZheKou : public TZheKouDialog {
  Q_OBJECT
public:
  explicit TForm_CuXiaoZheKou(QWidget *parent = nullptr);

  // Shows the dialog; the promotion on "确定", nothing on "关闭".
  static std::optional<Promotion> Ask(QWidget *parent);

  QDateTimeEdit *DateTimePicker_ZheKouEndDt = nullptr;
};
