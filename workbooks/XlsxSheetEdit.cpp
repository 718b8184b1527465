/*
 * Applies a set of cell edits and drop-down lists to a worksheet's XML by splicing text, so
 * everything it does not touch is copied unchanged. SheetEditor::run copies the part up to
 * sheetData. It then rewrites sheetData row by row, merging the edited rows and cells in with the
 * existing ones in ascending order, and copies the rest. After that it widens the dimension and
 * merges the lists into dataValidations. Writing over the first cell of a shared formula records
 * that formula in unshared_. Later cells of the same shared formula, in document order, then get
 * their own copy of it. LastSheetColumn scans a whole part for the highest column that a cell
 * reference names.
 */
#include "workbooks/XlsxSheetEdit.h"

#include "workbooks/CellRanges.h"
#include "workbooks/CopiedFormula.h"
#include "workbooks/WorkbookListRule.h"
#include "workbooks/XlsxReader.h"
#include "workbooks/XmlText.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Sheet bounds; kMaxRows + 1 and kMaxColumns + 1 are passed to the writePendingBefore lambdas as a
// bound past every key, so all remaining edits get flushed.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// The longest text a cell takes; excelEscaped cuts to this length before escaping, so the escaped
// result can be longer.
constexpr int kMaxCellText = 32767;

// The worksheet's elements that come after dataValidations, in the
// schema's order; an mc:AlternateContent at the top holds controls or OLE
// objects, which come after it too.
const QList<QByteArrayView> kAfterValidations = {
    "hyperlinks",      "printOptions",     "pageMargins", "pageSetup",       "headerFooter", "rowBreaks",
    "colBreaks",       "customProperties", "cellWatches", "ignoredErrors",   "smartTags",    "drawing",
    "legacyDrawing",   "legacyDrawingHF",  "drawingHF",   "picture",         "oleObjects",   "controls",
    "webPublishItems", "tableParts",       "extLst",      "AlternateContent"};

QByteArray rangeReference(int firstRow, int firstColumn, int lastRow, int lastColumn) {
  return CellRangeText({firstRow, firstColumn, lastRow, lastColumn}).toLatin1();
}

// A single cell, written as a range whose two corners are the same cell.
QByteArray cellReference(int row, int column) { return rangeReference(row, column, row, column); }

CellRange rangeOf(const XlsxListValidation &list) {
  return {list.firstRow, list.firstColumn, list.lastRow, list.lastColumn};
}

// Excel writes a character that XML cannot hold as "_xHHHH_", and so an
// underscore that would read as the start of one as "_x005F_".
QString excelEscaped(const QString &text) {
  // The lookahead matches only the underscore, so "_x0041_" becomes "_x005F_x0041_" and a reader
  // sees a literal underscore before "x0041_".
  static const QRegularExpression lookalike(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
  // Truncation comes first, so the escapes added below do not count against the cell limit.
  QString out = text.left(kMaxCellText);
  out.replace(lookalike, QStringLiteral("_x005F_"));
  // Control characters other than tab, newline and carriage return are replaced in place; 0x01
  // becomes "_x0001_", and `at` skips the six characters added so the loop resumes after the
  // escape.
  for (qsizetype at = 0; at < out.size(); ++at) {
    const char16_t c = out[at].unicode();
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      const QString escape =
          QStringLiteral("_x%1_").arg(QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0')));
      out.replace(at, 1, escape);
      at += escape.size() - 1;
    }
  }
  return out;
}

// An absent attribute is false; only "1" and "true" count as true.
bool isTrue(const std::optional<QByteArray> &value) { return value && (*value == "1" || *value == "true"); }

// A missing or non-numeric attribute reads as 0.
int intAttribute(const QByteArray &xml, const XmlTag &tag, QByteArrayView name) {
  return XmlAttribute(xml, tag, name).value_or(QByteArray()).toInt();
}

// One col element: the inclusive column span min..max and the style index it gives those columns.
struct ColumnStyle {
  int first = 0;
  int last = 0;
  int style = 0;
};

// The formula of a shared formula's first cell, which the others repeat.
struct SharedFormula {
  QString formula;
  // Position of the formula's first cell, the origin from which each other cell's offset is
  // measured.
  int row = 0;
  int column = 0;
};

// Used once per edit: it holds references to the input XML and the edits, so both must outlive it,
// and out_ collects the rewritten part.
class SheetEditor {
public:
  SheetEditor(const QByteArray &xml, const XlsxSheetEdits &edits) : xml_(xml), edits_(edits) {}

  // A part that is not a worksheet throws even when there is nothing to edit; list-only edits skip
  // the sheetData rewrite and leave the dimension as it is.
  XlsxSheetEditResult run() {
    const XmlTag root = XmlRoot(xml_);
    if (root.localName() != "worksheet")
      throw XlsxError(QStringLiteral("工作簿已损坏（不是工作表）"));
    if (edits_.isEmpty())
      return {xml_, false};
    if (edits_.rows.isEmpty())
      return {addLists(xml_), false};
    readColumnStyles(XmlChild(xml_, root, "cols"));
    const XmlTag sheetData = XmlChild(xml_, root, "sheetData");
    if (sheetData.isNull())
      throw XlsxError(QStringLiteral("工作簿已损坏（工作表没有 sheetData）"));
    out_.reserve(xml_.size() + edits_.rows.size() * 120);
    out_ += QByteArrayView(xml_).first(sheetData.begin);
    const qsizetype rest = writeSheetData(sheetData);
    out_ += QByteArrayView(xml_).sliced(rest);
    // widenDimension and addLists each find their elements again in the new text, because the
    // offsets in xml_ no longer hold for out_.
    return {addLists(widenDimension(out_)), formulaReplaced_};
  }

private:
  // A view into the input from begin up to, but not including, end; it is valid only while xml_
  // lives.
  QByteArrayView text(qsizetype begin, qsizetype end) const {
    return QByteArrayView(xml_).sliced(begin, end - begin);
  }
  QByteArrayView text(const XmlTag &tag) const { return text(tag.begin, tag.end); }

  // Each col element becomes one entry; a col without min, max or style reads those as 0.
  void readColumnStyles(const XmlTag &cols) {
    if (cols.isNull())
      return;
    for (XmlTag col = FirstXmlChild(xml_, cols); !col.isNull(); col = NextXmlSibling(xml_, col))
      if (col.localName() == "col")
        columnStyles_.append({intAttribute(xml_, col, "min"), intAttribute(xml_, col, "max"),
                              intAttribute(xml_, col, "style")});
  }

  // A linear scan in document order, so the first span that covers the column wins; 0 when none
  // covers it.
  int columnStyle(int column) const {
    for (const ColumnStyle &style : columnStyles_)
      if (column >= style.first && column <= style.last)
        return style.style;
    return 0;
  }

  // Writes the sheetData element with its rows; returns where the
  // original's ends.
  qsizetype writeSheetData(const XmlTag &sheetData) {
    // pending walks the edited rows in ascending order beside the document's rows. With edits for
    // rows 3 and 7 and document rows 2 and 5, new row 3 is written before row 5 and new row 7
    // after it.
    auto pending = edits_.rows.cbegin();
    const auto writePendingBefore = [&](int row) {
      for (; pending != edits_.rows.cend() && pending.key() < row; ++pending)
        writeNewRow(sheetData.prefix(), pending.key(), pending.value());
    };
    // A self-closed sheetData is opened, filled with every edited row, and closed with its own
    // name.
    if (sheetData.kind == XmlTag::Empty) {
      out_ += OpenedXmlTag(text(sheetData));
      writePendingBefore(kMaxRows + 1);
      out_ += "</" + sheetData.name + '>';
      return sheetData.end;
    }
    out_ += text(sheetData);
    qsizetype at = sheetData.end;
    int lastRow = 0;
    XmlTag child = NextXmlTag(xml_, at);
    // Text between children, such as whitespace, is copied, and any child other than row is copied
    // as it is.
    for (; !child.isNull() && child.kind != XmlTag::End; child = NextXmlTag(xml_, at)) {
      out_ += text(at, child.begin);
      const qsizetype end = XmlElementEnd(xml_, child);
      if (child.localName() == "row") {
        // A row without r takes the number after the previous one, as readers count them.
        const int row = rowNumber(child, lastRow);
        writePendingBefore(row);
        const QMap<int, XlsxCellEdit> *cells = nullptr;
        // An edit for this exact row is consumed here, so it is merged into the row rather than
        // written again as a new one.
        if (pending != edits_.rows.cend() && pending.key() == row)
          cells = &*pending++;
        writeRow(child, end, row, cells);
        lastRow = row;
      } else {
        out_ += text(child.begin, end);
      }
      at = end;
    }
    // Reaching the end of the input before </sheetData> means the part is cut short.
    if (child.isNull())
      throw XlsxError(QStringLiteral("工作簿已损坏（sheetData 未结束）"));
    out_ += text(at, child.begin);
    // Edits for rows past the last existing row go just before the closing tag.
    writePendingBefore(kMaxRows + 1);
    out_ += text(child);
    // Returns the end of </sheetData>, from where run copies the rest of the part.
    return child.end;
  }

  int rowNumber(const XmlTag &row, int previous) const {
    bool ok = false;
    const int number = XmlAttribute(xml_, row, "r").value_or(QByteArray()).toInt(&ok);
    return ok ? number : previous + 1;
  }

  // A new row has only its r attribute; its cells pass row style 0, so they fall back to the
  // column's style.
  void writeNewRow(const QByteArray &prefix, int row, const QMap<int, XlsxCellEdit> &cells) {
    out_ += '<' + prefix + "row r=\"" + QByteArray::number(row) + "\">";
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
      out_ += cellXml(prefix, row, it.key(), it.value(), 0);
    out_ += "</" + prefix + "row>";
  }

  // A row of the sheet: copied as it is, with the edits' cells among its
  // own, and with the shared formulas of cells written over written out.
  void writeRow(const XmlTag &row, qsizetype rowEnd, int number, const QMap<int, XlsxCellEdit> *cells) {
    // A row without edits is copied whole unless a shared formula is waiting to be unshared and
    // the row may hold its cells.
    if (!cells && (unshared_.isEmpty() || row.kind == XmlTag::Empty)) {
      out_ += text(row.begin, rowEnd);
      return;
    }
    // A row's s only counts when customFormat is set.
    const int rowStyle = isTrue(XmlAttribute(xml_, row, "customFormat")) ? intAttribute(xml_, row, "s") : 0;
    const QByteArray prefix = row.prefix();
    // Spans are widened only for a row that gets cells.
    const QByteArray startTag = cells ? withSpans(row, *cells) : text(row).toByteArray();
    auto pending = cells ? cells->cbegin() : QMap<int, XlsxCellEdit>::const_iterator();
    const auto writePendingBefore = [&](int column) {
      for (; cells && pending != cells->cend() && pending.key() < column; ++pending)
        out_ += cellXml(prefix, number, pending.key(), pending.value(), rowStyle);
    };
    // A self-closed row is opened so that its new cells can go inside it.
    if (row.kind == XmlTag::Empty) {
      out_ += OpenedXmlTag(startTag);
      writePendingBefore(kMaxColumns + 1);
      out_ += "</" + row.name + '>';
      return;
    }
    out_ += startTag;
    qsizetype at = row.end;
    int lastColumn = 0;
    XmlTag child = NextXmlTag(xml_, at);
    for (; !child.isNull() && child.kind != XmlTag::End; child = NextXmlTag(xml_, at)) {
      out_ += text(at, child.begin);
      const qsizetype end = XmlElementEnd(xml_, child);
      if (child.localName() == "c") {
        const int column = columnNumber(child, lastColumn);
        writePendingBefore(column);
        // An existing cell in an edited column is replaced, and its formula is recorded first so
        // that it can be unshared.
        if (cells && pending != cells->cend() && pending.key() == column) {
          noteWrittenOver(child, number, column);
          out_ += cellXml(prefix, number, column, pending.value(), rowStyle);
          ++pending;
        } else {
          copyCell(child, end, number, column);
        }
        lastColumn = column;
      } else {
        // Any child that is not a cell flushes the remaining edits first, so new cells never come
        // after it.
        writePendingBefore(kMaxColumns + 1); // the row's extLst comes last
        out_ += text(child.begin, end);
      }
      at = end;
    }
    if (child.isNull())
      throw XlsxError(QStringLiteral("工作簿已损坏（行未结束）"));
    out_ += text(at, child.begin);
    writePendingBefore(kMaxColumns + 1);
    out_ += text(child);
  }

  // A cell without r follows the previous cell; an r that does not parse throws rather than
  // guessing a column.
  int columnNumber(const XmlTag &cell, int previous) const {
    const std::optional<QByteArray> reference = XmlAttribute(xml_, cell, "r");
    if (!reference)
      return previous + 1;
    int row = 0;
    int column = 0;
    if (!ParseCellReference(QString::fromLatin1(*reference), &row, &column))
      throw XlsxError(QStringLiteral("工作簿已损坏（单元格 %1）").arg(QString::fromLatin1(*reference)));
    return column;
  }

  // The row's start tag with its spans (the columns its cells take, a hint
  // for readers) grown to hold the new cells.
  QByteArray withSpans(const XmlTag &row, const QMap<int, XlsxCellEdit> &cells) const {
    // Without spans the tag is kept. With spans "1:3 6:9" and an edit in column 4, the spans
    // collapse into the single span "1:9".
    const std::optional<QByteArray> spans = XmlAttribute(xml_, row, "spans");
    if (!spans)
      return text(row).toByteArray();
    int first = cells.firstKey();
    int last = cells.lastKey();
    static const QRegularExpression span(QStringLiteral(R"((\d+):(\d+))"));
    for (auto it = span.globalMatch(QString::fromLatin1(*spans)); it.hasNext();) {
      const QRegularExpressionMatch match = it.next();
      first = std::min(first, match.captured(1).toInt());
      last = std::max(last, match.captured(2).toInt());
    }
    return WithXmlAttribute(text(row), "spans", QByteArray::number(first) + ':' + QByteArray::number(last));
  }

  // The formula element of a cell; a null tag when it holds none.
  XmlTag formulaOf(const XmlTag &cell) const {
    // A self-closed cell has no children and so no formula.
    return cell.kind == XmlTag::Empty ? XmlTag() : XmlChild(xml_, cell, "f");
  }

  QString formulaText(const XmlTag &formula) const {
    // A self-closed f, as written in the follower cells of a shared formula, has no text.
    if (formula.kind == XmlTag::Empty)
      return QString();
    return XmlUnescaped(text(formula.end, XmlEndTagBegin(xml_, formula)));
  }

  // Any replaced formula sets formulaReplaced_. Only a shared formula's first cell, which has
  // t="shared", si and ref, is recorded for unsharing; writing over a follower cell records
  // nothing.
  void noteWrittenOver(const XmlTag &cell, int row, int column) {
    const XmlTag formula = formulaOf(cell);
    if (formula.isNull())
      return;
    formulaReplaced_ = true;
    const std::optional<QByteArray> si = XmlAttribute(xml_, formula, "si");
    if (XmlAttribute(xml_, formula, "t") == QByteArray("shared") && si && XmlAttribute(xml_, formula, "ref"))
      unshared_.insert(*si, {formulaText(formula), row, column});
  }

  // A cell copied as it is, unless it repeats the shared formula of a cell
  // written over: then it gets that formula as it reads in this cell.
  void copyCell(const XmlTag &cell, qsizetype end, int row, int column) {
    // A cell is rewritten only when its f is shared and has an si recorded in unshared_. With the
    // first cell in row 2 column 3, a cell in row 5 column 3 gets the formula shifted by 3 rows
    // and 0 columns.
    const XmlTag formula = unshared_.isEmpty() ? XmlTag() : formulaOf(cell);
    const std::optional<QByteArray> si = formula.isNull() ? std::nullopt : XmlAttribute(xml_, formula, "si");
    if (!si || !unshared_.contains(*si) || XmlAttribute(xml_, formula, "t") != QByteArray("shared")) {
      out_ += text(cell.begin, end);
      return;
    }
    const SharedFormula &first = unshared_[*si];
    const QString own = CopiedFormula(first.formula, row - first.row, column - first.column);
    out_ += text(cell.begin, formula.begin);
    // The new f carries no attributes, so the cell stops being part of the shared formula; the
    // cell's cached value and other children stay.
    out_ += '<' + formula.name + '>' + XmlEscaped(own) + "</" + formula.name + '>';
    out_ += text(XmlElementEnd(xml_, formula), end);
  }

  QByteArray cellXml(const QByteArray &prefix, int row, int column, const XlsxCellEdit &cell,
                     int rowStyle) const {
    // The cell's own style wins, then the row's custom style, then the column's; a result of 0
    // writes no s attribute.
    const int style = cell.style ? cell.style : rowStyle ? rowStyle : columnStyle(column);
    QByteArray xml = '<' + prefix + "c r=\"" + cellReference(row, column) + '"';
    if (style > 0)
      xml += " s=\"" + QByteArray::number(style) + '"';
    // An empty text gives a self-closed cell with no type and no value.
    if (cell.kind == XlsxCellEdit::Kind::Text && cell.text.isEmpty())
      return xml + "/>"; // a blank cell
    if (cell.kind == XlsxCellEdit::Kind::Number) {
      // The shortest text that reads back as the same double.
      xml += "><" + prefix + "v>" + QByteArray::number(cell.number, 'g', QLocale::FloatingPointShortest) +
             "</" + prefix + "v>";
    } else {
      const QString value = excelEscaped(cell.text);
      // Leading or trailing whitespace would be dropped by readers without xml:space="preserve".
      const bool keepSpaces = value != value.trimmed();
      xml += " t=\"inlineStr\"><" + prefix + "is><" + prefix + 't' +
             (keepSpaces ? QByteArray(" xml:space=\"preserve\"") : QByteArray()) + '>' + XmlEscaped(value) +
             "</" + prefix + "t></" + prefix + "is>";
    }
    return xml + "</" + prefix + "c>";
  }

  // The new ref is the union of the old one and the edits' bounding box. With ref "A1:D10" and an
  // edit at row 12 column 6, it becomes rows 1 to 12 and columns 1 to 6.
  QByteArray widenDimension(QByteArray xml) const {
    const XmlTag dimension = XmlChild(xml, XmlRoot(xml), "dimension");
    const std::optional<QByteArray> reference =
        dimension.isNull() ? std::nullopt : XmlAttribute(xml, dimension, "ref");
    if (!reference || edits_.rows.isEmpty())
      return xml;
    int firstRow = edits_.rows.firstKey();
    int lastRow = edits_.rows.lastKey();
    int firstColumn = kMaxColumns;
    int lastColumn = 1;
    for (const QMap<int, XlsxCellEdit> &cells : edits_.rows) {
      firstColumn = std::min(firstColumn, cells.firstKey());
      lastColumn = std::max(lastColumn, cells.lastKey());
    }
    for (const QByteArray &end : reference->split(':')) {
      int row = 0;
      int column = 0;
      if (!ParseCellReference(QString::fromLatin1(end), &row, &column))
        continue; // a reference the program does not read is widened from the cells alone
      firstRow = std::min(firstRow, row);
      lastRow = std::max(lastRow, row);
      firstColumn = std::min(firstColumn, column);
      lastColumn = std::max(lastColumn, column);
    }
    const QByteArray tag =
        WithXmlAttribute(QByteArrayView(xml).sliced(dimension.begin, dimension.end - dimension.begin), "ref",
                         rangeReference(firstRow, firstColumn, lastRow, lastColumn));
    // Only the dimension's start tag is replaced, in place.
    return xml.replace(dimension.begin, dimension.end - dimension.begin, tag);
  }

  QByteArray addLists(QByteArray xml) const {
    if (edits_.lists.isEmpty())
      return xml;
    const XmlTag root = XmlRoot(xml);
    XmlTag validations = XmlChild(xml, root, "dataValidations");
    const QByteArray prefix = validations.isNull() ? root.prefix() : validations.prefix();
    QByteArray lists;
    for (const XlsxListValidation &list : edits_.lists)
      lists += listXml(prefix, list);
    // With no dataValidations, a new one is inserted before the first element that the schema puts
    // after it, with count set to the number of lists.
    if (validations.isNull()) {
      const QByteArray element = '<' + prefix + "dataValidations count=\"" +
                                 QByteArray::number(edits_.lists.size()) + "\">" + lists + "</" + prefix +
                                 "dataValidations>";
      return xml.insert(XmlChildPlace(xml, root, kAfterValidations), element);
    }
    xml = withoutCoveredCells(xml, validations);
    // Removing covered cells shifts offsets, so the element is found again before appending.
    validations = XmlChild(xml, XmlRoot(xml), "dataValidations");
    // The count passed is the surviving validations plus the new lists.
    AppendXmlChildren(xml, validations, lists, XmlChildCount(xml, validations) + int(edits_.lists.size()));
    return xml;
  }

  // The sheet's validations without the cells the new lists take: a cell
  // with two validations keeps one of them in one program and the other in
  // the next, so a list written again over its column replaces the one
  // before it. A validation whose cells the lists cover goes; one they
  // cover in part keeps the rest of its cells.
  QByteArray withoutCoveredCells(const QByteArray &xml, const XmlTag &validations) const {
    // A self-closed dataValidations has no children to trim.
    if (validations.kind == XmlTag::Empty)
      return xml;
    QByteArray out = xml.first(validations.end);
    qsizetype at = validations.end;
    for (XmlTag child = FirstXmlChild(xml, validations); !child.isNull();
         child = NextXmlSibling(xml, child)) {
      const qsizetype end = XmlElementEnd(xml, child);
      out += QByteArrayView(xml).sliced(at, child.begin - at);
      at = end;
      const std::optional<QByteArray> sqref =
          child.localName() == "dataValidation" ? XmlAttribute(xml, child, "sqref") : std::nullopt;
      const std::optional<QList<CellRange>> cells =
          sqref ? ParseCellRanges(QString::fromLatin1(*sqref)) : std::nullopt;
      // Every other child, or one whose sqref does not parse, is copied as it is.
      if (!cells) { // not one the program reads: left as it is
        out += QByteArrayView(xml).sliced(child.begin, end - child.begin);
        continue;
      }
      // Each list's block is subtracted in turn, and a validation left with no cells is dropped
      // together with its children.
      QList<CellRange> rest = *cells;
      for (const XlsxListValidation &list : edits_.lists)
        rest = CellRangesWithout(rest, rangeOf(list));
      if (rest.isEmpty())
        continue;
      const QByteArrayView startTag = QByteArrayView(xml).sliced(child.begin, child.end - child.begin);
      // The sqref is rewritten only when something was removed, so an untouched validation stays
      // byte for byte.
      out += rest == *cells ? startTag.toByteArray()
                            : WithXmlAttribute(startTag, "sqref", CellRangesText(rest).toLatin1());
      out += QByteArrayView(xml).sliced(child.end, end - child.end);
    }
    out += QByteArrayView(xml).sliced(at);
    return out;
  }

  static QByteArray listXml(const QByteArray &prefix, const XlsxListValidation &list) {
    // Items become one quoted, comma-joined literal, so {"男", "女"} gives "男,女" in quotes; a source
    // is written as it is held, without "=".
    const QString formula = list.source.isEmpty() ? '"' + list.items.join(',') + '"' : list.source;
    return '<' + prefix +
           "dataValidation type=\"list\" allowBlank=\"1\" showInputMessage=\"1\" showErrorMessage=\"1\" "
           "sqref=\"" +
           CellRangeText(rangeOf(list)).toLatin1() + "\"><" + prefix + "formula1>" + XmlEscaped(formula) +
           "</" + prefix + "formula1></" + prefix + "dataValidation>";
  }

  const QByteArray &xml_;
  const XlsxSheetEdits &edits_;
  QByteArray out_;
  QList<ColumnStyle> columnStyles_;
  // Filled only while writing over cells, so only cells after the first cell in document order get
  // unshared.
  QHash<QByteArray, SharedFormula> unshared_; // by the formula's si
  // Set by noteWrittenOver and returned by run as formulaReplaced.
  bool formulaReplaced_ = false;
};

// Rows and columns count from 1 and stay within the sheet's limits.
void checkPlace(int row, int column) {
  if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
    throw WorkbookError(QStringLiteral("单元格 %1,%2 不在工作表内").arg(row).arg(column));
}

} // namespace

// A later edit of the same cell replaces the earlier one; rows[row] creates the row's map when
// needed.
void XlsxSheetEdits::setText(int row, int column, const QString &text, int style) {
  checkPlace(row, column);
  rows[row].insert(column, {XlsxCellEdit::Kind::Text, text, 0, style});
}

void XlsxSheetEdits::setNumber(int row, int column, double number, int style) {
  checkPlace(row, column);
  // NaN and the infinities are rejected before anything is stored.
  if (!std::isfinite(number))
    throw WorkbookError(QStringLiteral("单元格 %1,%2 的数字无效").arg(row).arg(column));
  rows[row].insert(column, {XlsxCellEdit::Kind::Number, QString(), number, style});
}

XlsxSheetEditResult EditSheetXml(const QByteArray &xml, const XlsxSheetEdits &edits) {
  return SheetEditor(xml, edits).run();
}

// Every start or self-closed c tag in the whole part is checked; cells without a readable r are
// skipped.
int LastSheetColumn(const QByteArray &xml) {
  int last = 0;
  for (XmlTag tag = NextXmlTag(xml, 0); !tag.isNull(); tag = NextXmlTag(xml, tag.end)) {
    if (tag.kind == XmlTag::End || tag.localName() != "c")
      continue;
    int row = 0;
    int column = 0;
    if (ParseCellReference(QString::fromLatin1(XmlAttribute(xml, tag, "r").value_or(QByteArray())), &row,
                           &column))
      last = std::max(last, column);
  }
  return last;
}
