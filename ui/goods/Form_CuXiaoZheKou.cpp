/*
 * Builds the promotion dialog on TZheKouDialog's discount field by placing an end-time picker in
 * the second row of its field grid. Ask runs the dialog and returns the discount and end time
 * together.
 */
#include "ui/goods/Form_CuXiaoZheKou.h"

#include "ui/common/DatePickers.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>

TForm_CuXiaoZheKou::TForm_CuXiaoZheKou(QWidget *parent)
    : TZheKouDialog(QStringLiteral("批量设置商品促销折扣促销时间"),
                    QStringLiteral("折扣(10为不打折，8为8折)："), QStringLiteral("关闭"), parent) {
  setObjectName(QStringLiteral("Form_CuXiaoZheKou"));
  DateTimePicker_ZheKouEndDt = new QDateTimeEdit(this);
  DateTimePicker_ZheKouEndDt->setObjectName(QStringLiteral("DateTimePicker_ZheKouEndDt"));
  SetUpPicker(DateTimePicker_ZheKouEndDt, PickerShows::Day);
  // After the format: a format without a time would clear it.
  DateTimePicker_ZheKouEndDt->setDateTime(PromotionPickerStart());
  fields()->addWidget(new QLabel(QStringLiteral("促销结束时间："), this), 1, 0, Qt::AlignRight);
  fields()->addWidget(DateTimePicker_ZheKouEndDt, 1, 1);
  resize(420, 150);
}

std::optional<Promotion> TForm_CuXiaoZheKou::Ask(QWidget *parent) {
  TForm_CuXiaoZheKou dialog(parent);
  // A rejected dialog gives nothing, and so does an accepted one with no discount typed.
  if (dialog.exec() != QDialog::Accepted || !dialog.zheKou())
    return std::nullopt;
  // The end time is taken exactly as the picker holds it.
  return Promotion{*dialog.zheKou(), dialog.DateTimePicker_ZheKouEndDt->dateTime()};
}
