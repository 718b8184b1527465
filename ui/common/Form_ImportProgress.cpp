#include "ui/common/Form_ImportProgress.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString rowsText(int done, int total) {
  return QStringLiteral("正在导入第 %1 / %2 行…").arg(done).arg(total);
}

} // namespace

TForm_ImportProgress::TForm_ImportProgress(const QString &caption, const QString &waitingText,
                                           QWidget *parent)
    : TForm_DialogTemplate(parent), text_(new QLabel(waitingText, this)), bar_(new QProgressBar(this)),
      cancelButton_(new QPushButton(QStringLiteral("取消"), this)) {
  setObjectName(QStringLiteral("Form_ImportProgress"));
  setWindowTitle(caption);

  // Room for the longest text a large workbook gives, so the text never
  // jumps or is cut off as the numbers grow.
  const QFontMetrics metrics(text_->font());
  text_->setMinimumWidth(std::max(
      {metrics.horizontalAdvance(rowsText(9999999, 9999999)), metrics.horizontalAdvance(waitingText), 320}));
  bar_->setRange(0, 0); // moving until the work tells how far it is
  bar_->setTextVisible(false);
  cancelButton_->setObjectName(QStringLiteral("BitBtn_Cancel"));
  cancelButton_->setAutoDefault(false);
  setCancelButton(cancelButton_);
  connect(cancelButton_, &QPushButton::clicked, this, &TForm_ImportProgress::requestCancel);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancelButton_);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->setSpacing(10);
  layout->addWidget(text_);
  layout->addWidget(bar_);
  layout->addLayout(buttons);
  setFixedSize(sizeHint());
}

void TForm_ImportProgress::showProgress(int done, int total) {
  const int end = std::max(done, total);
  bar_->setRange(0, std::max(end, 1));
  bar_->setValue(std::max(done, 0));
  // Once stopping, the window keeps saying so while the last rows go back.
  if (!cancelRequested())
    text_->setText(rowsText(done, end));
}

void TForm_ImportProgress::workEnded() {
  ended_ = true;
  done(Accepted);
}

void TForm_ImportProgress::reject() {
  if (ended_)
    QDialog::reject();
  else
    requestCancel();
}

void TForm_ImportProgress::requestCancel() {
  if (ended_ || cancelRequested())
    return;
  cancel_ = true;
  cancelButton_->setEnabled(false);
  text_->setText(QStringLiteral("正在取消导入，请稍候…"));
}
