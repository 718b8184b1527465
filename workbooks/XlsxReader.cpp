/*
 * Reads an .xlsx package into sheets of compact cells. It finds the workbook part through the
 * package's relationships, lists the worksheets and the active tab, and tells the package which
 * parts it will read. The styles part is read whole to learn which style indexes show dates or
 * times. The shared texts are streamed into one XlsxTexts that every sheet of the read shares, and
 * their count marks where cell texts begin. Each chosen sheet is then streamed by a SheetReader,
 * which turns each <c> into an XlsxCell and charges the package's budget for every cell and text
 * kept, so a workbook beyond the limits throws.
 */
#include "workbooks/XlsxReader.h"

#include "data/DateText.h"
#include "workbooks/XlsxCells.h"
#include "workbooks/XlsxPackage.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace {

// The largest sheet Excel allows; cells beyond it are dropped in store(), and ParseCellReference
// refuses references beyond it.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// The namespace of the r:id attribute on <sheet>; readSheetList falls back to the literal name
// "r:id" when the namespaced lookup finds nothing.
const QString kRelationshipsNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Excel writes control characters in texts as "_xHHHH_".
void decodeEscapes(QString &text) {
  // The quick exit leaves texts without "_x" as they are and spares them the regular expression.
  if (!text.contains(QLatin1String("_x")))
    return;
  static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
  QString out;
  qsizetype at = 0;
  auto it = escape.globalMatch(text);
  while (it.hasNext()) {
    const auto match = it.next();
    out += QStringView(text).mid(at, match.capturedStart() - at);
    // The four hex digits become one UTF-16 unit, so "a_x0009_b" reads as a, a tab, b.
    out += QChar(char16_t(match.captured(1).toUShort(nullptr, 16)));
    at = match.capturedEnd();
  }
  // The tail after the last match; when "_x" occurs but nothing matches, this copies the whole
  // text back.
  out += QStringView(text).mid(at);
  text = out;
}

// Target paths of relationships are relative to the folder of their part.
QString resolveTarget(const QString &folder, const QString &target) {
  // A leading slash means a path from the package root, and part names here are kept without one.
  if (target.startsWith('/'))
    return target.mid(1);
  // For example, folder "xl" and target "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml",
  // and "../media/a.png" from "xl/drawings" gives "xl/media/a.png"; a ".." at the root is dropped,
  // so the path never climbs above it.
  QStringList parts = folder.isEmpty() ? QStringList() : folder.split('/');
  for (const QString &piece : target.split('/')) {
    if (piece == "..") {
      if (!parts.isEmpty())
        parts.removeLast();
    } else if (piece != "." && !piece.isEmpty()) {
      parts.append(piece);
    }
  }
  return parts.join('/');
}

QString folderOf(const QString &part) {
  // A part at the package root has no folder.
  const qsizetype slash = part.lastIndexOf('/');
  return slash < 0 ? QString() : part.left(slash);
}

struct Relationship {
  QString type;
  QString target;
};

// Id -> relationship of a part's ".rels" file; empty when it has none. The
// package's own relationships are those of the part "".
QHash<QString, Relationship> readRelationships(XlsxPackage &package, const QString &part) {
  // For example, "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the part "" gives
  // "_rels/.rels".
  const QString folder = folderOf(part);
  const QString file = folder.isEmpty() ? part : part.mid(folder.size() + 1);
  const QString rels = (folder.isEmpty() ? QString() : folder + "/") + "_rels/" + file + ".rels";
  QHash<QString, Relationship> relationships;
  if (!package.has(rels))
    return relationships;
  QXmlStreamReader xml(package.read(rels));
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
      continue;
    const auto attributes = xml.attributes();
    // External targets name no part of the package and are skipped; for a repeated Id the last one
    // read wins.
    if (attributes.value("TargetMode") != QLatin1String("External"))
      relationships.insert(attributes.value("Id").toString(),
                           {attributes.value("Type").toString(),
                            resolveTarget(folder, attributes.value("Target").toString())});
  }
  FailOnXmlError(xml, package, rels);
  return relationships;
}

// Matching the end of the type leaves the start of the type URI free. When several relationships
// match, whichever the hash yields first is returned.
QString targetOfType(const QHash<QString, Relationship> &relationships, const QString &typeEnd) {
  for (const Relationship &relationship : relationships)
    if (relationship.type.endsWith(typeEnd))
      return relationship.target;
  return QString();
}

// How a cell style shows its number.
enum class NumberShape { Number, Date, Time };

// Built-in number formats, with the ones the Chinese versions of Excel add.
NumberShape builtInShape(int id) {
  if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56)
    return NumberShape::Time;
  if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) ||
      id == 57 || id == 58)
    return NumberShape::Date;
  return NumberShape::Number;
}

// Reads a format code the way Excel does: only the first section (positive
// numbers) decides; quoted and escaped text, padding ("_x") and fill ("*x"),
// colours, conditions and locales in brackets, "General" and the exponent of
// a scientific format ("0.00E+00") say nothing about dates. Elapsed times
// ("[h]:mm") and AM/PM are times. An "m" is a minute beside an hour or a
// second, and a month otherwise.
NumberShape shapeOfCode(const QString &code) {
  // Literals go first, so a "d" inside "\"days\"" or after a backslash does not make a date.
  static const QRegularExpression literal(QStringLiteral(R"("[^"]*"|\\.|_.|\*.)"));
  static const QRegularExpression elapsed(QStringLiteral(R"(\[(h+|m+|s+)\])"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression bracket(QStringLiteral(R"(\[[^\]]*\])"));
  static const QRegularExpression amPm(QStringLiteral("am/pm|a/p"),
                                       QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression noDate(QStringLiteral(R"(general|e[+-])"),
                                         QRegularExpression::CaseInsensitiveOption);
  QString bare = code;
  bare.remove(literal);
  // With no ';', indexOf gives -1 and left(-1) keeps the whole code.
  bare = bare.left(bare.indexOf(';')); // the whole code when it has one section
  // Elapsed times and AM/PM become "h", so they count as times and make a neighbouring "m" a
  // minute.
  bare.replace(elapsed, QStringLiteral("h"));
  bare.replace(amPm, QStringLiteral("h"));
  // Only now are the other brackets (colours, conditions, locales) removed, since the elapsed ones
  // have already been turned into "h".
  bare.remove(bracket);
  bare.remove(noDate);
  bare = bare.toLower();
  // "e" and "g" count as date letters. For example, "yyyy-mm-dd hh:mm" is a Date because any date
  // letter wins, "h:mm" is a Time, "mm" alone is a Date (a month), "[h]:mm:ss" becomes "h:mm:ss",
  // a Time, and "0.00E+00" becomes "0.0000", a Number.
  const bool date = bare.contains('y') || bare.contains('d') || bare.contains('e') || bare.contains('g');
  const bool time = bare.contains('h') || bare.contains('s');
  if (date || (bare.contains('m') && !time))
    return NumberShape::Date;
  return time ? NumberShape::Time : NumberShape::Number;
}

// For each cell style index: how it shows its number.
QList<NumberShape> readNumberShapes(const XlsxPackage &package, const QString &part,
                                    const QByteArray &stylesXml) {
  QList<NumberShape> shapes;
  // Custom format id to shape; a custom id shadows a built-in one of the same number.
  QHash<int, NumberShape> custom;
  QXmlStreamReader xml(stylesXml);
  // The xf elements of cellStyleXfs are not cell styles; the flag keeps them out, so a position in
  // shapes equals a cell's style index.
  bool inCellXfs = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      // Formats and xfs past kMaxXlsxStyles are ignored, and style indexes beyond the list later
      // read as Number through value()'s default.
      if (xml.name() == QLatin1String("numFmt") && custom.size() < kMaxXlsxStyles) {
        custom.insert(xml.attributes().value("numFmtId").toInt(),
                      shapeOfCode(xml.attributes().value("formatCode").toString()));
      } else if (xml.name() == QLatin1String("cellXfs")) {
        inCellXfs = true;
      } else if (inCellXfs && xml.name() == QLatin1String("xf") && shapes.size() < kMaxXlsxStyles) {
        const int id = xml.attributes().value("numFmtId").toInt();
        shapes.append(custom.contains(id) ? custom.value(id) : builtInShape(id));
      }
    } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
      inCellXfs = false;
    }
  }
  FailOnXmlError(xml, package, part);
  return shapes;
}

// ---------------------------------------------------------------- texts

// Appends the character data of the element the reader stands on, without
// that of its child elements, and reads to its end. A text grows no longer
// than one piece of XML may be, however many runs make it up.
void readElementText(QXmlStreamReader &xml, XlsxPartStream &part, QString &into) {
  // Depth 1 is the element itself, so the text of nested children is skipped. The size check
  // applies to everything appended to into so far, which covers a text made up of many runs, and
  // throws XlsxError as TooLarge.
  int depth = 1;
  while (part.next(xml)) {
    if (xml.isCharacters() && depth == 1) {
      into.append(xml.text());
      if (into.size() > part.limits().xmlPieceBytes)
        throw XlsxError(kWorkbookTooLarge, XlsxError::Reason::TooLarge);
    } else if (xml.isStartElement())
      ++depth;
    else if (xml.isEndElement() && --depth == 0)
      return;
  }
}

// The text of the <si> or <is> the reader stands on: its runs joined,
// phonetic guides left out, escapes decoded.
void readRichText(QXmlStreamReader &xml, XlsxPartStream &part, QString &into) {
  // truncate(0) keeps the string's capacity for the next text.
  into.truncate(0);
  int depth = 1;
  // A counter rather than a flag, so a <t> anywhere inside a phonetic guide is left out.
  int phonetic = 0; // inside <rPh>
  while (part.next(xml)) {
    if (xml.isStartElement()) {
      ++depth;
      if (xml.name() == u"rPh")
        ++phonetic;
      else if (xml.name() == u"t" && phonetic == 0) {
        // readElementText reads through </t>, so this loop never sees that end element; the depth
        // it counted is undone here.
        readElementText(xml, part, into);
        --depth;
      }
    } else if (xml.isEndElement()) {
      if (xml.name() == u"rPh")
        --phonetic;
      if (--depth == 0)
        break;
    }
  }
  decodeEscapes(into);
}

void readSharedStrings(XlsxPackage &package, const QString &partName, XlsxTexts &texts) {
  const std::unique_ptr<XlsxPartStream> part = package.stream(partName);
  QXmlStreamReader xml(part.get());
  QString text;
  while (part->next(xml)) {
    // Every <si> is added, even an empty one, because a cell of type "s" gives the position of its
    // <si> as its text index.
    if (xml.isStartElement() && xml.name() == u"si") {
      readRichText(xml, *part, text);
      package.budget().addText(text.size());
      texts.add(text);
    }
  }
  part->finish(xml);
}

// ---------------------------------------------------------------- sheets

struct WorkbookContext {
  std::shared_ptr<XlsxTexts> texts;
  // Texts below this index are the shared ones; cell texts are added after them, so an "s" index
  // at or above it is unreadable.
  int sharedStrings = 0; // the first texts
  QList<NumberShape> numberShapes;
  bool date1904 = false;
};

// The "t" of a <c> element.
enum class CellType { Number, SharedText, InlineText, FormulaText, Bool, IsoDate, Other };

CellType cellType(QStringView t) {
  // A missing t means a number.
  if (t.isEmpty() || t == u"n")
    return CellType::Number;
  if (t == u"s")
    return CellType::SharedText;
  if (t == u"inlineStr")
    return CellType::InlineText;
  if (t == u"str")
    return CellType::FormulaText;
  if (t == u"b")
    return CellType::Bool;
  if (t == u"d")
    return CellType::IsoDate;
  return CellType::Other; // an error ("e") or a type no workbook has
}

// What a <c> element holds, as it stands in the XML.
struct RawCell {
  CellType type = CellType::Number;
  bool hasValue = false;
  bool hasFormula = false;
  bool hasInline = false;
  // Reused from cell to cell through SheetReader::value_ to save allocations.
  QString value; // of <v>, or the text of <is>
};

// The cell's kind and contents; texts go into the workbook's texts.
void takeValue(XlsxCell &cell, const RawCell &raw, const WorkbookContext &context, XlsxBudget &budget) {
  const auto kind = [&](XlsxCellKind k) { cell.kind = quint32(k); };
  const auto text = [&](QStringView value) {
    budget.addText(value.size());
    cell.text = quint32(context.texts->add(value));
  };
  // Blank first, so every early return leaves an empty cell.
  kind(XlsxCellKind::Blank);
  if (raw.type == CellType::InlineText) {
    // inlineStr without an <is> stays blank.
    if (raw.hasInline) {
      kind(XlsxCellKind::Text);
      text(raw.value);
    }
    return;
  }
  if (!raw.hasValue) {
    if (raw.hasFormula) // never calculated
      kind(XlsxCellKind::Unreadable);
    return;
  }
  // An empty <v> is a blank cell, not an unreadable one.
  if (raw.value.isEmpty())
    return;
  const QStringView value = QStringView(raw.value).trimmed();
  switch (raw.type) {
  case CellType::SharedText: {
    bool ok = false;
    const int index = value.toInt(&ok);
    if (ok && index >= 0 && index < context.sharedStrings) {
      kind(XlsxCellKind::Text);
      cell.text = quint32(index);
    } else {
      kind(XlsxCellKind::Unreadable);
    }
    return;
  }
  case CellType::FormulaText: {
    // The untrimmed value keeps the leading and trailing spaces of a formula's text result; its
    // escapes are decoded here because a <v> does not pass through readRichText.
    QString decoded = raw.value;
    decodeEscapes(decoded);
    kind(XlsxCellKind::Text);
    text(decoded);
    return;
  }
  case CellType::Bool: {
    // Only "1"/"true" and "0"/"false" are truth values; anything else is unreadable, with number
    // 0.
    const bool yes = value == u"1" || value == u"true";
    kind(yes || value == u"0" || value == u"false" ? XlsxCellKind::Bool : XlsxCellKind::Unreadable);
    cell.number = yes ? 1 : 0;
    return;
  }
  case CellType::IsoDate:
    // The ISO text is only checked here and is kept as a text.
    if (QDateTime::fromString(value.toString(), Qt::ISODate).isValid()) {
      kind(XlsxCellKind::IsoDate);
      text(value);
    } else {
      kind(XlsxCellKind::Unreadable);
    }
    return;
  case CellType::Number: {
    bool ok = false;
    cell.number = value.toDouble(&ok);
    // A style index past the list reads as Number. For example, "45000" in a cell whose style uses
    // built-in format 14 becomes a Date.
    const NumberShape shape = context.numberShapes.value(cell.style, NumberShape::Number);
    kind(!ok                          ? XlsxCellKind::Unreadable
         : shape == NumberShape::Date ? XlsxCellKind::Date
         : shape == NumberShape::Time ? XlsxCellKind::Time
                                      : XlsxCellKind::Number);
    return;
  }
  case CellType::InlineText:
  case CellType::Other:
    break;
  }
  // Reached by error cells and other unknown types.
  kind(XlsxCellKind::Unreadable);
}

struct SheetRead {
  XlsxSheetCells cells;
  XlsxSheetLayout layout;
  int rows = 0;
  int columns = 0;
};

class SheetReader {
public:
  // context is held by reference and has to outlive the reader; the constructor uses each reader
  // as a temporary within one expression.
  SheetReader(XlsxPackage &package, const QString &partName, const WorkbookContext &context)
      : package_(package), partName_(partName), context_(context) {}

  SheetRead read() {
    part_ = package_.stream(partName_);
    QXmlStreamReader xml(part_.get());
    XlsxSheetLayoutReader layout;
    while (part_->next(xml)) {
      if (!xml.isStartElement())
        continue;
      if (xml.name() == u"c") {
        readCell(xml);
        continue;
      }
      if (xml.name() == u"row") {
        bool ok = false;
        const int r = xml.attributes().value("r").toInt(&ok);
        // A row without a usable r follows the previous one. Resetting the column makes cells
        // without r start at column 1.
        row_ = ok ? r : row_ + 1;
        column_ = 0;
      }
      // Column widths, row heights and drop-downs that the layout reader keeps are charged to the
      // same budget as cells.
      if (layout.take(xml))
        package_.budget().addCells(1);
    }
    part_->finish(xml);
    // Sorted by row, then column, the order cellPositions() reports.
    SortCells(read_.cells.cells);
    read_.cells.texts = context_.texts;
    read_.cells.date1904 = context_.date1904;
    read_.layout = std::move(layout.layout);
    // read_ is moved out, so one reader yields its cells once.
    return std::move(read_);
  }

private:
  void readCell(QXmlStreamReader &xml) {
    // A cell without r takes the next column on the current row; after B3, an unlabelled cell is
    // C3.
    int r = row_;
    int c = column_ + 1;
    const auto attributes = xml.attributes();
    const QStringView reference = attributes.value("r");
    // A reference that does not parse is reported to the package as damage.
    if (!reference.isEmpty() && !ParseCellReference(reference, &r, &c))
      package_.damaged(partName_, QStringLiteral("单元格 %1").arg(reference));
    row_ = r;
    column_ = c;
    // A missing or non-numeric s gives 0, the default look.
    const int style = attributes.value("s").toInt();
    RawCell raw;
    raw.type = cellType(attributes.value("t"));
    raw.value = std::move(value_);
    raw.value.truncate(0);
    while (part_->next(xml)) {
      if (xml.isEndElement() && xml.name() == u"c")
        break;
      if (!xml.isStartElement())
        continue;
      if (xml.name() == u"v") {
        raw.hasValue = true;
        readElementText(xml, *part_, raw.value);
      } else if (xml.name() == u"is") {
        raw.hasInline = true;
        readRichText(xml, *part_, raw.value);
      } else {
        // Any other child (the formula, extensions) is skipped whole; only an <f> marks a formula.
        raw.hasFormula = raw.hasFormula || xml.name() == u"f";
        xml.skipCurrentElement(); // the formula, extensions
      }
    }
    store(r, c, style, raw);
    value_ = std::move(raw.value); // its room serves the next cell
  }

  void store(int row, int column, int style, const RawCell &raw) {
    // Cells outside Excel's grid are dropped silently.
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
      return;
    XlsxCell cell{};
    cell.row = quint32(row);
    cell.column = quint16(column);
    // A negative or too-large style index falls back to the default look.
    cell.style = style > 0 && style < kMaxXlsxStyles ? quint16(style) : 0;
    takeValue(cell, raw, context_, package_.budget());
    const bool blank = XlsxCellKind(cell.kind) == XlsxCellKind::Blank;
    // A blank cell is kept only when it has a look of its own. It is counted against the budget
    // but does not raise the row and column counts.
    if (blank && cell.style == 0)
      return;
    package_.budget().addCells(1);
    read_.cells.cells.append(cell);
    if (!blank) {
      // The last row and column holding a value or an unreadable cell, which rowCount() and
      // columnCount() report.
      read_.rows = std::max(read_.rows, row);
      read_.columns = std::max(read_.columns, column);
    }
  }

  XlsxPackage &package_;
  const QString partName_;
  const WorkbookContext &context_;
  std::unique_ptr<XlsxPartStream> part_;
  SheetRead read_;
  int row_ = 0;
  int column_ = 0;
  QString value_;
};

// ---------------------------------------------------------------- workbook

struct SheetPart {
  QString name;
  QString part;
  bool hidden = false;
  bool active = false;
};

// The worksheets the workbook lists (chart and dialog sheets hold no cells),
// in its order, and whether it uses the 1904 date system.
QList<SheetPart> readSheetList(XlsxPackage &package, const QString &workbookPart,
                               const QHash<QString, Relationship> &relationships, bool *date1904) {
  QList<SheetPart> sheets;
  // Tab positions count every <sheet>, chart sheets too, so tabsSeen grows for each, even those
  // not kept.
  int activeTab = -1; // counts every sheet, chart sheets too
  int tabsSeen = 0;
  QXmlStreamReader xml(package.read(workbookPart));
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement())
      continue;
    if (xml.name() == u"workbookPr") {
      const QStringView value = xml.attributes().value("date1904");
      *date1904 = value == u"1" || value == u"true";
    } else if (xml.name() == u"workbookView") {
      // Only the first workbookView counts; one without activeTab gives 0, the first tab.
      if (activeTab < 0)
        activeTab = xml.attributes().value("activeTab").toInt();
    } else if (xml.name() == u"sheet") {
      const auto attributes = xml.attributes();
      QString id = attributes.value(kRelationshipsNs, "id").toString();
      if (id.isEmpty())
        id = attributes.value("r:id").toString();
      const Relationship relationship = relationships.value(id);
      // Only worksheets are kept; other sheet types still took a tab position above.
      if (relationship.type.endsWith(QLatin1String("/worksheet"))) {
        const QStringView state = attributes.value("state");
        sheets.append({attributes.value("name").toString(), relationship.target,
                       state == u"hidden" || state == u"veryHidden", tabsSeen == activeTab});
      }
      ++tabsSeen;
    }
  }
  FailOnXmlError(xml, package, workbookPart);
  // When no worksheet holds the active tab (no workbookView, or the tab is a chart sheet), the
  // first worksheet becomes active.
  if (!sheets.isEmpty() &&
      std::none_of(sheets.cbegin(), sheets.cend(), [](const SheetPart &s) { return s.active; }))
    sheets.first().active = true;
  return sheets;
}

} // namespace

bool ParseCellReference(QStringView reference, int *row, int *column) {
  int c = 0;
  qsizetype at = 0;
  // Only ASCII letters form the column, in base 26 without a zero: "AB" gives 1*26+2 = 28. The
  // check inside the loop stops before the sum can overflow.
  while (at < reference.size() && reference[at].unicode() < 128 && reference[at].isLetter()) {
    c = c * 26 + (reference[at].toUpper().unicode() - 'A' + 1);
    if (c > kMaxColumns)
      return false;
    ++at;
  }
  // No letters, or letters with no digits after them, make no reference.
  if (at == 0 || at == reference.size())
    return false;
  bool ok = false;
  const int r = reference.mid(at).toInt(&ok);
  // The outputs are written only on success, so a caller's defaults stay on failure.
  if (!ok || r < 1 || r > kMaxRows)
    return false;
  *row = r;
  *column = c;
  return true;
}

XlsxReader::XlsxReader(const QString &path, const XlsxLimits &limits) : XlsxReader(path, Choice{}, limits) {}

XlsxReader::XlsxReader(const QString &path, const QStringList &sheets, const XlsxLimits &limits)
    : XlsxReader(path, Choice{sheets}, limits) {}

XlsxReader XlsxReader::readActiveSheet(const QString &path) {
  // No names and activeOnly: only the sheet on the active tab.
  return XlsxReader(path, Choice{{}, true}, XlsxLimits());
}

XlsxReader::XlsxReader(const QString &path, const Choice &choice, const XlsxLimits &limits) {
  XlsxPackage package(path, limits);

  // The package relationships name the workbook part; the usual path is tried when they do not.
  QString workbookPart =
      targetOfType(readRelationships(package, QString()), QStringLiteral("/officeDocument"));
  if (workbookPart.isEmpty())
    workbookPart = QStringLiteral("xl/workbook.xml");
  if (!package.has(workbookPart))
    throw XlsxError(QStringLiteral("%1 不是 Excel 工作簿（.xlsx）").arg(path));
  const QHash<QString, Relationship> relationships = readRelationships(package, workbookPart);

  WorkbookContext context;
  QList<SheetPart> sheetParts;
  for (const SheetPart &part : readSheetList(package, workbookPart, relationships, &context.date1904))
    if (choice.activeOnly ? part.active : choice.names.isEmpty() || choice.names.contains(part.name))
      sheetParts.append(part);
  // Only the sheets chosen count against the limit.
  if (sheetParts.size() > limits.sheets)
    throw XlsxError(kWorkbookTooLarge, XlsxError::Reason::TooLarge);

  const QString sharedStringsPart = targetOfType(relationships, QStringLiteral("/sharedStrings"));
  const QString stylesPart = targetOfType(relationships, QStringLiteral("/styles"));
  // The package is told up front of every part this reader will stream.
  QStringList parts = {sharedStringsPart, stylesPart};
  for (const SheetPart &part : sheetParts)
    parts.append(part.part);
  package.expect(parts);

  // Without a styles part every number reads as a Number, and styles() is empty.
  if (package.has(stylesPart)) {
    const QByteArray styles = package.read(stylesPart);
    context.numberShapes = readNumberShapes(package, stylesPart, styles);
    styles_ = ParseXlsxCellStyles(styles);
  }
  context.texts = std::make_shared<XlsxTexts>();
  if (package.has(sharedStringsPart))
    readSharedStrings(package, sharedStringsPart, *context.texts);
  // Set after the shared texts and before any sheet adds texts of its own.
  context.sharedStrings = context.texts->size();

  for (const SheetPart &part : sheetParts) {
    SheetRead read = SheetReader(package, part.part, context).read();
    // The index the sheet is about to take in sheets_.
    if (part.active)
      activeSheet_ = int(sheets_.size());
    XlsxSheet sheet;
    sheet.name_ = part.name;
    sheet.cells_ = std::make_shared<const XlsxSheetCells>(std::move(read.cells));
    sheet.layout_ = std::move(read.layout);
    sheet.hidden_ = part.hidden;
    sheet.rows_ = read.rows;
    sheet.columns_ = read.columns;
    sheets_.append(std::move(sheet));
  }
}

QStringList XlsxReader::sheetNames() const {
  QStringList names;
  for (const XlsxSheet &sheet : sheets_)
    names.append(sheet.name());
  return names;
}

const XlsxSheet *XlsxReader::sheet(const QString &name) const {
  for (const XlsxSheet &sheet : sheets_)
    if (sheet.name() == name)
      return &sheet;
  return nullptr;
}

// ---------------------------------------------------------------- sheet

XlsxSheet::XlsxSheet() : cells_(std::make_shared<const XlsxSheetCells>()) {}

QVariant XlsxSheet::value(int row, int column) const {
  const XlsxCell *cell = cells_->find(row, column);
  return cell ? cells_->value(*cell) : QVariant();
}

bool XlsxSheet::isUnreadable(int row, int column) const {
  const XlsxCell *cell = cells_->find(row, column);
  return cell && XlsxCellKind(cell->kind) == XlsxCellKind::Unreadable;
}

bool XlsxSheet::hasUnreadableCell(int row) const {
  // The cells of the row, from the sorted list.
  const auto [first, last] = cells_->row(row);
  return std::any_of(
      first, last, [](const XlsxCell &cell) { return XlsxCellKind(cell.kind) == XlsxCellKind::Unreadable; });
}

int XlsxSheet::styleIndex(int row, int column) const {
  const XlsxCell *cell = cells_->find(row, column);
  // A cell that is not stored has the default look.
  return cell ? cell->style : 0;
}

QList<QPair<int, int>> XlsxSheet::cellPositions() const {
  QList<QPair<int, int>> positions;
  positions.reserve(cells_->cells.size());
  for (const XlsxCell &cell : cells_->cells)
    positions.append({int(cell.row), int(cell.column)});
  return positions;
}

QString XlsxSheet::text(int row, int column) const {
  const QVariant value = this->value(row, column);
  switch (value.typeId()) {
  case QMetaType::Double: {
    const double number = value.toDouble();
    // Whole numbers below 1e15 print without a decimal (42.0 gives "42"); others print 15
    // significant digits, so 0.30000000000000004 gives "0.3".
    if (std::floor(number) == number && std::abs(number) < 1e15)
      return QString::number(qint64(number));
    return QString::number(number, 'g', 15);
  }
  case QMetaType::Bool:
    return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  case QMetaType::QDateTime: {
    const QDateTime at = value.toDateTime();
    // A date at midnight shows as a date alone.
    return at.time() == QTime(0, 0) ? ToDisplayDate(at.date()) : ToDisplayDateTime(at);
  }
  case QMetaType::QTime:
    // The hour has no leading zero, as in "9:05:00".
    return value.toTime().toString(QStringLiteral("H:mm:ss"));
  default:
    return value.toString();
  }
}
