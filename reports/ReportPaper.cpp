/*
 * Maps template paper names to portrait sizes in millimetres, and sizes back to names. A name
 * lookup is exact and case-sensitive. A size lookup accepts either orientation and a difference
 * under 0.05 mm per side, so 297.02 by 209.98 still gives A4. The first match in list order wins.
 */
#include "reports/ReportPaper.h"

#include <QList>
#include <QPair>

#include <cmath>

namespace {

const QList<QPair<QString, QSizeF>> &papers() {
  static const QList<QPair<QString, QSizeF>> list{
      {QStringLiteral("A3"), QSizeF(297, 420)},         {QStringLiteral("A4"), QSizeF(210, 297)},
      {QStringLiteral("A5"), QSizeF(148, 210)},         {QStringLiteral("B5"), QSizeF(176, 250)},
      {QStringLiteral("Letter"), QSizeF(215.9, 279.4)},
  };
  return list;
}

bool same(const QSizeF &a, const QSizeF &b) {
  return std::abs(a.width() - b.width()) < 0.05 && std::abs(a.height() - b.height()) < 0.05;
}

} // namespace

std::optional<QSizeF> ReportPaperSize(const QString &name) {
  for (const auto &paper : papers())
    if (paper.first == name)
      return paper.second;
  return std::nullopt;
}

QString ReportPaperName(const QSizeF &size) {
  for (const auto &paper : papers())
    if (same(paper.second, size) || same(paper.second, size.transposed()))
      return paper.first;
  return QString();
}
