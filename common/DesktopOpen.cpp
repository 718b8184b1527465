#include "common/DesktopOpen.h"

#include "data/Prompts.h"

#include <QDesktopServices>

namespace {

std::function<bool(const QUrl &)> &opener() {
  static std::function<bool(const QUrl &)> replacement;
  return replacement;
}

} // namespace

bool OpenThroughDesktop(const QUrl &url, const QString &failureText) {
  const bool opened = opener() ? opener()(url) : QDesktopServices::openUrl(url);
  if (!opened)
    ShowTiShiIcon(failureText + QLatin1Char('\n') + url.toDisplayString(QUrl::PreferLocalFile),
                  TiShi_IconError);
  return opened;
}

void SetDesktopOpenerForTesting(std::function<bool(const QUrl &)> replacement) {
  opener() = std::move(replacement);
}
