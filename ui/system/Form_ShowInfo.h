#pragma once
// The progress window of long work (the schema upgrade, the tables an
// opening fills): a borderless window on top of everything, centred on the
// screen, with a large caption, a line saying what is being made and a bar
// that keeps moving while the work runs (the opening's work on a thread of
// its own, so the window repaints throughout). It frees itself when closed.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;

class TForm_ShowInfo : public QWidget {
  Q_OBJECT
public:
  static constexpr int CaptionPixelSize = 27;
  static constexpr int TickMs = 10;

  explicit TForm_ShowInfo(QWidget *parent = nullptr);

  // Puts the text on the caption, shows the window in front and, for ms > 0,
  // waits that long while events (and the bar) go on.
  void ShowInfoText(const QString &text, int ms);

  // Says under the caption what is being made; an empty text hides the line.
  void ShowStepText(const QString &text);

  QLabel *captionPanel() const { return panel_; }
  QLabel *stepPanel() const { return step_; }
  QProgressBar *progressBar() const { return bar_; }

  // One tick of the bar: one step on, back to 0 after the end.
  void advance();

private:
  void centre();

  QLabel *panel_;
  QLabel *step_;
  QProgressBar *bar_;
  QTimer ticker_;
};

// The progress window while it exists.
inline QPointer<TForm_ShowInfo> Form_ShowInfo;

// Replaces the wait of ShowInfoText (nullptr restores Delay), so a test runs
// through the texts without waiting for them.
void SetShowInfoDelayForTesting(std::function<void(int ms)> delay);
