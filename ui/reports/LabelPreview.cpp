#include "ui/reports/LabelPreview.h"

#include "data/Prompts.h"
#include "reports/LabelPrinter.h"
#include "ui/common/WidgetPrompts.h"

#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

LabelPreviewDialog::LabelPreviewDialog(QPrinter &printer, const LabelTemplate &labelTemplate,
                                       const QList<LabelRow> &labels, QWidget *parent)
    : TForm_DialogTemplate(parent), printer_(printer), template_(labelTemplate), labels_(labels) {
  setWindowTitle(QStringLiteral("打印预览"));
  resize(640, 480);

  preview_ = new QPrintPreviewWidget(&printer_, this);
  connect(preview_, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter *printer) { PrintLabels(*printer, template_, labels_); });

  auto *printButton = new QPushButton(QStringLiteral("打印"), this);
  auto *setupButton = new QPushButton(QStringLiteral("页面设置"), this);
  auto *closeButton = new QPushButton(QStringLiteral("关闭"), this);
  connect(printButton, &QPushButton::clicked, this, &LabelPreviewDialog::print);
  connect(setupButton, &QPushButton::clicked, this, &LabelPreviewDialog::pageSetup);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
  setCancelButton(closeButton);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(printButton);
  buttons->addWidget(setupButton);
  buttons->addStretch();
  buttons->addWidget(closeButton);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(preview_, 1);
}

void LabelPreviewDialog::print() {
  // The print dialog picks the printer, the copies or the file; the page
  // stays the one the preview shows, the label's paper (or what 页面设置
  // chose). Qt's dialog puts a default paper of its own on a PDF file,
  // Letter in most locales, and the label would sit small in its corner.
  const QPageLayout page = printer_.pageLayout();
  QPrintDialog dialog(&printer_, this);
  KeepAboveOpener(dialog);
  if (dialog.exec() != QDialog::Accepted)
    return;
  printer_.setPageLayout(page);
  if (!PrintLabels(printer_, template_, labels_)) {
    // The dialog stays open, so the operator can pick another printer.
    ShowTiShiIcon(QStringLiteral("打印失败！"), TiShi_IconError);
    return;
  }
  printed_ = true;
  accept();
}

void LabelPreviewDialog::pageSetup() {
  QPageSetupDialog dialog(&printer_, this);
  KeepAboveOpener(dialog);
  if (dialog.exec() == QDialog::Accepted)
    preview_->updatePreview();
}

bool PreviewLabels(const LabelTemplate &labelTemplate, const QList<LabelRow> &labels) {
  QPrinter printer(QPrinter::HighResolution);
  SetUpLabelPrinter(printer, labelTemplate);
  LabelPreviewDialog preview(printer, labelTemplate, labels, PromptOwner());
  preview.exec();
  return preview.printed();
}

void InstallLabelPreview() { SetLabelOutput(PreviewLabels); }
