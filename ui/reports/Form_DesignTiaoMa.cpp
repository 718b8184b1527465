/*
 * Edits a label template: the label's size and, for the top line, the bottom line and the code, a
 * box in millimetres with font, size and bold, plus whether the code prints as a barcode or as
 * text. Each field change calls refreshPreview, which reads every field back into a LabelTemplate,
 * renders a sample label scaled to fit the preview area and draws the item boxes over it. Save
 * writes the template to the path given at construction and closes the dialog only when the write
 * succeeds. DesignTiaoMa loads the template for number labels or the other labels, runs the dialog
 * modally and shows any std::exception in the error box.
 */
#include "ui/reports/Form_DesignTiaoMa.h"

#include "data/Prompts.h"
#include "reports/LabelPrinter.h"
#include "ui/common/CommandError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The room the preview has on screen, in pixels.
constexpr double kPreviewWidth = 360;
// The label is scaled to fit inside 360 by 270 pixels with its proportions kept.
constexpr double kPreviewHeight = 270;
// Turns the preview's dots per millimetre into the dots per inch that RenderLabel takes.
constexpr double kMmPerInch = 25.4;

// Scales a box from millimetres to preview pixels by the same factor the render used, so the
// outline lands on the drawn item.
void outline(QPainter &painter, const QRectF &mm, double dotsPerMm) {
  painter.drawRect(
      QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm));
}

} // namespace

TForm_DesignTiaoMa::TForm_DesignTiaoMa(const QString &path, const LabelTemplate &labelTemplate,
                                       QWidget *parent)
    : TForm_DialogTemplate(parent), path_(path) {
  setWindowTitle(QStringLiteral("设计模版"));

  auto *sizeRow = new QHBoxLayout;
  // The label size must be at least kLabelMinSizeMm, while item boxes may start at 0; every length
  // is capped at kLabelMaxSizeMm.
  labelWidth_ = lengthField("label_width", labelTemplate.size.width(), kLabelMinSizeMm);
  labelHeight_ = lengthField("label_height", labelTemplate.size.height(), kLabelMinSizeMm);
  sizeRow->addWidget(new QLabel(QStringLiteral("标签宽(毫米)"), this));
  sizeRow->addWidget(labelWidth_);
  sizeRow->addWidget(new QLabel(QStringLiteral("标签高(毫米)"), this));
  sizeRow->addWidget(labelHeight_);
  sizeRow->addStretch();

  auto *grid = new QGridLayout;
  // Column 0 holds each row's caption, so its heading is empty; columns 1 to 7 follow the order in
  // which addItemRow places its fields.
  const QStringList headings{"",
                             QStringLiteral("左(毫米)"),
                             QStringLiteral("上(毫米)"),
                             QStringLiteral("宽(毫米)"),
                             QStringLiteral("高(毫米)"),
                             QStringLiteral("字体"),
                             QStringLiteral("字号"),
                             QStringLiteral("粗体")};
  for (int column = 0; column < headings.size(); ++column)
    grid->addWidget(new QLabel(headings[column], this), 0, column);
  top_ = addItemRow(grid, 1, "top", QStringLiteral("第一行"), labelTemplate.top);
  bottom_ = addItemRow(grid, 2, "bottom", QStringLiteral("第二行"), labelTemplate.bottom);
  code_ = addItemRow(grid, 3, "code", QStringLiteral("编号"), labelTemplate.code);

  codeStyle_ = new QComboBox(this);
  codeStyle_->setObjectName("code_style");
  codeStyle_->addItems({QStringLiteral("编号打印为条码"), QStringLiteral("编号打印为文字")});
  // Index 0 means barcode and index 1 means text; labelTemplate maps the index back the same way.
  codeStyle_->setCurrentIndex(labelTemplate.codeStyle == LabelTemplate::CodeStyle::Text ? 1 : 0);
  connect(codeStyle_, &QComboBox::currentIndexChanged, this, &TForm_DesignTiaoMa::refreshPreview);

  previewLabel_ = new QLabel(this);
  previewLabel_->setObjectName("preview");
  previewLabel_->setAlignment(Qt::AlignCenter);
  // Leaves a 20 pixel margin around the largest preview.
  previewLabel_->setMinimumSize(int(kPreviewWidth) + 20, int(kPreviewHeight) + 20);

  auto *saveButton = new QPushButton(QStringLiteral("保存"), this);
  saveButton->setObjectName("save");
  auto *cancelButton = new QPushButton(QStringLiteral("取消"), this);
  cancelButton->setObjectName("cancel");
  // A failed write keeps the dialog open with an error prompt, so the user can try again or
  // cancel.
  connect(saveButton, &QPushButton::clicked, this, [this] {
    if (save())
      accept();
    else
      ShowTiShiIcon(QStringLiteral("模版保存失败！"), TiShi_IconError);
  });
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  setCancelButton(cancelButton);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(codeStyle_);
  buttons->addStretch();
  buttons->addWidget(saveButton);
  buttons->addWidget(cancelButton);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(sizeRow);
  layout->addLayout(grid);
  layout->addWidget(previewLabel_, 1);
  layout->addLayout(buttons);
  // One explicit render once every field exists; refreshPreview does nothing until then.
  refreshPreview();
}

// The range is set before the value because setValue clamps to the current range, and the default
// range could cut a larger value. The signal is connected after the value is set, so setting the
// first value does not trigger a render. Lengths show one decimal place and step by 0.5 mm.
QDoubleSpinBox *TForm_DesignTiaoMa::lengthField(const QString &name, double value, double min) {
  auto *field = new QDoubleSpinBox(this);
  field->setObjectName(name);
  field->setDecimals(1);
  field->setSingleStep(0.5);
  field->setRange(min, kLabelMaxSizeMm);
  field->setValue(value);
  connect(field, &QDoubleSpinBox::valueChanged, this, &TForm_DesignTiaoMa::refreshPreview);
  return field;
}

// Object names take the item's prefix, for example "top_x" or "code_bold". The font is restored
// from its family name only, and size and bold come from their own fields.
TForm_DesignTiaoMa::ItemFields TForm_DesignTiaoMa::addItemRow(QGridLayout *grid, int row, const QString &name,
                                                              const QString &caption, const LabelItem &item) {
  ItemFields fields;
  fields.x = lengthField(name + "_x", item.box.x(), 0);
  fields.y = lengthField(name + "_y", item.box.y(), 0);
  fields.width = lengthField(name + "_width", item.box.width(), 0);
  fields.height = lengthField(name + "_height", item.box.height(), 0);

  fields.font = new QFontComboBox(this);
  fields.font->setObjectName(name + "_font");
  fields.font->setCurrentFont(QFont(item.font.family));
  connect(fields.font, &QFontComboBox::currentFontChanged, this, &TForm_DesignTiaoMa::refreshPreview);

  fields.size = new QDoubleSpinBox(this);
  fields.size->setObjectName(name + "_size");
  fields.size->setDecimals(1);
  fields.size->setRange(kLabelMinFontPt, kLabelMaxFontPt);
  fields.size->setValue(item.font.size);
  connect(fields.size, &QDoubleSpinBox::valueChanged, this, &TForm_DesignTiaoMa::refreshPreview);

  fields.bold = new QCheckBox(this);
  fields.bold->setObjectName(name + "_bold");
  fields.bold->setChecked(item.font.bold);
  connect(fields.bold, &QCheckBox::toggled, this, &TForm_DesignTiaoMa::refreshPreview);

  grid->addWidget(new QLabel(caption, this), row, 0);
  grid->addWidget(fields.x, row, 1);
  grid->addWidget(fields.y, row, 2);
  grid->addWidget(fields.width, row, 3);
  grid->addWidget(fields.height, row, 4);
  grid->addWidget(fields.font, row, 5);
  grid->addWidget(fields.size, row, 6);
  grid->addWidget(fields.bold, row, 7);
  return fields;
}

// Builds the item from the row's fields: the box from x, y, width and height, and the font from
// the family, size and bold fields.
LabelItem TForm_DesignTiaoMa::itemOf(const ItemFields &fields) const {
  return {QRectF(fields.x->value(), fields.y->value(), fields.width->value(), fields.height->value()),
          {fields.font->currentFont().family(), fields.size->value(), fields.bold->isChecked()}};
}

LabelTemplate TForm_DesignTiaoMa::labelTemplate() const {
  LabelTemplate t;
  t.size = QSizeF(labelWidth_->value(), labelHeight_->value());
  t.top = itemOf(top_);
  t.bottom = itemOf(bottom_);
  t.code = itemOf(code_);
  t.codeStyle =
      codeStyle_->currentIndex() == 1 ? LabelTemplate::CodeStyle::Text : LabelTemplate::CodeStyle::Barcode;
  return t;
}

// Fixed sample texts, so the preview shows how real text fits each box.
LabelRow TForm_DesignTiaoMa::sampleLabel() {
  return {LabelTopLine(QStringLiteral("苹果"), QStringLiteral("A1")),
          LabelBottomLine(QStringLiteral("1234567"), QStringLiteral("￥12.5")), QStringLiteral("1234567")};
}

// The check covers the fields built last, so the method returns early until construction has made
// all of them.
void TForm_DesignTiaoMa::refreshPreview() {
  // The fields are built one after another, each firing as it is set up.
  if (!labelWidth_ || !labelHeight_ || !code_.bold || !codeStyle_ || !previewLabel_)
    return;
  const LabelTemplate t = labelTemplate();
  // For example, a 40×30 mm label gives min(360/40, 270/30) = 9 dots per mm, or 228.6 dpi. A 60×30
  // mm label gives min(6, 9) = 6, so it renders at 360×180 pixels.
  const double dotsPerMm = std::min(kPreviewWidth / t.size.width(), kPreviewHeight / t.size.height());
  preview_ = RenderLabel(t, sampleLabel(), dotsPerMm * kMmPerInch);
  // When rendering fails and gives a null image, the pixmap from the previous refresh stays on
  // screen.
  if (preview_.isNull())
    return;

  // The boxes, so an empty or misplaced one can be found and moved.
  QPainter painter(&preview_);
  // Each item box gets a dashed outline, and the whole label gets a grey frame.
  painter.setPen(QPen(QColor(0, 120, 215), 1, Qt::DashLine));
  for (const LabelItem *item : {&t.top, &t.bottom, &t.code})
    outline(painter, item->box, dotsPerMm);
  painter.setPen(QPen(Qt::darkGray, 1));
  // Shrinking the rectangle by one pixel keeps the right and bottom edges of the frame inside the
  // image.
  painter.drawRect(preview_.rect().adjusted(0, 0, -1, -1));
  // Painting is ended before the image is turned into a pixmap.
  painter.end();
  previewLabel_->setPixmap(QPixmap::fromImage(preview_));
}

// Writes the fields as they stand to path_; the result is what WriteLabelTemplate reports.
bool TForm_DesignTiaoMa::save() { return WriteLabelTemplate(path_, labelTemplate()); }

// The template is loaded inside the try, so a load error shows the error box and no dialog opens.
void DesignTiaoMa(bool numberLabels, QWidget *parent) {
  try {
    TForm_DesignTiaoMa designer(LabelTemplatePath(numberLabels), LoadLabelTemplate(numberLabels), parent);
    designer.exec();
  } catch (const std::exception &error) {
    ShowCommandError(error, "label designer:");
  }
}
