/*
 * Converts label templates to and from a JSON object that carries a format marker, and reads and
 * writes them as files. ReadLabelTemplate passes the file's bytes to LabelTemplateFromJson. That
 * function rejects text that is not a JSON object or lacks the marker, then takes each value only
 * when it has the right type and lies within its bounds, else the fallback's. LoadLabelTemplate
 * uses DefaultLabelTemplate of the chosen kind both as that per-field fallback and as the result
 * when the file is unusable. WriteLabelTemplate serialises every field through QSaveFile.
 */
#include "reports/LabelTemplate.h"

#include "data/GlobalVar.h"
#include "data/ShopSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

namespace {

// Marks our files, so that anything else found under a template's name is
// recognised as foreign and left unused.
const QString kFormat = QStringLiteral("TSYManager label template");
// Written into each file; reading does not look at it.
constexpr int kVersion = 1;

// Every item built here uses kLabelFontFamily, so the defaults line up in fixed-width columns.
LabelItem item(double x, double y, double width, double height, double fontSize, bool bold = false) {
  return {QRectF(x, y, width, height), {kLabelFontFamily, fontSize, bold}};
}

// Bounds are inclusive. A string such as "12", a missing key or 500 against a maximum of 300 all
// give the fallback.
double number(const QJsonObject &object, const QString &key, double fallback, double min, double max) {
  const QJsonValue value = object.value(key);
  if (!value.isDouble())
    return fallback;
  const double n = value.toDouble();
  return std::isfinite(n) && n >= min && n <= max ? n : fallback;
}

QJsonObject itemToJson(const LabelItem &item) {
  return {{"x", item.box.x()},           {"y", item.box.y()},        {"width", item.box.width()},
          {"height", item.box.height()}, {"font", item.font.family}, {"size", item.font.size},
          {"bold", item.font.bold}};
}

// A value that is not an object reads as an empty object, so every field takes the fallback. Box
// values may be 0, and a zero-sized box is later skipped when drawing.
LabelItem itemFromJson(const QJsonValue &value, const LabelItem &fallback) {
  const QJsonObject object = value.toObject();
  LabelItem result;
  result.box = QRectF(number(object, "x", fallback.box.x(), 0, kLabelMaxSizeMm),
                      number(object, "y", fallback.box.y(), 0, kLabelMaxSizeMm),
                      number(object, "width", fallback.box.width(), 0, kLabelMaxSizeMm),
                      number(object, "height", fallback.box.height(), 0, kLabelMaxSizeMm));
  // A name of only spaces trims to empty and keeps the fallback's family.
  const QString family = object.value("font").toString().trimmed();
  result.font.family = family.isEmpty() ? fallback.font.family : family;
  result.font.size = number(object, "size", fallback.font.size, kLabelMinFontPt, kLabelMaxFontPt);
  const QJsonValue bold = object.value("bold");
  result.font.bold = bold.isBool() ? bold.toBool() : fallback.font.bold;
  return result;
}

} // namespace

// Default layout on a 40 x 30 mm label: top line from 1.5 to 7 mm, code from 8 to 22 mm, bottom
// line from 23 to 28.5 mm, all 2 mm in from the left. Number labels use bold 20 pt text across 36
// mm; barcode labels use a 34 mm box from 3 mm.
LabelTemplate DefaultLabelTemplate(bool numberLabels) {
  LabelTemplate t;
  t.size = QSizeF(40, 30);
  t.top = item(2, 1.5, 36, 5.5, 10);
  t.bottom = item(2, 23, 36, 5.5, 10);
  if (numberLabels) {
    t.code = item(2, 8, 36, 14, 20, true);
    t.codeStyle = LabelTemplate::CodeStyle::Text;
  } else {
    t.code = item(3, 8, 34, 14, 10);
    t.codeStyle = LabelTemplate::CodeStyle::Barcode;
  }
  return t;
}

QString LabelTemplatePath(bool numberLabels) {
  // The file name is appended straight onto AppPath with no separator added.
  return AppPath +
         (numberLabels ? QStringLiteral("report/BianHao.fr3") : QStringLiteral("report/TiaoMa.fr3"));
}

// Any nonzero index, 2 as well as 1, selects number labels.
bool UsesNumberLabels() { return CurrentSettings()->TiaoMaMuBanIndex != 0; }

QByteArray LabelTemplateToJson(const LabelTemplate &t) {
  const QJsonObject root{
      {"format", kFormat},
      {"version", kVersion},
      {"units", "mm, font sizes in pt"},
      {"width", t.size.width()},
      {"height", t.size.height()},
      {"top", itemToJson(t.top)},
      {"bottom", itemToJson(t.bottom)},
      {"code", itemToJson(t.code)},
      {"codeStyle", t.codeStyle == LabelTemplate::CodeStyle::Text ? "text" : "barcode"},
  };
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<LabelTemplate> LabelTemplateFromJson(const QByteArray &json, const LabelTemplate &fallback) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  // A parse error, or valid JSON that is an array, gives nothing.
  if (error.error != QJsonParseError::NoError || !document.isObject())
    return std::nullopt;
  const QJsonObject root = document.object();
  // A missing or different marker reads as a different string. This is where a foreign file under
  // the same name is turned away.
  if (root.value("format").toString() != kFormat)
    return std::nullopt;

  LabelTemplate t;
  // The label's own size is bounded from 5 mm, unlike item boxes, which may be 0.
  t.size = QSizeF(number(root, "width", fallback.size.width(), kLabelMinSizeMm, kLabelMaxSizeMm),
                  number(root, "height", fallback.size.height(), kLabelMinSizeMm, kLabelMaxSizeMm));
  t.top = itemFromJson(root.value("top"), fallback.top);
  t.bottom = itemFromJson(root.value("bottom"), fallback.bottom);
  t.code = itemFromJson(root.value("code"), fallback.code);
  const QString style = root.value("codeStyle").toString();
  // Any other style string, an empty one included, keeps the fallback's style.
  t.codeStyle = style == "text"      ? LabelTemplate::CodeStyle::Text
                : style == "barcode" ? LabelTemplate::CodeStyle::Barcode
                                     : fallback.codeStyle;
  return t;
}

std::optional<LabelTemplate> ReadLabelTemplate(const QString &path, const LabelTemplate &fallback) {
  QFile file(path);
  // A template is a few hundred bytes; a big file under its name is not one.
  if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 20))
    return std::nullopt;
  return LabelTemplateFromJson(file.readAll(), fallback);
}

LabelTemplate LoadLabelTemplate(bool numberLabels) {
  const LabelTemplate fallback = DefaultLabelTemplate(numberLabels);
  return ReadLabelTemplate(LabelTemplatePath(numberLabels), fallback).value_or(fallback);
}

bool WriteLabelTemplate(const QString &path, const LabelTemplate &labelTemplate) {
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  // A failed write makes commit return false and leaves any existing file unchanged.
  file.write(LabelTemplateToJson(labelTemplate));
  return file.commit();
}
