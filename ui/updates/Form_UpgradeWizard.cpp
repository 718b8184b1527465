/*
 * Builds the non-modal download window and updates it as the upgrader reports. showFile resets the
 * figures for each file, showProgress fills in size, percentages, rate and time left, and
 * showCompleted switches to the finished state. Cancel, Esc (through reject) and the close button
 * all end in closeEvent. closeEvent emits one of two signals, once, chosen by whether the download
 * completed; closeQuietly closes without either.
 */
#include "ui/updates/Form_UpgradeWizard.h"

#include "ui/updates/Form_UpgradeMessage.h"
#include "updates/AutoUpgrader.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shown for a negative size or time, and as the file size until the first progress report.
const QString kUnknown = QStringLiteral("未知");

// Bars run from 0 to 100, so every value set on them is a percentage.
QProgressBar *percentBar(const char *name, QWidget *parent) {
  auto *bar = new QProgressBar(parent);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setRange(0, 100);
  bar->setValue(0);
  return bar;
}

} // namespace

TForm_UpgradeWizard::TForm_UpgradeWizard()
    : Label_Position(new QLabel(QStringLiteral("正在连接服务器…"), this)), Label_Url(new QLabel(this)),
      Label_Size(new QLabel(this)), ProgressBar_File(percentBar("ProgressBar_File", this)),
      ProgressBar_All(percentBar("ProgressBar_All", this)), Label_Rate(new QLabel(this)),
      Label_TimeLeft(new QLabel(this)), Button_Cancel(new QPushButton(QStringLiteral("取消"), this)) {
  setObjectName(QStringLiteral("Form_UpgradeWizard"));
  setWindowTitle(kUpgradeCaption);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setMinimumWidth(480);

  Label_Position->setObjectName(QStringLiteral("Label_Position"));
  Label_Url->setObjectName(QStringLiteral("Label_Url"));
  Label_Url->setWordWrap(true);
  Label_Url->setTextFormat(Qt::PlainText);
  Label_Size->setObjectName(QStringLiteral("Label_Size"));
  Label_Rate->setObjectName(QStringLiteral("Label_Rate"));
  Label_TimeLeft->setObjectName(QStringLiteral("Label_TimeLeft"));
  Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
  Button_Cancel->setAutoDefault(false);
  setCancelButton(Button_Cancel);
  // The button calls close rather than reject, so it takes the same closeEvent path as the other
  // ways of closing.
  connect(Button_Cancel, &QPushButton::clicked, this, &QWidget::close);

  auto *bars = new QGridLayout;
  bars->addWidget(new QLabel(QStringLiteral("当前文件："), this), 0, 0);
  bars->addWidget(ProgressBar_File, 0, 1);
  bars->addWidget(new QLabel(QStringLiteral("全部文件："), this), 1, 0);
  bars->addWidget(ProgressBar_All, 1, 1);
  auto *figures = new QHBoxLayout;
  figures->addWidget(Label_Size);
  figures->addWidget(Label_Rate);
  figures->addWidget(Label_TimeLeft);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button_Cancel);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->setSpacing(10);
  layout->addWidget(Label_Position);
  layout->addWidget(Label_Url);
  layout->addLayout(bars);
  layout->addLayout(figures);
  layout->addLayout(buttons);
}

// Binary units with one decimal: 1536 gives "1.5 KB", 1572864 gives "1.5 MB"; below 1024 the whole
// byte count is shown.
QString TForm_UpgradeWizard::sizeText(qint64 bytes) {
  if (bytes < 0)
    return kUnknown;
  if (bytes < 1024)
    return QStringLiteral("%1 字节").arg(bytes);
  if (bytes < 1024 * 1024)
    return QStringLiteral("%1 KB").arg(bytes / 1024.0, 0, 'f', 1);
  return QStringLiteral("%1 MB").arg(bytes / (1024.0 * 1024.0), 0, 'f', 1);
}

// 80 gives "1 分 20 秒"; 3725 gives "1 小时 2 分", since from an hour on the seconds are dropped (3725
// % 3600 = 125, 125 / 60 = 2).
QString TForm_UpgradeWizard::timeText(int seconds) {
  if (seconds < 0)
    return kUnknown;
  if (seconds < 60)
    return QStringLiteral("%1 秒").arg(seconds);
  if (seconds < 3600)
    return QStringLiteral("%1 分 %2 秒").arg(seconds / 60).arg(seconds % 60);
  return QStringLiteral("%1 小时 %2 分").arg(seconds / 3600).arg(seconds % 3600 / 60);
}

void TForm_UpgradeWizard::showFile(const QString &url, int number, int count) {
  Label_Position->setText(QStringLiteral("正在下载第 %1 个文件，共 %2 个").arg(number).arg(count));
  Label_Url->setText(url);
  Label_Size->setText(QStringLiteral("文件大小：") + kUnknown);
  Label_Rate->clear();
  Label_TimeLeft->clear();
  ProgressBar_File->setValue(0);
  // Counts only the files already finished: file 3 of 4 gives (3 - 1) * 100 / 4 = 50; a count of
  // zero gives 0.
  ProgressBar_All->setValue(count > 0 ? (number - 1) * 100 / count : 0);
}

void TForm_UpgradeWizard::showProgress(const UpgradeProgress &progress) {
  Label_Size->setText(QStringLiteral("文件大小：") + sizeText(progress.fileSize));
  ProgressBar_File->setValue(progress.filePercent);
  ProgressBar_All->setValue(progress.allPercent);
  // The rate is converted to qint64 for sizeText, so a negative rate reads "未知".
  Label_Rate->setText(QStringLiteral("下载速度：%1/秒").arg(sizeText(qint64(progress.bytesPerSecond))));
  Label_TimeLeft->setText(QStringLiteral("剩余时间：") + timeText(progress.secondsLeft));
}

// completed_ is set first so that any later close emits closedWhenDone; the window is shown and
// raised even if it was hidden.
void TForm_UpgradeWizard::showCompleted() {
  completed_ = true;
  Label_Position->setText(QStringLiteral("更新文件已全部下载完成"));
  Label_Url->setText(QStringLiteral("点击“完成”后程序将关闭，安装更新后自动重新启动。"));
  ProgressBar_File->setValue(100);
  ProgressBar_All->setValue(100);
  Label_TimeLeft->clear();
  Button_Cancel->setText(QStringLiteral("完成"));
  show();
  raise();
  activateWindow();
}

// quiet_ is set before close so closeEvent emits neither signal.
void TForm_UpgradeWizard::closeQuietly() {
  quiet_ = true;
  close();
}

// Esc and any other reject go through close, and so through closeEvent, instead of the dialog's
// own reject.
void TForm_UpgradeWizard::reject() { close(); }

// The close is always accepted; told_ keeps the signal to at most one per window.
void TForm_UpgradeWizard::closeEvent(QCloseEvent *event) {
  event->accept();
  if (quiet_ || told_)
    return;
  told_ = true;
  if (completed_)
    emit closedWhenDone();
  else
    emit cancelRequested();
}
