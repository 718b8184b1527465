#pragma once
// Sizes a window keeps for its next opening, each in the settings under the
// key the window has always used for it: the window's own width and height,
// and the height or width of a panel in a splitter.
//
//   sizes_ = new RememberedSizes(this);
//   sizes_->windowSize("Form_X_Width", 800, "Form_X_Height", 600);
//   sizes_->panel("Panel_Y_Height", 160, Panel_Y, Qt::Vertical,
//                 [this](int height) { Splitter->setSizes({height, height}); });
//   ...and in the window's closing path: sizes_->store();
//
// The sizes are read when the window is first shown (or earlier, where a
// dialog must have its size before it is placed: call restore()), the
// window's own size first. A size is stored only if its widget was laid
// out: a panel on a page never opened, or a window closed before it showed,
// still has the size it was built with, and that is not the operator's.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class LaidOutWatch;
class QWidget;

class RememberedSizes : public QObject {
public:
  // The helper is the window's child and restores when it is first shown.
  explicit RememberedSizes(QWidget *window);

  void windowSize(const QString &widthKey, int defaultWidth, const QString &heightKey, int defaultHeight);
  // The panel's height (Qt::Vertical) or width (Qt::Horizontal); apply gives
  // the remembered value to the splitter that holds the panel.
  void panel(const QString &key, int defaultValue, QWidget *panel, Qt::Orientation extent,
             std::function<void(int)> apply);

  // Reads every size and applies it; only the first call does anything. A
  // missing key reads as its default and stays missing: opening a window
  // writes nothing until the operator changes a size. Without a data module the
  // defaults apply; a stored value that is not a number reads as its default.
  void restore();
  // Stores the sizes of the widgets that were laid out. Never throws: the
  // sizes are a convenience, and closing a window must not fail on them.
  void store() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  struct Size {
    QString key;
    int defaultValue;
    QWidget *widget;
    Qt::Orientation extent;
    LaidOutWatch *laidOut;
    std::function<void(int)> apply; // empty for the window's own size
  };
  void add(Size size);

  QWidget *window_;
  QList<Size> sizes_;
  bool restored_ = false;
};
