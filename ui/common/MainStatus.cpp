#include "ui/common/MainStatus.h"

namespace {

struct Panel {
  QString text;
  std::function<void(const QString &)> show;
};

Panel &panel() {
  static Panel p;
  return p;
}

} // namespace

void SetMainStatusText(const QString &text) {
  panel().text = text;
  if (panel().show)
    panel().show(text);
}

QString MainStatusText() { return panel().text; }

void InstallMainStatusPanel(std::function<void(const QString &)> show) { panel().show = std::move(show); }
