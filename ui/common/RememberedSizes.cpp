/*
 * Keeps window and splitter-panel sizes in the settings. Each registered size gets a LaidOutWatch
 * on its widget. A Show filter on the window triggers a one-time restore, and store writes the
 * current extents back. Restore reads every value first, resizes the window for the entries
 * without apply, and then hands the panel values to their apply callbacks.
 */
#include "ui/common/RememberedSizes.h"

#include "data/MyDataModule.h"
#include "data/Settings.h"
#include "ui/common/LaidOutWatch.h"

#include <QDebug>
#include <QEvent>
#include <QWidget>

#include <exception>
#include <utility>

namespace {

int readSize(Db &db, const QString &key, int defaultValue) {
  // A failed read logs a warning and falls back to the default, so a broken setting never stops
  // the window from opening.
  try {
    return ReadConfigInt(db, key, defaultValue);
  } catch (const std::exception &e) {
    qWarning() << "reading" << key << e.what();
    return defaultValue;
  }
}

int extentOf(const QWidget *widget, Qt::Orientation extent) {
  return extent == Qt::Vertical ? widget->height() : widget->width();
}

} // namespace

RememberedSizes::RememberedSizes(QWidget *window) : QObject(window), window_(window) {
  window->installEventFilter(this);
}

void RememberedSizes::windowSize(const QString &widthKey, int defaultWidth, const QString &heightKey,
                                 int defaultHeight) {
  add({widthKey, defaultWidth, window_, Qt::Horizontal, nullptr, {}});
  add({heightKey, defaultHeight, window_, Qt::Vertical, nullptr, {}});
}

void RememberedSizes::panel(const QString &key, int defaultValue, QWidget *panel, Qt::Orientation extent,
                            std::function<void(int)> apply) {
  add({key, defaultValue, panel, extent, nullptr, std::move(apply)});
}

void RememberedSizes::add(Size size) {
  size.laidOut = new LaidOutWatch(size.widget);
  sizes_.append(std::move(size));
}

void RememberedSizes::restore() {
  if (restored_)
    return;
  restored_ = true;
  // After restored_ is set, the Show filter has nothing left to do and is removed.
  window_->removeEventFilter(this);
  QList<int> values;
  if (MyDataModule) {
    for (const Size &size : sizes_)
      values.append(readSize(MyDataModule->db(), size.key, size.defaultValue));
  } else {
    for (const Size &size : sizes_)
      values.append(size.defaultValue);
  }
  // The window first: a splitter shares out the height the window has.
  QSize windowSize = window_->size();
  bool resize = false;
  for (qsizetype i = 0; i < sizes_.size(); ++i) {
    if (sizes_[i].apply)
      continue;
    resize = true;
    (sizes_[i].extent == Qt::Vertical ? windowSize.rheight() : windowSize.rwidth()) = values[i];
  }
  if (resize)
    window_->resize(windowSize);
  for (qsizetype i = 0; i < sizes_.size(); ++i)
    if (sizes_[i].apply)
      sizes_[i].apply(values[i]);
}

void RememberedSizes::store() const {
  if (!MyDataModule)
    return;
  for (const Size &size : sizes_) {
    // A skipped entry keeps whatever value is already stored, because nothing is written for it.
    if (!size.laidOut->laidOut())
      continue;
    try {
      SetConfigInt(MyDataModule->db(), size.key, extentOf(size.widget, size.extent));
    } catch (const std::exception &e) {
      // Write failures are only logged, so one bad key does not stop the remaining sizes from
      // being stored.
      qWarning() << "storing" << size.key << e.what();
    }
  }
}

bool RememberedSizes::eventFilter(QObject *watched, QEvent *event) {
  if (watched == window_ && event->type() == QEvent::Show)
    restore();
  // The event is never consumed, so the window still receives its Show.
  return QObject::eventFilter(watched, event);
}
