#pragma once
// The print preview of a label job: the labels as they will come out, with
// buttons to print them (through the print dialog) and to set up the page.

#include "reports/LabelTemplate.h"
#include "reports/Labels.h"
#include "ui/common/Form_DialogTemplate.h"

#include <QList>

class QPrinter;
class QPrintPreviewWidget;

class LabelPreviewDialog : public TForm_DialogTemplate {
  Q_OBJECT
public:
  LabelPreviewDialog(QPrinter &printer, const LabelTemplate &labelTemplate, const QList<LabelRow> &labels,
                     QWidget *parent = nullptr);

  // True once the labels went to the printer without an error.
  bool printed() const { return printed_; }

private:
  void print();
  void pageSetup();

  QPrinter &printer_;
  LabelTemplate template_;
  QList<LabelRow> labels_;
  QPrintPreviewWidget *preview_ = nullptr;
  bool printed_ = false;
};

// The program's way of printing labels: the preview on the label printer,
// owned by the window the operator works in; true when they were printed.
bool PreviewLabels(const LabelTemplate &labelTemplate, const QList<LabelRow> &labels);

// Makes the preview the program's way of printing labels (start-up does this).
void InstallLabelPreview();
