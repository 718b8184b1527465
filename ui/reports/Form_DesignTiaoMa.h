#pragma once
// The label designer: the label's size and, for each of the two text lines
// and the code, its box and font, with a live preview of a sample label.
// Saving writes the template file.

#include "reports/LabelTemplate.h"
#include "reports/Labels.h"
#include "ui/common/Form_DialogTemplate.h"

#include <QImage>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGridLayout;
class QLabel;

class TForm_DesignTiaoMa : public TForm_DialogTemplate {
  Q_OBJECT
public:
  // Edits `labelTemplate`, to be saved to `path`.
  TForm_DesignTiaoMa(const QString &path, const LabelTemplate &labelTemplate, QWidget *parent = nullptr);

  // The template as the fields now describe it.
  LabelTemplate labelTemplate() const;
  // The sample label as the preview shows it, with the boxes outlined.
  QImage previewImage() const { return preview_; }

  // Writes the template; true when it was written.
  bool save();

  // The label shown in the preview.
  static LabelRow sampleLabel();

private:
  struct ItemFields {
    QDoubleSpinBox *x = nullptr;
    QDoubleSpinBox *y = nullptr;
    QDoubleSpinBox *width = nullptr;
    QDoubleSpinBox *height = nullptr;
    QFontComboBox *font = nullptr;
    QDoubleSpinBox *size = nullptr;
    QCheckBox *bold = nullptr;
  };

  QDoubleSpinBox *lengthField(const QString &name, double value, double min);
  ItemFields addItemRow(QGridLayout *grid, int row, const QString &name, const QString &caption,
                        const LabelItem &item);
  LabelItem itemOf(const ItemFields &fields) const;
  void refreshPreview();

  QString path_;
  QDoubleSpinBox *labelWidth_ = nullptr;
  QDoubleSpinBox *labelHeight_ = nullptr;
  ItemFields top_, bottom_, code_;
  QComboBox *codeStyle_ = nullptr;
  QLabel *previewLabel_ = nullptr;
  QImage preview_;
};

// Opens the designer modally on the template of number labels (true) or
// barcode labels; a missing template starts from the default layout. An
// error that ends it is shown (ShowCommandError) and the program goes on.
void DesignTiaoMa(bool numberLabels, QWidget *parent = nullptr);
