/*
 * Collects the text items of each page in reading order and lists their texts page after page.
 * Lines and barcodes are left out.
 */
#include "reports/ReportDocument.h"

#include <algorithm>

QStringList ReportDocument::texts() const {
  QStringList all;
  for (const ReportPage &page : pages) {
    QList<const ReportItem *> items;
    for (const ReportItem &item : page.items)
      if (item.kind == ReportItem::Kind::Text)
        items.append(&item);
    // The sort is stable, so items at the same top and left keep their order in the page.
    std::stable_sort(items.begin(), items.end(), [](const ReportItem *a, const ReportItem *b) {
      if (a->rect.top() != b->rect.top())
        return a->rect.top() < b->rect.top();
      return a->rect.left() < b->rect.left();
    });
    for (const ReportItem *item : items)
      all.append(item->text);
  }
  return all;
}
