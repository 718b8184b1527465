/*
 * Reads an .xlsx package into memory with libzip. The package's relationships lead to the workbook
 * part, whose own relationships lead to the shared strings, styles and worksheets. Shared strings
 * and number shapes are read first. The workbook part then gives the sheet list, the 1904 flag and
 * the active tab, and only after that is each worksheet parsed, so cells get their final types as
 * they are read. XlsxSheet answers values, styles and display text from hashes keyed by row and
 * column.
 */
#include "exchange/XlsxReader.h"

#include "data/DateText.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A workbook part larger than this is refused rather than read into memory:
// an import file is a list, not a database.
constexpr zip_uint64_t kMaxPartBytes = 256ull * 1024 * 1024;
// Excel's sheet limits: cells beyond them are not kept, and references beyond them are refused.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// The row goes in the high 32 bits and the column in the low ones: row 2, column 3 gives
// 0x0000000200000003. Sorting the keys therefore orders cells by row, then column.
quint64 cellKey(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

// Namespace of the r:id attribute that links a sheet entry to its part.
const QString kRelationshipsNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

struct ZipCloser {
  void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
  void operator()(zip_file_t *file) const { zip_fclose(file); }
};

class Package {
public:
  // Existence is checked first, so a missing file gets its own message rather than the
  // not-a-workbook one.
  explicit Package(const QString &path) : path_(path) {
    if (!QFile::exists(path))
      throw XlsxError(QStringLiteral("找不到文件 %1").arg(path));
    int error = 0;
    archive_.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    if (!archive_)
      throw XlsxError(QStringLiteral("%1 不是 Excel 工作簿（.xlsx）").arg(path));
  }

  bool has(const QString &part) const {
    return zip_name_locate(archive_.get(), part.toUtf8().constData(), 0) >= 0;
  }

  // The size limit is checked against the entry's stated size when it has one, and again as data
  // arrives, since an entry may state no size.
  QByteArray read(const QString &part) const {
    const QByteArray name = part.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive_.get(), name.constData(), 0, &stat) != 0)
      throw XlsxError(QStringLiteral("工作簿 %1 缺少 %2").arg(path_, part));
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > kMaxPartBytes)
      throw XlsxError(QStringLiteral("工作簿 %1 太大").arg(path_));
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen(archive_.get(), name.constData(), 0));
    if (!file)
      throw XlsxError(QStringLiteral("工作簿 %1 已损坏（%2）").arg(path_, part));
    QByteArray contents;
    char buffer[64 * 1024];
    for (;;) {
      const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
      if (n < 0)
        throw XlsxError(QStringLiteral("工作簿 %1 已损坏（%2）").arg(path_, part));
      if (n == 0)
        break;
      if (zip_uint64_t(contents.size()) + zip_uint64_t(n) > kMaxPartBytes)
        throw XlsxError(QStringLiteral("工作簿 %1 太大").arg(path_));
      contents.append(buffer, qsizetype(n));
    }
    return contents;
  }

  QString path() const { return path_; }

private:
  QString path_;
  Archive archive_;
};

// Excel writes control characters in texts as "_xHHHH_".
QString decodeEscapes(const QString &text) {
  // Texts without "_x" skip the regular expression. Each escape becomes its UTF-16 code unit, so
  // "a_x0041_b" becomes "aAb", and the text around matches is copied unchanged.
  if (!text.contains(QLatin1String("_x")))
    return text;
  static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
  QString out;
  qsizetype at = 0;
  auto it = escape.globalMatch(text);
  while (it.hasNext()) {
    const auto match = it.next();
    out += text.mid(at, match.capturedStart() - at);
    out += QChar(char16_t(match.captured(1).toUShort(nullptr, 16)));
    at = match.capturedEnd();
  }
  return out + text.mid(at);
}

void failOnXmlError(const QXmlStreamReader &xml, const Package &package, const QString &part) {
  if (xml.hasError())
    throw XlsxError(QStringLiteral("工作簿 %1 已损坏（%2 第 %3 行：%4）")
                        .arg(package.path(), part)
                        .arg(xml.lineNumber())
                        .arg(xml.errorString()));
}

// Target paths of relationships are relative to the folder of their part.
QString resolveTarget(const QString &folder, const QString &target) {
  // A leading '/' means a path from the package root. Otherwise pieces are added to the folder:
  // "." and empty pieces are dropped, and ".." goes up one level. So folder "xl/drawings" with
  // "../media/a.png" gives "xl/media/a.png", and a ".." at the root is ignored.
  if (target.startsWith('/'))
    return target.mid(1);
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
  const qsizetype slash = part.lastIndexOf('/');
  return slash < 0 ? QString() : part.left(slash);
}

struct Relationship {
  QString type;
  QString target;
};

// Id -> relationship of a part's ".rels" file; empty when it has none. The
// package's own relationships are those of the part "".
QHash<QString, Relationship> readRelationships(const Package &package, const QString &part) {
  // Part "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and part "" gives "_rels/.rels".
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
    // External targets lie outside the package and are left out; the others are resolved against
    // the part's folder.
    if (attributes.value("TargetMode") != QLatin1String("External"))
      relationships.insert(attributes.value("Id").toString(),
                           {attributes.value("Type").toString(),
                            resolveTarget(folder, attributes.value("Target").toString())});
  }
  failOnXmlError(xml, package, rels);
  return relationships;
}

// Returns the first relationship whose type ends with typeEnd, in hash order, so which of several
// matches wins is not fixed. Empty when none matches.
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
  // Ids in neither list are plain numbers. A custom format with the same id takes precedence in
  // readNumberShapes.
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
  // The literal pattern strips quoted text, backslash escapes, padding and fill. The elapsed
  // pattern turns "[h]", "[mm]" and "[ss]" into "h", so they count as time.
  static const QRegularExpression literal(QStringLiteral(R"("[^"]*"|\\.|_.|\*.)"));
  static const QRegularExpression elapsed(QStringLiteral(R"(\[(h+|m+|s+)\])"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression bracket(QStringLiteral(R"(\[[^\]]*\])"));
  static const QRegularExpression amPm(QStringLiteral("am/pm|a/p"),
                                       QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression noDate(QStringLiteral(R"(general|e[+-])"),
                                         QRegularExpression::CaseInsensitiveOption);
  QString bare = code;
  // Literals are removed before the section split, so a ';' inside quotes does not cut the code.
  bare.remove(literal);
  bare = bare.left(bare.indexOf(';')); // the whole code when it has one section
  bare.replace(elapsed, QStringLiteral("h"));
  bare.replace(amPm, QStringLiteral("h"));
  bare.remove(bracket);
  bare.remove(noDate);
  bare = bare.toLower();
  // Some traces: "yyyy-mm-dd" has y, so it is a date. "h:mm" and "mm:ss" have an hour or a second,
  // so their m is a minute and they are times. "0.00E+00" loses "E+" and stays a number.
  // "[Red]0.00" loses its bracket and is a number.
  const bool date = bare.contains('y') || bare.contains('d') || bare.contains('e') || bare.contains('g');
  const bool time = bare.contains('h') || bare.contains('s');
  if (date || (bare.contains('m') && !time))
    return NumberShape::Date;
  return time ? NumberShape::Time : NumberShape::Number;
}

// For each cell style index: how it shows its number.
QList<NumberShape> readNumberShapes(const Package &package, const QString &part) {
  // Shapes are indexed like the cellXfs list, which is what a cell's s attribute counts; xf
  // elements outside cellXfs are ignored. Custom formats are looked up as each xf is read, so only
  // numFmt entries that come earlier in the part are known.
  QList<NumberShape> shapes;
  if (part.isEmpty() || !package.has(part))
    return shapes;
  QHash<int, NumberShape> custom;
  QXmlStreamReader xml(package.read(part));
  bool inCellXfs = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == QLatin1String("numFmt")) {
        custom.insert(xml.attributes().value("numFmtId").toInt(),
                      shapeOfCode(xml.attributes().value("formatCode").toString()));
      } else if (xml.name() == QLatin1String("cellXfs")) {
        inCellXfs = true;
      } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
        const int id = xml.attributes().value("numFmtId").toInt();
        shapes.append(custom.contains(id) ? custom.value(id) : builtInShape(id));
      }
    } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
      inCellXfs = false;
    }
  }
  failOnXmlError(xml, package, part);
  return shapes;
}

// The text of an <si> or <is>: its runs joined, phonetic guides left out.
QString readRichText(QXmlStreamReader &xml) {
  // Called with the reader on the opening element, and reads up to its matching end. A depth
  // counter skips t elements inside rPh, and escapes are decoded once the runs are joined.
  QString text;
  int phonetic = 0;
  const QString element = xml.name().toString();
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == QLatin1String("rPh"))
        ++phonetic;
      else if (xml.name() == QLatin1String("t") && phonetic == 0)
        text += xml.readElementText(QXmlStreamReader::SkipChildElements);
    } else if (xml.isEndElement()) {
      if (xml.name() == QLatin1String("rPh"))
        --phonetic;
      else if (xml.name() == element)
        break;
    }
  }
  return decodeEscapes(text);
}

QStringList readSharedStrings(const Package &package, const QString &part) {
  QStringList strings;
  if (part.isEmpty() || !package.has(part))
    return strings;
  QXmlStreamReader xml(package.read(part));
  while (!xml.atEnd()) {
    xml.readNext();
    // A string's index is its position among the si elements, which is what cells of type "s"
    // refer to.
    if (xml.isStartElement() && xml.name() == QLatin1String("si"))
      strings.append(readRichText(xml));
  }
  failOnXmlError(xml, package, part);
  return strings;
}

QDateTime serialToDateTime(double serial, bool date1904) {
  // Whole days count from the base, and the fraction gives the time of day, rounded to a second. A
  // negative serial works too: -0.25 has floor -1 and fraction 0.75, so it means 18:00 on the day
  // before the base.
  const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
  const double days = std::floor(serial);
  const qint64 seconds = std::llround((serial - days) * 86400.0);
  return QDateTime(base.addDays(qint64(days)), QTime(0, 0)).addSecs(seconds);
}

// A time of day has no date: the serial's whole days are left out.
QTime serialToTime(double serial) {
  // The modulo turns a fraction that rounds up to a full day into midnight: 0.999999999 rounds to
  // 86400 seconds and becomes 0:00:00.
  const qint64 seconds = std::llround((serial - std::floor(serial)) * 86400.0) % 86400;
  return QTime(0, 0).addSecs(int(seconds));
}

struct WorkbookContext {
  QStringList sharedStrings;
  QList<NumberShape> numberShapes;
  bool date1904 = false;
};

// type is the t attribute and style the s attribute, 0 when absent. value is the v text. hasInline
// tells an empty inline string from none.
struct RawCell {
  QString type;
  int style = 0;
  QString value;
  QString inlineText;
  bool hasInline = false;
};

// An invalid result means the cell has no value, so readSheet stores none. A shared string index
// out of range gives no value. Types str and e are text, b is true only for "1", and d is an ISO
// date-time, or kept as text when it does not parse. Other cells are numbers typed by their
// style's shape, or their raw text when not numeric.
QVariant cellValue(const RawCell &cell, const WorkbookContext &context) {
  if (cell.type == QLatin1String("s")) {
    bool ok = false;
    const int index = cell.value.trimmed().toInt(&ok);
    return ok && index >= 0 && index < context.sharedStrings.size() ? QVariant(context.sharedStrings[index])
                                                                    : QVariant();
  }
  if (cell.type == QLatin1String("inlineStr"))
    return cell.hasInline ? QVariant(cell.inlineText) : QVariant();
  if (cell.value.isEmpty())
    return QVariant();
  if (cell.type == QLatin1String("str") || cell.type == QLatin1String("e"))
    return decodeEscapes(cell.value);
  if (cell.type == QLatin1String("b"))
    return cell.value.trimmed() == QLatin1String("1");
  if (cell.type == QLatin1String("d")) {
    const QDateTime at = QDateTime::fromString(cell.value.trimmed(), Qt::ISODate);
    return at.isValid() ? QVariant(at) : QVariant(cell.value);
  }
  bool ok = false;
  const double number = cell.value.trimmed().toDouble(&ok);
  if (!ok)
    return cell.value;
  // A style index outside the shape list counts as a plain number.
  const NumberShape shape = cell.style >= 0 && cell.style < context.numberShapes.size()
                                ? context.numberShapes[cell.style]
                                : NumberShape::Number;
  if (shape == NumberShape::Date)
    return serialToDateTime(number, context.date1904);
  if (shape == NumberShape::Time)
    return serialToTime(number);
  return number;
}

} // namespace

// Letters must be ASCII and may be either case: "AB12" gives column 1 × 26 + 2 = 28 and row 12.
// The check inside the loop stops a long run of letters before it can overflow. A reference
// without letters or digits fails, as does a row outside 1 to 1048576.
bool ParseCellReference(const QString &reference, int *row, int *column) {
  int c = 0;
  qsizetype at = 0;
  while (at < reference.size() && reference[at].isLetter() && reference[at].unicode() < 128) {
    c = c * 26 + (reference[at].toUpper().unicode() - 'A' + 1);
    if (c > kMaxColumns)
      return false;
    ++at;
  }
  if (at == 0 || at == reference.size())
    return false;
  bool ok = false;
  const int r = reference.mid(at).toInt(&ok);
  if (!ok || r < 1 || r > kMaxRows)
    return false;
  *row = r;
  *column = c;
  return true;
}

namespace {

struct SheetCells {
  QHash<quint64, QVariant> cells;
  QHash<quint64, int> styles;
  int rows = 0;
  int columns = 0;
};

// A row element without r follows the previous row, and a cell without r takes the next column in
// its row. A cell reference that does not parse throws.
SheetCells readSheet(const Package &package, const QString &part, const QByteArray &contents,
                     const WorkbookContext &context) {
  SheetCells sheet;
  QXmlStreamReader xml(contents);
  int row = 0;
  int column = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement())
      continue;
    if (xml.name() == QLatin1String("row")) {
      bool ok = false;
      const int r = xml.attributes().value("r").toInt(&ok);
      row = ok ? r : row + 1;
      column = 0;
    } else if (xml.name() == QLatin1String("c")) {
      int r = row;
      int c = column + 1;
      const QString reference = xml.attributes().value("r").toString();
      if (!reference.isEmpty() && !ParseCellReference(reference, &r, &c))
        throw XlsxError(QStringLiteral("工作簿 %1 已损坏（单元格 %2）").arg(package.path(), reference));
      row = r;
      column = c;
      RawCell cell;
      cell.type = xml.attributes().value("t").toString();
      cell.style = xml.attributes().value("s").toInt();
      while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("c"))
          break;
        if (!xml.isStartElement())
          continue;
        if (xml.name() == QLatin1String("v")) {
          cell.value = xml.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (xml.name() == QLatin1String("is")) {
          cell.inlineText = readRichText(xml);
          cell.hasInline = true;
        } else {
          xml.skipCurrentElement(); // formulas and extensions
        }
      }
      const QVariant value = cellValue(cell, context);
      // Styles are kept even for cells without a value, so formatted empty cells still report
      // their style. Only cells with a value widen rows and columns. Positions outside the limits
      // are dropped, such as a cell without a reference that comes before any row.
      if (cell.style > 0 && row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns)
        sheet.styles.insert(cellKey(row, column), cell.style);
      if (value.isValid() && row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns) {
        sheet.cells.insert(cellKey(row, column), value);
        sheet.rows = std::max(sheet.rows, row);
        sheet.columns = std::max(sheet.columns, column);
      }
    }
  }
  failOnXmlError(xml, package, part);
  return sheet;
}

} // namespace

XlsxReader::XlsxReader(const QString &path) : XlsxReader(path, QStringList()) {}

XlsxReader::XlsxReader(const QString &path, const QStringList &sheets) {
  const Package package(path);

  // When the package relationships name no office document, the usual workbook path is tried.
  QString workbookPart =
      targetOfType(readRelationships(package, QString()), QStringLiteral("/officeDocument"));
  if (workbookPart.isEmpty())
    workbookPart = QStringLiteral("xl/workbook.xml");
  if (!package.has(workbookPart))
    throw XlsxError(QStringLiteral("%1 不是 Excel 工作簿（.xlsx）").arg(path));
  const QHash<QString, Relationship> relationships = readRelationships(package, workbookPart);

  WorkbookContext context;
  // Shared strings and number shapes must exist before any sheet is parsed, since cellValue uses
  // them. The styles part is parsed a second time for the full cell styles.
  context.sharedStrings =
      readSharedStrings(package, targetOfType(relationships, QStringLiteral("/sharedStrings")));
  const QString stylesPart = targetOfType(relationships, QStringLiteral("/styles"));
  context.numberShapes = readNumberShapes(package, stylesPart);
  if (!stylesPart.isEmpty() && package.has(stylesPart))
    styles_ = ParseXlsxCellStyles(package.read(stylesPart));

  struct SheetPart {
    QString name;
    QString part;
    bool hidden;
  };
  QList<SheetPart> sheetParts;
  // Only the first workbookView sets the active tab. tabsSeen counts every sheet entry, so the
  // active tab's position maps onto an index among worksheets; an active chart sheet leaves
  // activeSheet_ unset here.
  int activeTab = -1; // counts every sheet, chart sheets too
  int tabsSeen = 0;
  QXmlStreamReader xml(package.read(workbookPart));
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement())
      continue;
    if (xml.name() == QLatin1String("workbookPr")) {
      const QString date1904 = xml.attributes().value("date1904").toString();
      // Sheets are parsed only after this loop, so every sheet's dates follow this flag.
      context.date1904 = date1904 == QLatin1String("1") || date1904 == QLatin1String("true");
    } else if (xml.name() == QLatin1String("workbookView")) {
      if (activeTab < 0)
        activeTab = xml.attributes().value("activeTab").toInt();
    } else if (xml.name() == QLatin1String("sheet")) {
      const auto attributes = xml.attributes();
      // The id is looked up by namespace, falling back to the attribute's qualified name r:id.
      QString id = attributes.value(kRelationshipsNs, "id").toString();
      if (id.isEmpty())
        id = attributes.value("r:id").toString();
      const Relationship relationship = relationships.value(id);
      // Chart sheets and dialog sheets hold no cells.
      if (relationship.type.endsWith(QLatin1String("/worksheet"))) {
        if (tabsSeen == activeTab)
          activeSheet_ = int(sheetParts.size());
        const QStringView state = attributes.value("state");
        sheetParts.append({attributes.value("name").toString(), relationship.target,
                           state == QLatin1String("hidden") || state == QLatin1String("veryHidden")});
      }
      ++tabsSeen;
    }
  }
  failOnXmlError(xml, package, workbookPart);

  for (const SheetPart &part : sheetParts) {
    // With a list of names, only those sheets are parsed; an empty list reads every worksheet.
    // Hidden sheets are read and flagged.
    if (!sheets.isEmpty() && !sheets.contains(part.name))
      continue;
    const QByteArray contents = package.read(part.part);
    SheetCells cells = readSheet(package, part.part, contents, context);
    XlsxSheet sheet;
    sheet.name_ = part.name;
    sheet.cells_ = std::move(cells.cells);
    sheet.styles_ = std::move(cells.styles);
    sheet.layout_ = ParseXlsxSheetLayout(contents);
    sheet.hidden_ = part.hidden;
    sheet.rows_ = cells.rows;
    sheet.columns_ = cells.columns;
    sheets_.append(sheet);
  }
}

QStringList XlsxReader::sheetNames() const {
  QStringList names;
  for (const XlsxSheet &sheet : sheets_)
    names.append(sheet.name());
  return names;
}

// The first sheet read with that name, or nullptr when there is none.
const XlsxSheet *XlsxReader::sheet(const QString &name) const {
  for (const XlsxSheet &sheet : sheets_)
    if (sheet.name() == name)
      return &sheet;
  return nullptr;
}

QVariant XlsxSheet::value(int row, int column) const { return cells_.value(cellKey(row, column)); }

bool XlsxSheet::isUnreadable(int, int) const { return false; }

bool XlsxSheet::hasUnreadableCell(int) const { return false; }

int XlsxSheet::styleIndex(int row, int column) const { return styles_.value(cellKey(row, column)); }

// Lists each position with a value or a style once, in row-then-column order as the keys sort.
QList<QPair<int, int>> XlsxSheet::cellPositions() const {
  QList<quint64> keys = cells_.keys();
  for (auto it = styles_.cbegin(); it != styles_.cend(); ++it)
    if (!cells_.contains(it.key()))
      keys.append(it.key());
  std::sort(keys.begin(), keys.end());
  QList<QPair<int, int>> positions;
  positions.reserve(keys.size());
  for (const quint64 key : keys)
    positions.append({int(key >> 32), int(key & 0xFFFFFFFFu)});
  return positions;
}

QString XlsxSheet::text(int row, int column) const {
  const QVariant value = this->value(row, column);
  switch (value.typeId()) {
  case QMetaType::Double: {
    const double number = value.toDouble();
    // Whole numbers below 1e15 print without a decimal point, so 42.0 gives "42". Other numbers
    // keep 15 significant digits, so 0.1 gives "0.1".
    if (std::floor(number) == number && std::abs(number) < 1e15)
      return QString::number(qint64(number));
    return QString::number(number, 'g', 15);
  }
  case QMetaType::Bool:
    return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  case QMetaType::QDateTime: {
    const QDateTime at = value.toDateTime();
    // Midnight shows as the date alone; any other time shows the date with its time.
    return at.time() == QTime(0, 0) ? ToDisplayDate(at.date()) : ToDisplayDateTime(at);
  }
  case QMetaType::QTime:
    // Hours are not padded, so a time prints as 9:05:00.
    return value.toTime().toString(QStringLiteral("H:mm:ss"));
  default:
    return value.toString();
  }
}
