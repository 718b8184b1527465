#pragma once
// Whether a panel has been on screen since it was built. A panel on a page
// that was never opened, or in a window closed before it showed, still has
// the size it was built with (a hidden page is never laid out); a window
// that keeps its panels' sizes for the next opening stores only sizes of
// panels that were laid out, so a meaningless size never replaces the
// operator's.

#include <QObject>

class QWidget;

class LaidOutWatch : public QObject {
public:
  // Watches the panel; the watch is the panel's child and ends with it.
  explicit LaidOutWatch(QWidget *panel);

  bool laidOut() const { return laidOut_; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  bool laidOut_ = false;
};
