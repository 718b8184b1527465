/*
 * Turns a laid-out document into a table for the exports that are tables. columnEdges gathers the
 * left and right edges of every exported item with a width, across all pages. It sorts them and
 * merges near ones into shared column boundaries. BuildReportGrid groups each page's items into
 * rows by their tops. buildRow snaps each item's edges to the nearest boundary to find its column
 * and span. Each cell keeps a pointer to its item for styling.
 */
#include "reports/ReportGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Edges and tops closer than this are taken as one: templates place columns
// by hand, and a tenth of a millimetre should not make a column of its own.
constexpr double kTolerance = 0.5;

bool exported(const ReportItem &item) { return item.kind != ReportItem::Kind::Line; }

QList<double> columnEdges(const ReportDocument &document) {
  QList<double> edges;
  for (const ReportPage &page : document.pages)
    for (const ReportItem &item : page.items)
      if (exported(item) && item.rect.width() > 0)
        edges << item.rect.left() << item.rect.right();
  // A merge compares each edge with the last edge kept, not the previous raw one. Edges 10, 10.3
  // and 10.6 give 10 and 10.6: 10.3 is within 0.5 of 10, while 10.6 is 0.6 away.
  std::sort(edges.begin(), edges.end());
  QList<double> merged;
  for (double edge : edges)
    if (merged.isEmpty() || edge - merged.last() > kTolerance)
      merged.append(edge);
  return merged;
}

// lower_bound finds the first edge at or after x. The edge before wins only when strictly nearer,
// so a tie goes to the later edge. With edges 0, 20 and 50, an x of 30 finds index 2, then steps
// back to 1 because 10 < 20. An x past every edge takes the last one. An empty list gives 0.
int nearestEdge(const QList<double> &edges, double x) {
  const auto after = std::lower_bound(edges.begin(), edges.end(), x);
  int index = int(after - edges.begin());
  if (index == edges.size() || (index > 0 && x - edges[index - 1] < edges[index] - x))
    --index;
  return std::max(index, 0);
}

ReportGridRow buildRow(const QList<const ReportItem *> &items, const QList<double> &edges) {
  ReportGridRow row;
  QList<const ReportItem *> sorted = items;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ReportItem *a, const ReportItem *b) { return a->rect.left() < b->rect.left(); });
  // nextFree is the first column not yet taken. An item whose first column falls before it
  // overlaps a placed cell, so it gets no cell of its own.
  int nextFree = 0;
  for (const ReportItem *item : sorted) {
    // The row is as tall as its tallest item, including items merged into an earlier cell.
    row.height = std::max(row.height, item->rect.height());
    const int first = nearestEdge(edges, item->rect.left());
    const int last = nearestEdge(edges, item->rect.right());
    if (first < nextFree) {
      // Overlapping texts share the cell before rather than covering it.
      if (!row.cells.isEmpty() && !item->text.isEmpty()) {
        ReportGridCell &previous = row.cells.last();
        // The text joins the previous cell after a space. The cell's value is cleared, since the
        // cell no longer shows one value alone.
        previous.text += (previous.text.isEmpty() ? "" : " ") + item->text;
        previous.value = WorkbookCell();
      }
      continue;
    }
    ReportGridCell cell;
    cell.column = first;
    // Both edges of a narrow item may snap to one boundary, and it still takes one column.
    cell.span = std::max(1, last - first);
    cell.text = item->text;
    cell.value = item->value;
    cell.style = item;
    nextFree = first + cell.span;
    row.cells.append(cell);
  }
  return row;
}

} // namespace

ReportGrid BuildReportGrid(const ReportDocument &document) {
  ReportGrid grid;
  const QList<double> edges = columnEdges(document);
  // n boundaries give n - 1 column widths. The first boundary is where the table starts on the
  // paper.
  if (!edges.isEmpty())
    grid.left = edges.first();
  for (int i = 1; i < edges.size(); ++i)
    grid.columnWidths.append(edges[i] - edges[i - 1]);

  for (const ReportPage &page : document.pages) {
    QList<const ReportItem *> items;
    // This is the same filter as columnEdges, so every item's edges have boundaries to snap to.
    for (const ReportItem &item : page.items)
      if (exported(item) && item.rect.width() > 0)
        items.append(&item);
    std::stable_sort(items.begin(), items.end(),
                     [](const ReportItem *a, const ReportItem *b) { return a->rect.top() < b->rect.top(); });

    ReportGridPage gridPage;
    QList<const ReportItem *> line;
    for (const ReportItem *item : items) {
      // A row ends when an item's top lies more than kTolerance below the row's first item, not
      // its last. Tops 10, 10.4 and 10.8 make two rows, because 10.8 - 10 is 0.8.
      if (!line.isEmpty() && item->rect.top() - line.first()->rect.top() > kTolerance) {
        gridPage.rows.append(buildRow(line, edges));
        line.clear();
      }
      line.append(item);
    }
    if (!line.isEmpty())
      gridPage.rows.append(buildRow(line, edges));
    grid.pages.append(gridPage);
  }
  return grid;
}
