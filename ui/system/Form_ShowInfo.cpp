/*
 * Runs the progress window. A timer started in the constructor moves the bar one step every
 * TickMs. ShowInfoText sets the caption, brings the window forward and can wait. ShowStepText
 * shows or hides the line under the caption and recentres the window when its size changes. The
 * wait goes through a replaceable function, so tests run through the texts at once.
 */
#include "ui/system/Form_ShowInfo.h"

#include "common/Util.h"
#include "ui/common/Form_DialogTemplate.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// An empty function means ShowInfoText falls back to Delay.
std::function<void(int)> &delayOverride() {
  static std::function<void(int)> delay;
  return delay;
}

constexpr int kWidth = 520;
constexpr int kCaptionHeight = 90;
constexpr int kBarHeight = 18;

} // namespace

TForm_ShowInfo::TForm_ShowInfo(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      panel_(new QLabel(this)), step_(new QLabel(this)), bar_(new QProgressBar(this)) {
  // Closing frees the window, and the QPointer Form_ShowInfo then turns null.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("升级"));

  // The colour of tool tips, as the desktop gives it.
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
  setPalette(colours);
  setAutoFillBackground(true);

  QFont font = FormFont();
  font.setPixelSize(CaptionPixelSize);
  font.setBold(true);
  panel_->setFont(font);
  panel_->setAlignment(Qt::AlignCenter);
  panel_->setWordWrap(true);
  // The fixed height keeps the window the same size when a long caption wraps.
  panel_->setFixedHeight(kCaptionHeight);

  step_->setFont(FormFont());
  step_->setAlignment(Qt::AlignCenter);
  step_->hide();

  bar_->setRange(0, 100);
  bar_->setTextVisible(false);
  bar_->setFixedHeight(kBarHeight);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(panel_);
  layout->addWidget(step_);
  layout->addWidget(bar_);
  setFixedWidth(kWidth);
  adjustSize();

  connect(&ticker_, &QTimer::timeout, this, &TForm_ShowInfo::advance);
  ticker_.start(TickMs);
}

void TForm_ShowInfo::advance() {
  const int next = bar_->value() + 1;
  // With the range 0 to 100, the tick after 100 returns to 0. At 10 ms a tick, one sweep takes 101
  // ticks, about one second.
  bar_->setValue(next > bar_->maximum() ? bar_->minimum() : next);
}

void TForm_ShowInfo::ShowStepText(const QString &text) {
  step_->setText(text);
  // Visibility changes only when the text switches between empty and non-empty: a hidden line with
  // "" does nothing more, while a hidden line with a text is shown and the window is resized.
  if (step_->isHidden() == text.isEmpty())
    return;
  step_->setVisible(!text.isEmpty());
  adjustSize();
  if (isVisible())
    centre();
}

void TForm_ShowInfo::centre() {
  // Without a primary screen the window stays where it is.
  if (QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TForm_ShowInfo::ShowInfoText(const QString &text, int ms) {
  panel_->setText(text);
  // Centred only when first shown; later texts keep its place.
  if (!isVisible()) {
    centre();
    show();
  }
  raise();
  activateWindow();
  if (ms > 0) {
    if (delayOverride())
      delayOverride()(ms);
    else
      Delay(ms);
  }
}

void SetShowInfoDelayForTesting(std::function<void(int ms)> delay) { delayOverride() = std::move(delay); }
