/*
 * Keeps the status text, its recount and the panel's setter in one function-local static shared by
 * every caller. Texts are always kept, and shown only while a setter is installed.
 */
#include "ui/common/MainStatus.h"

#include <QDebug>

#include <exception>

namespace {

struct Panel {
  QString text;
  std::function<QString()> recount;
  std::function<void(const QString &)> show;
};

Panel &panel() {
  static Panel p;
  return p;
}

} // namespace

void SetMainStatusText(const QString &text, std::function<QString()> recount) {
  panel().text = text;
  panel().recount = std::move(recount);
  // A text set before a panel is installed is kept, and shown only by the next set or recount;
  // installing does not show it.
  if (panel().show)
    panel().show(text);
}

QString MainStatusText() { return panel().text; }

void RecountMainStatusText() {
  if (!panel().recount)
    return;
  QString text;
  try {
    text = panel().recount();
  } catch (const std::exception &e) {
    // The figures are a convenience: the panel keeps the ones it shows.
    qWarning() << "status bar: counting again:" << e.what();
    return;
  }
  // An empty recount result keeps the old text in both the store and the panel.
  if (text.isEmpty())
    return;
  panel().text = text;
  if (panel().show)
    panel().show(text);
}

void InstallMainStatusPanel(std::function<void(const QString &)> show) { panel().show = std::move(show); }
