/*
 * Lays a report template out onto pages of placed items. Layout moves a vertical cursor down the
 * page in a fixed order. The title comes on the first page, and the page header and repeated list
 * headers on every page. Then come each data section's master rows with their linked detail rows,
 * and last the summary. A new page starts when a band would run into the page footer. Text parts
 * resolve against each data set's current row and against the rows in scope for sums, counts and
 * line numbers.
 */
#include "reports/ReportRenderer.h"

#include "data/Clock.h"
#include "data/DateText.h"
#include "reports/ReportText.h"

#include <QSet>

namespace {

// Stands in for the page count until the last page is known.
const QString kTotalPagesMark = QStringLiteral("\uE000TotalPages\uE000");
// A band that overshoots the body by less than a thousandth of a millimetre still fits, so
// rounding in summed heights does not move it to the next page.
constexpr double kEpsilon = 0.001;

// What references resolve against while one band is placed.
struct Scope {
  // Sums and counts use these rows. A data set missing here counts all its rows.
  QHash<QString, QList<int>> runs; // data set (lower case) -> rows in scope
  int line = 0;                    // [Line#]; 0 outside a row band
};

class Layout {
public:
  Layout(const ReportTemplate &report, const ReportData &data, const QHash<QString, QString> &texts,
         const QSizeF &pageSize)
      : report_(report), data_(data) {
    // Keys are lowercased so object names match regardless of case. Keys that differ only by case
    // collapse into one.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
      texts_.insert(it.key().toLower(), it.value());
    doc_.name = report.name;
    // An empty page size falls back to the template's paper.
    doc_.pageSize = pageSize.isEmpty() ? report.page.size : pageSize;
    doc_.fontFamily = report.page.fontFamily;
  }

  ReportDocument run() {
    startPage();
    for (const ReportDataSection &section : report_.sections)
      placeSection(section);
    if (report_.summary)
      place(*report_.summary, Scope());
    finishPage();

    // The count is filled in only after layout, because headers and footers of earlier pages are
    // emitted before the last page exists. With three pages, "1 of" followed by the mark becomes
    // "1 of 3".
    const QString total = QString::number(doc_.pages.size());
    for (ReportPage &page : doc_.pages)
      for (ReportItem &item : page.items)
        item.text.replace(kTotalPagesMark, total);
    return doc_;
  }

private:
  struct ActiveHeader {
    const ReportBand *band;
    Scope scope;
  };

  double bodyBottom() const {
    const double footer = report_.pageFooter ? report_.pageFooter->height : 0;
    // A297 mm page with a 10 mm bottom margin and a 15 mm footer gives a body that ends at 272.
    return doc_.pageSize.height() - report_.page.margins.bottom() - footer;
  }

  void startPage() {
    doc_.pages.append(ReportPage());
    y_ = report_.page.margins.top();
    // The title comes first, and only on the first page.
    if (doc_.pages.size() == 1 && report_.title)
      emitBand(*report_.title, Scope());
    if (report_.pageHeader)
      emitBand(*report_.pageHeader, Scope());
    // Repeated list headers return at the top of each continuation page, with the scope they were
    // first placed with.
    for (const ActiveHeader &header : headers_)
      emitBand(*header.band, header.scope);
    // Headers are emitted directly rather than placed, so a page holding only headers does not
    // count as holding body.
    bodyOnPage_ = false;
  }

  void finishPage() {
    if (!report_.pageFooter)
      return;
    // The footer is pinned to the bottom of the page, wherever the cursor stopped.
    y_ = doc_.pageSize.height() - report_.page.margins.bottom() - report_.pageFooter->height;
    emitBand(*report_.pageFooter, Scope());
  }

  // Starts a new page unless the next bands fit on this one, or the page
  // holds nothing of the body yet (they would fit nowhere).
  void keepRoom(double height) {
    // With the cursor at 260 and a body ending at 272, a 15 mm band breaks the page, while a 12 mm
    // band fits.
    if (bodyOnPage_ && y_ + height > bodyBottom() + kEpsilon) {
      finishPage();
      startPage();
    }
  }

  // A band is never split.
  void place(const ReportBand &band, const Scope &scope) {
    keepRoom(band.height);
    emitBand(band, scope);
    bodyOnPage_ = true;
  }

  // A header stays on the page of the first row under it.
  void placeHeader(const ReportDataBand &list, const Scope &scope, bool rowFollows) {
    if (!list.header)
      return;
    // Reserves room for the header and the first row together, so the header is not left alone at
    // the foot of a page.
    keepRoom(list.header->height + (rowFollows ? list.row.height : 0));
    place(*list.header, scope);
    // The header is added only after it is placed. Otherwise a page break inside place would emit
    // it once as a repeated header and once more as itself.
    if (list.repeatHeader)
      headers_.append({&*list.header, scope});
  }

  void dropHeader(const ReportDataBand &list) {
    // Headers nest like a stack: a detail list adds and drops its header within one master row, so
    // the last entry is this list's.
    if (list.header && list.repeatHeader)
      headers_.removeLast();
  }

  void placeSection(const ReportDataSection &section) {
    const ReportDataBand &master = section.master;
    const ReportDataSet *masterData = data_.find(master.dataSet);
    const QString masterName = master.dataSet.toLower();
    const QString detailName = section.detail ? section.detail->dataSet.toLower() : QString();
    const QHash<QString, QList<int>> details =
        section.detail ? linkDetails(section) : QHash<QString, QList<int>>();

    QList<int> rows;
    // A master row is kept when the section has no detail, when printIfDetailEmpty is set, or when
    // the row has detail rows. A missing data set keeps no rows.
    for (int row = 0; masterData && row < masterData->rowCount(); ++row)
      if (!section.detail || master.printIfDetailEmpty || !detailRows(section, details, row).isEmpty())
        rows.append(row);

    Scope listScope;
    listScope.runs.insert(masterName, rows);
    // The current row is set before the header, so fields in the header show the first kept row,
    // or -1 when there is none.
    current_[masterName] = rows.isEmpty() ? -1 : rows.first();
    placeHeader(master, listScope, !rows.isEmpty());

    for (int i = 0; i < rows.size(); ++i) {
      current_[masterName] = rows[i];
      Scope rowScope = listScope;
      // Line numbers count the kept rows from 1, not the data set's row indexes.
      rowScope.line = i + 1;
      QList<int> lines;
      if (section.detail) {
        lines = detailRows(section, details, rows[i]);
        rowScope.runs.insert(detailName, lines);
        current_[detailName] = lines.isEmpty() ? -1 : lines.first();
      }
      // A master row stays on the page of its first detail row.
      if (section.detail && !lines.isEmpty()) {
        const ReportDataBand &detail = *section.detail;
        // Reserves the master row, the detail header and the first detail row together, so a
        // master row never ends a page without its details.
        keepRoom(master.row.height + (detail.header ? detail.header->height : 0) + detail.row.height);
      }
      place(master.row, rowScope);
      if (section.detail && !lines.isEmpty())
        placeDetail(*section.detail, rowScope, lines);
    }

    dropHeader(master);
    if (master.footer) {
      // The footer's fields read the last kept row.
      current_[masterName] = rows.isEmpty() ? -1 : rows.last();
      place(*master.footer, listScope);
    }
  }

  void placeDetail(const ReportDataBand &detail, Scope scope, const QList<int> &lines) {
    const QString name = detail.dataSet.toLower();
    // Line is reset so the detail header and footer show no line number. Detail rows count from 1
    // again under each master row.
    scope.line = 0;
    placeHeader(detail, scope, true);
    for (int i = 0; i < lines.size(); ++i) {
      current_[name] = lines[i];
      Scope rowScope = scope;
      rowScope.line = i + 1;
      place(detail.row, rowScope);
    }
    dropHeader(detail);
    if (detail.footer)
      place(*detail.footer, scope);
  }

  // The detail rows by the text of their key, in their own order.
  QHash<QString, QList<int>> linkDetails(const ReportDataSection &section) const {
    QHash<QString, QList<int>> byKey;
    const ReportDataSet *detail = data_.find(section.detail->dataSet);
    if (!detail)
      return byKey;
    const int key = detail->columnIndex(section.detail->key);
    if (key < 0)
      return byKey;
    for (int row = 0; row < detail->rowCount(); ++row) {
      const QVariant value = detail->value(row, key);
      // Rows with a null key join no master row.
      if (!value.isNull())
        byKey[keyText(value)].append(row);
    }
    return byKey;
  }

  QList<int> detailRows(const ReportDataSection &section, const QHash<QString, QList<int>> &byKey,
                        int masterRow) const {
    const ReportDataSet *master = data_.find(section.master.dataSet);
    // Without a masterKey, the master row is looked up by the detail's key column name.
    const QString field =
        section.detail->masterKey.isEmpty() ? section.detail->key : section.detail->masterKey;
    const QVariant value = master ? master->value(masterRow, field) : QVariant();
    return value.isNull() ? QList<int>() : byKey.value(keyText(value));
  }

  // Keys compare as the texts they show, so an integer ID matches the same
  // ID read as a real or as text.
  static QString keyText(const QVariant &value) { return FormatReportValue(value, QString()); }

  void emitBand(const ReportBand &band, const Scope &scope) {
    const QPointF origin(report_.page.margins.left(), y_);
    for (const ReportObject &object : band.objects) {
      ReportItem item;
      // The cast needs both enums to list their kinds in the same order.
      item.kind = ReportItem::Kind(int(object.kind));
      // Object rects are relative to the band, so they are shifted by the left margin and the
      // cursor.
      item.rect = object.rect.translated(origin);
      // A font size of zero or less takes the page's size.
      item.fontSize = object.fontSize > 0 ? object.fontSize : report_.page.fontSize;
      item.bold = object.bold;
      item.italic = object.italic;
      item.align = object.align;
      item.frame = object.frame;
      item.wrap = object.wrap;
      item.lineWidth = object.lineWidth;
      if (object.kind != ReportObject::Kind::Line)
        item.text = contents(object, scope, &item.value);
      doc_.pages.last().items.append(item);
    }
    y_ += band.height;
  }

  // The text of an object, and in *value the workbook cell of an object that
  // shows one value.
  QString contents(const ReportObject &object, const Scope &scope, WorkbookCell *value) const {
    if (!object.name.isEmpty()) {
      // Text given by the caller under the object's name replaces the object's own parts entirely.
      const auto set = texts_.constFind(object.name.toLower());
      if (set != texts_.cend())
        return set.value();
    }
    QString text;
    for (const ReportTextPart &part : object.parts)
      text += resolve(part, scope, object.parts.size() == 1 ? value : nullptr);
    return text;
  }

  QString resolve(const ReportTextPart &part, const Scope &scope, WorkbookCell *value) const {
    switch (part.kind) {
    case ReportTextPart::Kind::Literal:
      return part.text;
    case ReportTextPart::Kind::Field:
      return shown(fieldValue(part), part.format, value);
    case ReportTextPart::Kind::Sum:
      return shown(sum(part, scope), part.format, value);
    case ReportTextPart::Kind::Count:
      return shown(qlonglong(rowsInScope(part.dataSet, scope).size()), QString(), value);
    case ReportTextPart::Kind::Page:
      // Pages are appended as layout goes, so the count so far is this page's number.
      return shown(qlonglong(doc_.pages.size()), QString(), value);
    case ReportTextPart::Kind::TotalPages:
      return kTotalPagesMark; // known only once every page is laid out
    case ReportTextPart::Kind::Date:
      return shown(Now().date(), QStringLiteral("date"), value);
    case ReportTextPart::Kind::Line:
      // Outside a row band the line number is empty.
      return scope.line > 0 ? shown(qlonglong(scope.line), QString(), value) : QString();
    }
    return QString();
  }

  static QString shown(const QVariant &value, const QString &format, WorkbookCell *cell) {
    if (cell)
      *cell = ReportCellValue(value, format);
    return FormatReportValue(value, format);
  }

  QVariant fieldValue(const ReportTextPart &part) const {
    const ReportDataSet *data = data_.find(part.dataSet);
    if (!data)
      return QVariant();
    const QString name = part.dataSet.toLower();
    // A data set with no current row yet is read at row 0.
    const int row = current_.contains(name) ? current_.value(name) : 0;
    return data->value(row, part.field);
  }

  QList<int> rowsInScope(const QString &dataSet, const Scope &scope) const {
    const auto run = scope.runs.constFind(dataSet.toLower());
    if (run != scope.runs.cend())
      return run.value();
    QList<int> all;
    if (const ReportDataSet *data = data_.find(dataSet))
      for (int row = 0; row < data->rowCount(); ++row)
        all.append(row);
    return all;
  }

  QVariant sum(const ReportTextPart &part, const Scope &scope) const {
    const ReportDataSet *data = data_.find(part.dataSet);
    double total = 0;
    if (data) {
      const int column = data->columnIndex(part.field);
      // Values that do not convert to a number are skipped: the values "3", "x" and "4.5" sum to
      // 7.5.
      for (int row : rowsInScope(part.dataSet, scope)) {
        bool ok = false;
        const double value = data->value(row, column).toDouble(&ok);
        if (ok)
          total += value;
      }
    }
    return total;
  }

  const ReportTemplate &report_;
  const ReportData &data_;
  QHash<QString, QString> texts_;
  ReportDocument doc_;
  double y_ = 0;
  bool bodyOnPage_ = false;
  QList<ActiveHeader> headers_;
  QHash<QString, int> current_; // data set (lower case) -> current row, -1 for none
};

} // namespace

ReportDocument RenderReport(const ReportTemplate &report, const ReportData &data,
                            const QHash<QString, QString> &texts, const QSizeF &pageSize) {
  return Layout(report, data, texts, pageSize).run();
}
