/*
 * Reads a workbook's styles part into one XlsxCellStyle per cell style index, and reads the layout
 * elements of a sheet. ParseXlsxCellStyles makes a single pass: number formats, fonts, fills and
 * borders go into lists whose positions are the ids the cellXfs entries name. Each xf is resolved
 * at once against what has been gathered, so the parts must come before cellXfs. Colours given as
 * rgb, as a palette index or as a theme with a tint become a QColor. XlsxSheetLayoutReader is
 * handed the sheet's start elements one at a time.
 */
#include "workbooks/XlsxLayout.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Excel's classic palette: ColorIndex 1 to 56; the "indexed" colours of a
// styles part are the same list seven places on, after eight fixed ones.
constexpr std::array<unsigned, 56> kPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// The colours of the default Office theme, in the order a "theme" attribute
// counts them (light 1 and dark 1 come first, swapped).
constexpr std::array<unsigned, 10> kThemeColors = {0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D, 0x4F81BD,
                                                   0xC0504D, 0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646};

// Takes the low 24 bits as red, green and blue; anything above them is ignored.
QColor rgbColor(unsigned rgb) { return QColor(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF); }

// Indexed colours 0 to 7 are the first eight palette entries. From 8 on they are ColorIndex index
// - 7, so indexed 22 is ColorIndex 15, and an index below 0 or past 63 gives an invalid colour.
QColor indexedColor(int index) {
  if (index >= 0 && index < 8)
    return rgbColor(kPalette[size_t(index)]);
  return ExcelColorIndex(index - 7);
}

// A tint lightens (positive) or darkens (negative) a theme colour.
QColor tinted(QColor color, double tint) {
  // A tint of 0, which is also what a missing tint attribute reads as, leaves the colour
  // unchanged.
  if (tint == 0)
    return color;
  float h = 0, s = 0, l = 0;
  color.getHslF(&h, &s, &l);
  // Darkening scales the lightness down, and lightening moves it toward 1. For l = 0.5, tint 0.4
  // gives 0.5 × 0.6 + 0.4 = 0.7, and tint -0.25 gives 0.375.
  l = float(tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint);
  color.setHslF(h, s, std::clamp(l, 0.0f, 1.0f));
  return color;
}

// A colour element (color, fgColor): rgb="AARRGGBB", indexed="n" or
// theme="n" with an optional tint; invalid for "auto" and the rest.
QColor readColor(const QXmlStreamAttributes &attributes) {
  // rgb takes precedence over indexed and theme when an element carries more than one of them.
  if (attributes.hasAttribute("rgb")) {
    bool ok = false;
    // The eight hex digits fit an unsigned, and the alpha byte is masked off below. Text that is
    // not hex gives an invalid colour.
    const unsigned argb = attributes.value("rgb").toString().toUInt(&ok, 16);
    return ok ? rgbColor(argb & 0xFFFFFF) : QColor();
  }
  if (attributes.hasAttribute("indexed"))
    return indexedColor(attributes.value("indexed").toInt());
  if (attributes.hasAttribute("theme")) {
    const int theme = attributes.value("theme").toInt();
    // Only the ten theme slots listed above have colours; any other theme number gives none.
    if (theme < 0 || theme >= int(kThemeColors.size()))
      return QColor();
    return tinted(rgbColor(kThemeColors[size_t(theme)]), attributes.value("tint").toDouble());
  }
  return QColor();
}

// An empty value counts as true because a flag element such as <b/> written without val means on;
// "0" and "false" are off.
bool isTrue(const QStringView value) { return value.isEmpty() || value == u"1" || value == u"true"; }

struct Font {
  bool bold = false;
  bool italic = false;
  QColor color;
};

struct StyleParts {
  QHash<int, QString> numberFormats;
  QList<Font> fonts;
  QList<QColor> fills;
  QList<int> borders;
};

Font readFont(QXmlStreamReader &xml) {
  Font font;
  // Each child is skipped to its end after its attributes are read, so the loop stops at the
  // font's own end element.
  while (xml.readNextStartElement()) {
    if (xml.name() == u"b")
      font.bold = isTrue(xml.attributes().value("val"));
    else if (xml.name() == u"i")
      font.italic = isTrue(xml.attributes().value("val"));
    else if (xml.name() == u"color")
      font.color = readColor(xml.attributes());
    xml.skipCurrentElement();
  }
  return font;
}

// Only solid fills are kept: patterns have no counterpart in the program.
QColor readFill(QXmlStreamReader &xml) {
  // A fill that is not solid gives an invalid colour but is still appended by the caller, which
  // keeps fill ids in step with list positions.
  QColor color;
  while (xml.readNextStartElement()) {
    if (xml.name() == u"patternFill" && xml.attributes().value("patternType") == u"solid") {
      while (xml.readNextStartElement()) {
        if (xml.name() == u"fgColor")
          color = readColor(xml.attributes());
        xml.skipCurrentElement();
      }
    } else {
      xml.skipCurrentElement();
    }
  }
  return color;
}

int readBorder(QXmlStreamReader &xml) {
  int sides = 0;
  while (xml.readNextStartElement()) {
    const QStringView style = xml.attributes().value("style");
    // A side counts as drawn only when its style is present and not "none"; diagonal and other
    // children set no bit.
    const bool drawn = !style.isEmpty() && style != u"none";
    if (drawn && xml.name() == u"left")
      sides |= XlsxCellStyle::Left;
    else if (drawn && xml.name() == u"right")
      sides |= XlsxCellStyle::Right;
    else if (drawn && xml.name() == u"top")
      sides |= XlsxCellStyle::Top;
    else if (drawn && xml.name() == u"bottom")
      sides |= XlsxCellStyle::Bottom;
    xml.skipCurrentElement();
  }
  return sides;
}

XlsxCellStyle readXf(QXmlStreamReader &xml, const StyleParts &parts) {
  const auto attributes = xml.attributes();
  XlsxCellStyle style;
  // A custom format with the same id is preferred over the built-in one. A missing numFmtId reads
  // as 0, which gives General unless the part defines 0 itself.
  const int numberFormat = attributes.value("numFmtId").toInt();
  style.numberFormat = parts.numberFormats.contains(numberFormat) ? parts.numberFormats.value(numberFormat)
                                                                  : BuiltInNumberFormat(numberFormat);
  // QList::value gives a default font, fill or border for an id outside what was gathered, so a
  // bad id loses only its look, never the parse.
  const Font font = parts.fonts.value(attributes.value("fontId").toInt());
  style.bold = font.bold;
  style.italic = font.italic;
  style.fontColor = font.color;
  style.fillColor = parts.fills.value(attributes.value("fillId").toInt());
  style.borders = parts.borders.value(attributes.value("borderId").toInt());
  while (xml.readNextStartElement()) {
    if (xml.name() == u"alignment") {
      const QStringView horizontal = xml.attributes().value("horizontal");
      // Other horizontal values, such as justify or fill, leave align empty, so the value decides
      // the alignment.
      if (horizontal == u"left")
        style.align = Qt::AlignLeft;
      else if (horizontal == u"center" || horizontal == u"centerContinuous")
        style.align = Qt::AlignHCenter;
      else if (horizontal == u"right")
        style.align = Qt::AlignRight;
      style.wrap =
          xml.attributes().value("wrapText") == u"1" || xml.attributes().value("wrapText") == u"true";
    }
    xml.skipCurrentElement();
  }
  return style;
}

} // namespace

QString BuiltInNumberFormat(int id) {
  switch (id) {
  case 1:
    return QStringLiteral("0");
  case 2:
    return QStringLiteral("0.00");
  case 3:
    return QStringLiteral("#,##0");
  case 4:
    return QStringLiteral("#,##0.00");
  case 9:
    return QStringLiteral("0%");
  case 10:
    return QStringLiteral("0.00%");
  case 11:
    return QStringLiteral("0.00E+00");
  case 14:
    return QStringLiteral("yyyy-m-d");
  case 20:
    return QStringLiteral("h:mm");
  case 21:
    return QStringLiteral("h:mm:ss");
  case 22:
    return QStringLiteral("yyyy-m-d h:mm");
  case 49:
    return QStringLiteral("@");
  default:
    return QString();
  }
}

// ColorIndex counts from 1, so index 1 is kPalette[0].
QColor ExcelColorIndex(int index) {
  if (index < 1 || index > int(kPalette.size()))
    return QColor();
  return rgbColor(kPalette[size_t(index - 1)]);
}

QList<XlsxCellStyle> ParseXlsxCellStyles(const QByteArray &stylesXml) {
  StyleParts parts;
  QList<XlsxCellStyle> styles;
  QXmlStreamReader xml(stylesXml);
  // A malformed part makes atEnd true, which ends the loop with the styles read so far.
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement())
      continue;
    // Each list stops growing at kMaxXlsxStyles. An element past that cap is not taken, and its
    // children match no branch, so they are passed over.
    if (xml.name() == u"numFmt" && parts.numberFormats.size() < kMaxXlsxStyles) {
      parts.numberFormats.insert(xml.attributes().value("numFmtId").toInt(),
                                 xml.attributes().value("formatCode").toString());
    } else if (xml.name() == u"font" && parts.fonts.size() < kMaxXlsxStyles) {
      parts.fonts.append(readFont(xml));
    } else if (xml.name() == u"fill" && parts.fills.size() < kMaxXlsxStyles) {
      parts.fills.append(readFill(xml));
    } else if (xml.name() == u"border" && parts.borders.size() < kMaxXlsxStyles) {
      parts.borders.append(readBorder(xml));
    } else if (xml.name() == u"cellStyleXfs" || xml.name() == u"dxfs") {
      // dxfs hold font, fill and border elements of their own; skipping them keeps those out of
      // the parts lists, whose positions are the ids each xf names.
      xml.skipCurrentElement(); // the named styles and conditional looks are not cells' own
    } else if (xml.name() == u"cellXfs") {
      // Only xf children count. Each xf's position in styles is the style index that cells carry.
      while (xml.readNextStartElement()) {
        if (xml.name() == u"xf" && styles.size() < kMaxXlsxStyles)
          styles.append(readXf(xml, parts));
        else
          xml.skipCurrentElement();
      }
    }
  }
  // A damaged styles part costs the looks, never the values.
  return styles;
}

bool XlsxSheetLayoutReader::take(QXmlStreamReader &xml) {
  const auto attributes = xml.attributes();
  // tabSelected is recorded, but the method still returns false because nothing was added to the
  // widths, heights or drop-downs.
  if (xml.name() == u"sheetView") {
    layout.tabSelected =
        attributes.value("tabSelected") == u"1" || attributes.value("tabSelected") == u"true";
  } else if (xml.name() == u"col") {
    XlsxColumnWidth column;
    column.first = attributes.value("min").toInt();
    column.last = attributes.value("max").toInt();
    column.width = attributes.value("width").toDouble();
    column.hidden = attributes.value("hidden") == u"1" || attributes.value("hidden") == u"true";
    column.style = attributes.value("style").toInt();
    // A col range needs min of at least 1 and max not below min; any other range is dropped. A
    // width of 0 is kept as read.
    if (column.first >= 1 && column.last >= column.first) {
      layout.columns.append(column);
      return true;
    }
  } else if (xml.name() == u"row") {
    const bool custom =
        attributes.value("customHeight") == u"1" || attributes.value("customHeight") == u"true";
    const double height = attributes.value("ht").toDouble();
    const int row = attributes.value("r").toInt();
    // Only rows flagged customHeight with a positive ht and a row number keep a height; rows of
    // default height are not stored.
    if (custom && height > 0 && row >= 1) {
      layout.rowHeights.insert(row, height);
      return true;
    }
  } else if (xml.name() == u"dataValidation") {
    XlsxValidation validation;
    validation.type = attributes.value("type").toString();
    validation.cells = attributes.value("sqref").toString();
    validation.allowBlank =
        attributes.value("allowBlank") == u"1" || attributes.value("allowBlank") == u"true";
    // This loop reads the validation to its end element whatever the result, so the reader is left
    // past the element.
    while (xml.readNextStartElement()) {
      // SkipChildElements reads the formula's text and ignores any child elements inside it.
      if (xml.name() == u"formula1")
        validation.formula = xml.readElementText(QXmlStreamReader::SkipChildElements);
      else
        xml.skipCurrentElement();
    }
    // A validation without sqref covers no cells and is dropped.
    if (!validation.cells.isEmpty()) {
      layout.validations.append(validation);
      return true;
    }
  }
  return false;
}
