/*
 * Builds the fonts that reports and labels paint with. PrintFont caches one font per family, size
 * and style under a mutex. For the requested face and for the Chinese fallback it asks
 * cleanFamily, which reads the face's character map and drops every character that only shares an
 * ideograph's glyph. When something was dropped, cleanFamily assembles a new OpenType file from
 * the face's own tables, a rewritten character map and a new name table, and registers it with the
 * font database. The resulting font lists the copy's family first, then the Chinese one.
 */
#include "reports/PrintFont.h"

#include <QFontDatabase>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QRawFont>
#include <QSet>
#include <QtEndian>

namespace {

// The program's Chinese font: where a report's or a label's own font lacks a
// character, the clean copy of this one draws it.
const QString kChineseFamily = QStringLiteral("Noto Sans CJK SC");
// Put before the face's family to name the copy, so the copy's family differs from the installed
// face's.
const QString kCopyPrefix = QStringLiteral("TSY Print ");

// The tables a copy takes over as they are: outlines, metrics and layout.
// The character map and the names are written anew; signatures and caches of
// other programs are left out.
const char *const kCopiedTables[] = {"BASE", "CFF ", "CFF2", "GDEF", "GPOS", "GSUB", "OS/2", "VORG",
                                     "cvt ", "fpgm", "gasp", "glyf", "head", "hhea", "hmtx", "kern",
                                     "loca", "maxp", "post", "prep", "vhea", "vmtx"};

// One character-map entry: a Unicode code point and the glyph index it maps to.
struct Mapping {
  char32_t code;
  quint32 glyph;
};

// Big-endian reads that give 0 past the end, so a damaged table maps nothing
// rather than reading beyond it.
quint32 read16(const QByteArray &data, qint64 at) {
  if (at < 0 || at + 2 > data.size())
    return 0;
  return qFromBigEndian<quint16>(data.constData() + at);
}

quint32 read32(const QByteArray &data, qint64 at) {
  if (at < 0 || at + 4 > data.size())
    return 0;
  return qFromBigEndian<quint32>(data.constData() + at);
}

void append16(QByteArray &data, quint32 value) {
  const char bytes[2] = {char(value >> 8), char(value)};
  data.append(bytes, 2);
}

void append32(QByteArray &data, quint32 value) {
  append16(data, value >> 16);
  append16(data, value & 0xFFFF);
}

// Reads a format-12 subtable: a 32-bit group count at +12, then 12-byte groups of first code, last
// code and first glyph from +16. The loop stops at a group whose 12 bytes would lie past the
// table's end, and last codes are capped at 0x10FFFF. Each code maps to the group's glyph plus its
// distance from the first code: a group 0x4E00–0x4E02 starting at glyph 100 gives 100, 101 and
// 102.
QList<Mapping> readFormat12(const QByteArray &cmap, qint64 at) {
  QList<Mapping> mappings;
  const quint32 groups = read32(cmap, at + 12);
  for (quint32 i = 0; i < groups && at + 16 + qint64(i + 1) * 12 <= cmap.size(); ++i) {
    const qint64 group = at + 16 + qint64(i) * 12;
    const char32_t first = read32(cmap, group);
    const char32_t last = std::min<char32_t>(read32(cmap, group + 4), 0x10FFFF);
    const quint32 glyph = read32(cmap, group + 8);
    for (char32_t c = first; c <= last && c >= first; ++c)
      mappings.append({c, glyph + (c - first)});
  }
  return mappings;
}

// Reads a format-4 subtable. The value at +6 halved is the segment count, followed by four
// parallel arrays of 16-bit values: end codes from +14, start codes after a 2-byte pad, then
// deltas and range offsets. Glyph 0 is the missing glyph, so codes that map to it are left out.
QList<Mapping> readFormat4(const QByteArray &cmap, qint64 at) {
  QList<Mapping> mappings;
  const qint64 segments = read16(cmap, at + 6) / 2;
  const qint64 ends = at + 14;
  const qint64 starts = ends + segments * 2 + 2;
  const qint64 deltas = starts + segments * 2;
  const qint64 rangeOffsets = deltas + segments * 2;
  for (qint64 i = 0; i < segments; ++i) {
    const quint32 first = read16(cmap, starts + i * 2);
    const quint32 last = read16(cmap, ends + i * 2);
    const quint32 delta = read16(cmap, deltas + i * 2);
    const qint64 rangeOffsetAt = rangeOffsets + i * 2;
    const quint32 rangeOffset = read16(cmap, rangeOffsetAt);
    // Code 0xFFFF is never mapped; it only closes the table's last segment.
    for (quint32 c = first; c <= last && c != 0xFFFF; ++c) {
      quint32 glyph = 0;
      if (rangeOffset == 0) {
        // Delta arithmetic wraps at 65536: c = 0x41 with delta 0xFFE3 gives (0x41 + 0xFFE3) &
        // 0xFFFF = 0x24.
        glyph = (c + delta) & 0xFFFF;
      } else {
        // A nonzero range offset counts bytes from this very range-offset entry into the glyph
        // array behind the four arrays; the code's distance from the segment start picks the
        // 2-byte slot.
        glyph = read16(cmap, rangeOffsetAt + rangeOffset + qint64(c - first) * 2);
        if (glyph)
          glyph = (glyph + delta) & 0xFFFF;
      }
      if (glyph)
        mappings.append({char32_t(c), glyph});
    }
  }
  return mappings;
}

// The Unicode character map of a font (its subtable for every plane, else
// the one for the first plane), and its variation sequences as they are.
QList<Mapping> readCharacterMap(const QByteArray &cmap, QByteArray *variations) {
  // Only the first Unicode subtable of format 12 and the first of format 4 are remembered. Format
  // 12 wins because it also reaches beyond the first plane, where ideographs from 0x20000 live.
  qint64 full = -1;
  qint64 basic = -1;
  const quint32 count = read16(cmap, 2);
  for (quint32 i = 0; i < count; ++i) {
    const qint64 record = 4 + qint64(i) * 8;
    const quint32 platform = read16(cmap, record);
    const quint32 encoding = read16(cmap, record + 2);
    const qint64 at = read32(cmap, record + 4);
    const quint32 format = read16(cmap, at);
    // The Unicode platform with any encoding, or Windows with the first-plane (1) or
    // full-repertoire (10) Unicode encoding.
    const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
    if (!unicode)
      continue;
    if (format == 12 && full < 0)
      full = at;
    else if (format == 4 && basic < 0)
      basic = at;
    else if (format == 14 && platform == 0 && encoding == 5)
      *variations = cmap.mid(at, read32(cmap, at + 2));
  }
  if (full >= 0)
    return readFormat12(cmap, full);
  if (basic >= 0)
    return readFormat4(cmap, basic);
  return {};
}

// The unified ideograph blocks: Extension A, the main block, and all of the second and third
// planes. Characters in them always keep their glyphs.
bool isUnifiedIdeograph(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Leaves out every character that shares its glyph with an ideograph
// without being one (the radicals "⾦" and "⻚" beside "金" and "页", the
// compatibility forms). True when anything was left out.
bool dropLookAlikes(QList<Mapping> &mappings) {
  // Collects every glyph that some ideograph uses. If 金 and the radical ⾦ both map to glyph 300,
  // only 金 keeps it, so the lowest character left for that glyph is the ideograph.
  QSet<quint32> ideographGlyphs;
  for (const Mapping &m : mappings)
    if (isUnifiedIdeograph(m.code))
      ideographGlyphs.insert(m.glyph);
  const qsizetype before = mappings.size();
  mappings.removeIf(
      [&](const Mapping &m) { return !isUnifiedIdeograph(m.code) && ideographGlyphs.contains(m.glyph); });
  return mappings.size() != before;
}

// Writes a character map with a single format-12 subtable. Mappings are sorted by code, and each
// run where code and glyph both rise by one becomes a group. For example, 0x41→5, 0x42→6 and
// 0x44→8 give the groups 0x41–0x42 from glyph 5 and 0x44–0x44 from glyph 8.
QByteArray characterMapTable(QList<Mapping> mappings, const QByteArray &variations) {
  std::sort(mappings.begin(), mappings.end(),
            [](const Mapping &a, const Mapping &b) { return a.code < b.code; });
  QByteArray groups;
  quint32 groupCount = 0;
  for (qsizetype i = 0; i < mappings.size();) {
    qsizetype j = i + 1;
    while (j < mappings.size() && mappings[j].code == mappings[j - 1].code + 1 &&
           mappings[j].glyph == mappings[j - 1].glyph + 1)
      ++j;
    append32(groups, mappings[i].code);
    append32(groups, mappings[j - 1].code);
    append32(groups, mappings[i].glyph);
    ++groupCount;
    i = j;
  }
  QByteArray full;
  // Format-12 header: format, reserved, total length (16 header bytes plus the groups), language 0
  // and group count.
  append16(full, 12);
  append16(full, 0);
  append32(full, 16 + groups.size());
  append32(full, 0);
  append32(full, groupCount);
  full += groups;

  // Unicode (every plane) and Windows (every plane) name the same subtable.
  const int records = variations.isEmpty() ? 2 : 3;
  // Encoding records stay sorted by platform, then encoding: (0,4), then (0,5) for the variations
  // when there are any, then (3,10). The subtable starts right after the records.
  const quint32 fullAt = 4 + records * 8;
  QByteArray table;
  append16(table, 0);
  append16(table, records);
  append16(table, 0);
  append16(table, 4);
  append32(table, fullAt);
  if (!variations.isEmpty()) {
    append16(table, 0);
    append16(table, 5);
    append32(table, fullAt + full.size());
  }
  append16(table, 3);
  append16(table, 10);
  append32(table, fullAt);
  // The variation subtable sits behind the format-12 one, where the (0,5) record points.
  return table + full + variations;
}

// Writes a format-0 name table with Windows, Unicode, English (US) records for family (1), style
// (2), unique name (3), full name (4) and PostScript name (6). The PostScript name loses its
// blanks and keeps at most 63 characters: "TSY Print Noto Sans CJK SC" with "Regular" gives
// "TSYPrintNotoSansCJKSC-Regular".
QByteArray nameTable(const QString &family, const QString &style) {
  QString postscript = QString(family + '-' + style).remove(' ');
  postscript.truncate(63);
  const QList<QPair<int, QString>> names{
      {1, family}, {2, style}, {3, family + ' ' + style}, {4, family + ' ' + style}, {6, postscript}};
  QByteArray strings;
  QByteArray table;
  append16(table, 0);
  append16(table, names.size());
  // Strings start after the 6-byte header and 12 bytes per record; each record's offset counts
  // from there.
  append16(table, 6 + names.size() * 12);
  for (const auto &[id, text] : names) {
    QByteArray utf16;
    // QChar yields UTF-16 code units, so a character beyond the first plane is written as its two
    // surrogates.
    for (const QChar c : text)
      append16(utf16, c.unicode());
    append16(table, 3);      // Windows
    append16(table, 1);      // Unicode
    append16(table, 0x0409); // the language every reader knows
    append16(table, id);
    append16(table, utf16.size());
    append16(table, strings.size());
    strings += utf16;
  }
  return table + strings;
}

// The table checksum: big-endian 32-bit words summed with wrap-around, with a last partial word
// padded by zero bytes. Five bytes count as one word plus a word made of the fifth byte and three
// zeros.
quint32 checksum(const QByteArray &data) {
  const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
  const qsizetype words = data.size() / 4;
  quint32 sum = 0;
  for (qsizetype i = 0; i < words; ++i)
    sum += qFromBigEndian<quint32>(bytes + i * 4);
  uchar tail[4] = {0, 0, 0, 0};
  for (qsizetype k = words * 4; k < data.size(); ++k)
    tail[k - words * 4] = bytes[k];
  return sum + qFromBigEndian<quint32>(tail);
}

// Rounds up to a multiple of 4, since every table starts on a 4-byte boundary: 5 gives 8, and 8
// stays 8.
qsizetype padded(qsizetype size) { return (size + 3) & ~qsizetype(3); }

// An OpenType font file of those tables (tag -> contents).
QByteArray fontFile(QMap<QByteArray, QByteArray> tables) {
  // The head table's file adjustment must be zero when the checksums are taken, both for the head
  // table's own checksum and for the whole-file sum.
  if (tables.contains("head") && tables["head"].size() >= 12)
    tables["head"].replace(8, 4, QByteArray(4, '\0')); // the file's checksum, set below
  const quint32 count = quint32(tables.size());
  quint32 power = 1;
  quint32 log = 0;
  // Largest power of two not above the table count, and its logarithm. For example, 19 tables give
  // 16 and 4, so the search range is 256 and the range shift is 48.
  while (power * 2 <= count) {
    power *= 2;
    ++log;
  }
  qsizetype size = 12 + qsizetype(count) * 16;
  for (const QByteArray &table : tables)
    size += padded(table.size());
  QByteArray file;
  file.reserve(size);
  // The file's version tag: the one for CFF outlines when either CFF table is present, else the
  // one for TrueType outlines.
  append32(file, tables.contains("CFF ") || tables.contains("CFF2") ? 0x4F54544F : 0x00010000);
  append16(file, count);
  append16(file, power * 16);
  append16(file, log);
  append16(file, count * 16 - power * 16);
  qsizetype offset = 12 + qsizetype(count) * 16;
  qsizetype headAt = -1;
  // QMap iterates in byte order of the tags, which is the ascending order the table directory
  // needs. The table data below is written in the same order, so the offsets match.
  for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
    file += it.key();
    append32(file, checksum(it.value()));
    append32(file, quint32(offset));
    append32(file, quint32(it.value().size()));
    if (it.key() == "head")
      headAt = offset;
    offset += padded(it.value().size());
  }
  for (const QByteArray &table : tables) {
    file += table;
    file.append(padded(table.size()) - table.size(), '\0');
  }
  if (headAt >= 0) {
    QByteArray adjustment;
    // Once the file is laid out, the head adjustment is set so that the checksum of the whole file
    // comes out at the constant the OpenType format fixes.
    append32(adjustment, 0xB1B0AFBA - checksum(file));
    file.replace(headAt + 8, 4, adjustment);
  }
  return file;
}

// The family of the clean copy of the face a font resolves to; the font's
// own family when nothing needs leaving out or no copy can be made.
QString cleanFamily(const QFont &font) {
  // Holds each face's answer, including the cases where nothing was dropped or registration
  // failed, so each face's map is read only once. It is only reached through PrintFont, under that
  // function's mutex.
  static QHash<QString, QString> copies; // family|style -> family to paint with
  // QRawFont resolves the request to the face actually chosen, so the key names that face rather
  // than the family asked for.
  const QRawFont raw = QRawFont::fromFont(font);
  if (!raw.isValid())
    return font.family();
  const QString key = raw.familyName() + '|' + raw.styleName();
  if (const auto known = copies.constFind(key); known != copies.cend())
    return known.value();

  QString family = raw.familyName();
  QByteArray variations;
  QList<Mapping> mappings = readCharacterMap(raw.fontTable("cmap"), &variations);
  // Only a face that maps some non-ideograph to an ideograph's glyph gets a copy; all others are
  // painted as they are.
  if (dropLookAlikes(mappings)) {
    QMap<QByteArray, QByteArray> tables;
    for (const char *tag : kCopiedTables)
      if (const QByteArray table = raw.fontTable(tag); !table.isEmpty())
        tables.insert(tag, table);
    tables.insert("cmap", characterMapTable(mappings, variations));
    tables.insert("name", nameTable(kCopyPrefix + raw.familyName(), raw.styleName()));
    // A negative id means the data was refused; the face's own family is then kept.
    const int id = QFontDatabase::addApplicationFontFromData(fontFile(tables));
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty())
      family = families.first();
  }
  copies.insert(key, family);
  return family;
}

} // namespace

QFont PrintFont(const QString &family, double pointSize, bool bold, bool italic) {
  // A report asks for the font of every text it paints; the fonts are made
  // once.
  static QMutex mutex;
  static QHash<QString, QFont> fonts;
  // The key holds every argument as text, so requests that differ only in boldness or italics get
  // separate fonts.
  const QString key = QStringLiteral("%1|%2|%3|%4").arg(family).arg(pointSize).arg(bold).arg(italic);
  const QMutexLocker lock(&mutex);
  if (const auto known = fonts.constFind(key); known != fonts.cend())
    return known.value();

  QFont wanted(family);
  wanted.setPointSizeF(pointSize);
  wanted.setBold(bold);
  wanted.setItalic(italic);
  // The requested face's copy comes first, and the Chinese copy supplies the characters it lacks.
  // When both resolve to the same family, that family is listed once.
  QStringList families{cleanFamily(wanted)};
  QFont chinese(wanted);
  chinese.setFamily(kChineseFamily);
  if (const QString fallback = cleanFamily(chinese); !families.contains(fallback))
    families.append(fallback);

  QFont font(wanted);
  font.setFamilies(families);
  font.setStyleStrategy(QFont::PreferNoShaping);
  fonts.insert(key, font);
  return font;
}

// pixelSize() is -1 for a font sized in points. A pixel-sized font is fetched at 9 points, so all
// pixel sizes of one family and style share one cache entry; the returned copy then takes the
// pixel size, which replaces the point size.
QFont PrintFontLike(const QFont &font) {
  if (font.pixelSize() <= 0)
    return PrintFont(font.family(), font.pointSizeF(), font.bold(), font.italic());
  QFont print = PrintFont(font.family(), 9, font.bold(), font.italic());
  print.setPixelSize(font.pixelSize());
  return print;
}
