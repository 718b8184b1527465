#pragma once
// Label templates: where a label's two text lines and its code go. A template
// is a small JSON file of our own (data only, nothing runs), kept under the
// program's historical names "report/TiaoMa.fr3" (barcode labels) and
// "report/BianHao.fr3" (number labels). Lengths are millimetres from the
// label's top-left corner, font sizes points.

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

struct LabelFont {
  QString family;
  double size = 10; // points
  bool bold = false;

  bool operator==(const LabelFont &) const = default;
};

// One printed item: its box on the label and the font of its text.
struct LabelItem {
  QRectF box; // mm
  LabelFont font;

  bool operator==(const LabelItem &) const = default;
};

struct LabelTemplate {
  // The goods number as bars, or as text (number labels and any number that
  // a barcode cannot carry).
  enum class CodeStyle { Barcode, Text };

  QSizeF size;      // the label, mm
  LabelItem top;    // BTop, left-aligned
  LabelItem bottom; // BBottom, left-aligned
  LabelItem code;   // BCode, centred
  CodeStyle codeStyle = CodeStyle::Barcode;

  bool operator==(const LabelTemplate &) const = default;
};

// Limits a template must keep; values outside them are refused on reading
// and by the designer's fields.
inline constexpr double kLabelMinSizeMm = 5;
inline constexpr double kLabelMaxSizeMm = 300;
inline constexpr double kLabelMinFontPt = 4;
inline constexpr double kLabelMaxFontPt = 96;

// A monospaced font with half-width Latin and full-width Chinese glyphs, so
// the byte columns of the label lines line up on paper.
inline const QString kLabelFontFamily = QStringLiteral("Noto Sans Mono CJK SC");

// The layouts used when the template file is missing or not ours: a 40 x 30
// mm label with a barcode, or the number in large type.
LabelTemplate DefaultLabelTemplate(bool numberLabels);

// AppPath + "report/BianHao.fr3" for number labels, else "report/TiaoMa.fr3".
QString LabelTemplatePath(bool numberLabels);
// The template file the label setting TiaoMaMuBanIndex chooses (any value but
// 0 means number labels).
bool UsesNumberLabels();

QByteArray LabelTemplateToJson(const LabelTemplate &labelTemplate);
// The template in the text. A value that is missing or out of bounds takes
// the one of `fallback`; a text that is not a label template (for example a
// report file of another program left under the same name) gives nothing.
std::optional<LabelTemplate> LabelTemplateFromJson(const QByteArray &json, const LabelTemplate &fallback);

// Reads a template file; nothing when it is missing or not a label template.
std::optional<LabelTemplate> ReadLabelTemplate(const QString &path, const LabelTemplate &fallback);
// The file's template, or the default one of its kind.
LabelTemplate LoadLabelTemplate(bool numberLabels);
// Writes through a temporary file renamed over the target, creating the
// folder. False when the file cannot be written.
bool WriteLabelTemplate(const QString &path, const LabelTemplate &labelTemplate);
