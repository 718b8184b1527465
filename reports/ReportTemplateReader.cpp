// Reading a template file. The reader is strict on purpose: a template may
// come from outside (an update, the rights file), so every element and
// attribute must be one this program knows, and a mistake is reported with
// its line rather than printed as a half-empty page.

#include "reports/ReportPaper.h"
#include "reports/ReportTemplate.h"
#include "reports/ReportText.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// Both the file size and the bytes handed to the parser are checked against this 4 MiB limit
// before any XML is read.
constexpr qint64 kMaxTemplateBytes = 4 * 1024 * 1024;
// Upper bound for every size and position in millimetres: paper, bands and objects.
constexpr double kMaxMillimetres = 2000;
// The root's version attribute must equal this number as text, so "1.0" or a missing version is
// refused.
constexpr int kFormatVersion = 1;

// Names for data sets and objects: an ASCII letter or underscore, then letters, digits or
// underscores. "frxDBDataset_SellKeHu" passes, while "1abc" and "a-b" fail.
bool isIdentifier(const QString &text) {
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return identifier.match(text).hasMatch();
}

// A detail's link fields may hold any character except a double quote or a line break, and may not
// be empty.
bool isFieldName(const QString &text) {
  return !text.isEmpty() && !text.contains('"') && !text.contains('\n') && !text.contains('\r');
}

// Letters and digits of any script, space, underscore and hyphen, 1 to 64 characters. "Noto Sans
// CJK SC" passes, while a name with a comma or semicolon fails.
bool isFontFamily(const QString &text) {
  static const QRegularExpression family(QStringLiteral(R"(^[\p{L}\p{N} _-]{1,64}$)"));
  return family.match(text).hasMatch();
}

// Pulls the XML forward one event at a time. Each read method expects the reader to stand on its
// element's start tag and leaves it on the matching end tag. Every failure throws through fail, so
// a read gives a whole template or nothing.
class TemplateReader {
public:
  TemplateReader(const QByteArray &contents, const QString &source) : xml_(contents), source_(source) {}

  ReportTemplate read() {
    if (!nextElement())
      fail(QStringLiteral("文件中没有报表"));
    if (xml_.name() != QLatin1String("report"))
      fail(QStringLiteral("不是本程序的报表模板（根元素是 <%1>）").arg(xml_.name().toString()));
    // Only version and name may appear on the root.
    checkAttributes({"version", "name"});
    if (xml_.attributes().value("version") != QString::number(kFormatVersion))
      fail(QStringLiteral("不支持的模板版本“%1”").arg(xml_.attributes().value("version").toString()));
    ReportTemplate report;
    report.name = xml_.attributes().value("name").toString();

    bool hadPage = false;
    // Children may come in any order. page and each single band may appear at most once, data any
    // number of times, and sections keep their file order.
    while (nextChild()) {
      const QString element = xml_.name().toString();
      if (element == "page") {
        once(hadPage);
        report.page = readPage();
      } else if (element == "title") {
        report.title = readSingle(report.title);
      } else if (element == "pageHeader") {
        report.pageHeader = readSingle(report.pageHeader);
      } else if (element == "summary") {
        report.summary = readSingle(report.summary);
      } else if (element == "pageFooter") {
        report.pageFooter = readSingle(report.pageFooter);
      } else if (element == "data") {
        report.sections.append(readSection());
      } else {
        unknownElement();
      }
    }
    // Any element that starts after the root has closed is refused.
    if (nextElement())
      fail(QStringLiteral("报表之后还有内容"));
    // Duplicate names can only be judged once every band is read, so this check comes last.
    checkNames(report);
    return report;
  }

private:
  // Prefixes the message with the source name, when there is one, and the line the reader stands
  // on. Because it is noreturn, callers such as boolean and choice can end without a return.
  [[noreturn]] void fail(const QString &what) const {
    const QString where =
        source_.isEmpty() ? QStringLiteral("报表模板") : QStringLiteral("报表模板 %1").arg(source_);
    throw ReportTemplateError(QStringLiteral("%1 第 %2 行：%3").arg(where).arg(xml_.lineNumber()).arg(what));
  }

  [[noreturn]] void unknownElement() const {
    fail(QStringLiteral("不认识的元素 <%1>").arg(xml_.name().toString()));
  }

  void failOnXmlError() const {
    if (xml_.hasError())
      fail(QStringLiteral("XML 格式错误：%1").arg(xml_.errorString()));
  }

  // Steps to the next start element at any depth, refusing what a template
  // never holds (text outside objects, declarations, entities).
  bool nextElement() {
    if (readToStart(/*stopAtEnd=*/false))
      return true;
    // At the end of the input a parse error, if any, is raised, so false means a clean end.
    failOnXmlError();
    return false;
  }

  // The next child of the current element; false at its end tag.
  bool nextChild() {
    if (readToStart(/*stopAtEnd=*/true))
      return true;
    // Reaching the end tag is the normal stop. Anything else means the input ran out: an XML error
    // is reported first, and otherwise the plain incomplete-file message.
    if (xml_.isEndElement())
      return false;
    failOnXmlError();
    fail(QStringLiteral("文件不完整"));
  }

  // True at the next start element; false at the end of the input or, with
  // stopAtEnd, at the next end tag.
  bool readToStart(bool stopAtEnd) {
    // Comments and the document start fall to the default case and are passed over. Whitespace
    // between elements is allowed; any other text fails, quoted up to 30 characters after
    // trimming.
    while (!xml_.atEnd()) {
      switch (xml_.readNext()) {
      case QXmlStreamReader::StartElement:
        return true;
      case QXmlStreamReader::EndElement:
        // Without stopAtEnd, end tags are stepped over, so nextElement crosses them; read calls it
        // only before the root and after it.
        if (stopAtEnd)
          return false;
        break;
      case QXmlStreamReader::Characters:
        if (!xml_.isWhitespace())
          fail(QStringLiteral("对象之外不能有文字：“%1”").arg(xml_.text().toString().trimmed().left(30)));
        break;
      case QXmlStreamReader::DTD:
      case QXmlStreamReader::EntityReference:
      case QXmlStreamReader::ProcessingInstruction:
        // fail never returns, so this case does not run on into default.
        fail(QStringLiteral("模板中不能有声明或实体"));
      default:
        break;
      }
    }
    return false;
  }

  void once(bool &seen) const {
    if (seen)
      fail(QStringLiteral("元素 <%1> 只能有一个").arg(xml_.name().toString()));
    seen = true;
  }

  // An attribute with a namespace prefix never matches, even when its local name is allowed.
  void checkAttributes(const QList<const char *> &allowed) const {
    for (const QXmlStreamAttribute &attribute : xml_.attributes()) {
      bool known = false;
      for (const char *name : allowed)
        known = known || (attribute.prefix().isEmpty() && attribute.name() == QLatin1String(name));
      if (!known)
        fail(QStringLiteral("元素 <%1> 不认识属性 %2")
                 .arg(xml_.name().toString(), attribute.qualifiedName().toString()));
    }
  }

  bool has(const char *name) const { return xml_.attributes().hasAttribute(QLatin1String(name)); }
  QString text(const char *name) const { return xml_.attributes().value(QLatin1String(name)).toString(); }

  // Only presence is checked, not emptiness: an attribute given as an empty string passes here and
  // is judged by the caller.
  QString required(const char *name) const {
    if (!has(name))
      fail(QStringLiteral("元素 <%1> 缺少属性 %2").arg(xml_.name().toString(), QLatin1String(name)));
    return text(name);
  }

  double number(const char *name, double fallback, double min, double max) const {
    if (!has(name))
      return fallback;
    return parseNumber(name, text(name), min, max);
  }

  double requiredNumber(const char *name, double min, double max) const {
    return parseNumber(name, required(name), min, max);
  }

  // The value is trimmed before conversion. A value that does not convert, is not finite or lies
  // outside min to max fails; for example fontSize="3" with the range 4 to 72 is refused.
  double parseNumber(const char *name, const QString &value, double min, double max) const {
    bool ok = false;
    const double result = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(result) || result < min || result > max)
      fail(QStringLiteral("属性 %1 的值“%2”应是 %3 到 %4 之间的数")
               .arg(QLatin1String(name), value)
               .arg(min)
               .arg(max));
    return result;
  }

  // Only the exact lower-case words count, so "True" or "1" fail rather than fall back.
  bool boolean(const char *name, bool fallback) const {
    if (!has(name))
      return fallback;
    const QString value = text(name);
    if (value == "true")
      return true;
    if (value == "false")
      return false;
    fail(QStringLiteral("属性 %1 的值“%2”应是 true 或 false").arg(QLatin1String(name), value));
  }

  template <typename T>
  T choice(const char *name, T fallback, const QList<QPair<const char *, T>> &options) const {
    if (!has(name))
      return fallback;
    const QString value = text(name);
    for (const auto &option : options)
      if (value == QLatin1String(option.first))
        return option.second;
    fail(QStringLiteral("属性 %1 不认识值“%2”").arg(QLatin1String(name), value));
  }

  ReportPageSetup readPage() {
    checkAttributes({"paper", "orientation", "width", "height", "margins", "font", "fontSize"});
    ReportPageSetup page;
    // Paper and an explicit size exclude each other. With neither, the default size of
    // ReportPageSetup stays.
    if (has("paper") && (has("width") || has("height")))
      fail(QStringLiteral("<page> 只能给出 paper 或者 width 和 height"));
    if (has("paper")) {
      const std::optional<QSizeF> size = ReportPaperSize(text("paper"));
      if (!size)
        fail(QStringLiteral("不认识的纸张“%1”").arg(text("paper")));
      page.size = *size;
    } else if (has("width") || has("height")) {
      // Once either dimension is given both are required, each from 20 to kMaxMillimetres.
      page.size =
          QSizeF(requiredNumber("width", 20, kMaxMillimetres), requiredNumber("height", 20, kMaxMillimetres));
    }
    // A named paper stands upright unless turned; a size given in full keeps
    // its shape unless an orientation says otherwise.
    const bool wide = page.size.width() > page.size.height();
    // Example: width="297" height="210" with no orientation makes wide and landscape both true, so
    // nothing turns. Adding orientation="portrait" makes landscape false, and transpose gives 210
    // by 297.
    const bool landscape =
        choice<bool>("orientation", has("paper") ? false : wide, {{"portrait", false}, {"landscape", true}});
    if (landscape != wide)
      page.size.transpose();
    if (has("margins"))
      page.margins = readMargins(text("margins"));
    if (has("font")) {
      if (!isFontFamily(text("font")))
        fail(QStringLiteral("字体名“%1”不合适").arg(text("font")));
      page.fontFamily = text("font");
    }
    // The fallback is the setup's default, so fontSize only overrides it when present.
    page.fontSize = number("fontSize", page.fontSize, 4, 72);
    // Runs once size and margins are both final. With a 210 mm width, margins of 10 and 10 leave
    // 190 mm; left and right margins that add up to 210 or more fail.
    if (page.margins.left() + page.margins.right() >= page.size.width() ||
        page.margins.top() + page.margins.bottom() >= page.size.height())
      fail(QStringLiteral("页边距比纸张还大"));
    endOfEmptyElement();
    return page;
  }

  // One number applies to all four sides ("5" gives 5 5 5 5). Four numbers are read as left, top,
  // right, bottom, each 0 to 200. Two or three numbers fail.
  QMarginsF readMargins(const QString &value) const {
    const QStringList items = value.simplified().split(' ', Qt::SkipEmptyParts);
    if (items.size() != 1 && items.size() != 4)
      fail(QStringLiteral("margins 应是一个数或者四个数（左 上 右 下）"));
    QList<double> numbers;
    for (const QString &item : items)
      numbers.append(parseNumber("margins", item, 0, 200));
    if (numbers.size() == 1)
      return QMarginsF(numbers[0], numbers[0], numbers[0], numbers[0]);
    return QMarginsF(numbers[0], numbers[1], numbers[2], numbers[3]);
  }

  // The element may hold only whitespace or comments. Its name is taken first because a child
  // would move the reader onto that child before the message is built.
  void endOfEmptyElement() {
    const QString element = xml_.name().toString();
    if (nextChild())
      fail(QStringLiteral("<%1> 中不能有 <%2>").arg(element, xml_.name().toString()));
  }

  ReportBand readSingle(const std::optional<ReportBand> &existing) {
    if (existing)
      fail(QStringLiteral("元素 <%1> 只能有一个").arg(xml_.name().toString()));
    return readBand();
  }

  // Height may be 0. Objects keep their file order, and any child other than text, line or barcode
  // fails.
  ReportBand readBand() {
    checkAttributes({"height"});
    ReportBand band;
    band.height = requiredNumber("height", 0, kMaxMillimetres);
    while (nextChild()) {
      const QString element = xml_.name().toString();
      if (element == "text")
        band.objects.append(readObject(ReportObject::Kind::Text));
      else if (element == "line")
        band.objects.append(readObject(ReportObject::Kind::Line));
      else if (element == "barcode")
        band.objects.append(readObject(ReportObject::Kind::Barcode));
      else
        unknownElement();
    }
    return band;
  }

  ReportObject readObject(ReportObject::Kind kind) {
    ReportObject object;
    object.kind = kind;
    // Lines take no name, font or alignment attributes. Barcodes accept the same attributes as
    // text.
    if (kind == ReportObject::Kind::Line)
      checkAttributes({"left", "top", "width", "height", "lineWidth"});
    else
      checkAttributes({"name", "left", "top", "width", "height", "fontSize", "bold", "italic", "align",
                       "valign", "frame", "wrap", "lineWidth"});
    if (has("name")) {
      object.name = text("name");
      if (!isIdentifier(object.name))
        fail(QStringLiteral("对象名“%1”只能由字母、数字和下划线组成").arg(object.name));
    }
    object.rect =
        QRectF(requiredNumber("left", 0, kMaxMillimetres), requiredNumber("top", 0, kMaxMillimetres),
               requiredNumber("width", 0, kMaxMillimetres), requiredNumber("height", 0, kMaxMillimetres));
    // lineWidth applies to every kind, so it is read before lines return.
    object.lineWidth = number("lineWidth", object.lineWidth, 0, 5);
    if (kind == ReportObject::Kind::Line) {
      endOfEmptyElement();
      return object;
    }
    // An absent value gives 0, meaning the page's size. A value that is given must be 4 to 72, so
    // 0 cannot be written explicitly.
    object.fontSize = number("fontSize", 0, 4, 72);
    object.bold = boolean("bold", false);
    object.italic = boolean("italic", false);
    object.wrap = boolean("wrap", false);
    const Qt::Alignment horizontal = choice<Qt::Alignment>(
        "align", Qt::AlignLeft,
        {{"left", Qt::AlignLeft}, {"center", Qt::AlignHCenter}, {"right", Qt::AlignRight}});
    const Qt::Alignment vertical = choice<Qt::Alignment>(
        "valign", Qt::AlignVCenter,
        {{"top", Qt::AlignTop}, {"center", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom}});
    // Without attributes this gives left and vertically centred, the same as ReportObject's own
    // default.
    object.align = horizontal | vertical;
    if (has("frame"))
      object.frame = readFrame(text("frame"));

    // The start line is saved because readElementText moves the reader to the end tag, and an
    // error in the contents should point at the object's start.
    const qint64 line = xml_.lineNumber();
    // A child element inside the contents is an XML error, and the next line raises it.
    object.contents = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    failOnXmlError();
    // ParseReportText throws without a location, so its error is rethrown here with the source and
    // the saved line, in the same form fail uses.
    try {
      object.parts = ParseReportText(object.contents);
    } catch (const ReportTemplateError &e) {
      const QString where =
          source_.isEmpty() ? QStringLiteral("报表模板") : QStringLiteral("报表模板 %1").arg(source_);
      throw ReportTemplateError(QStringLiteral("%1 第 %2 行：%3").arg(where).arg(line).arg(e.text()));
    }
    return object;
  }

  // Sides combine by OR, so repeats do no harm: "left left top" gives 3, and "all" together with
  // any side gives 15.
  int readFrame(const QString &value) const {
    int frame = 0;
    for (const QString &side : value.simplified().split(' ', Qt::SkipEmptyParts)) {
      if (side == "all")
        frame |= FrameAll;
      else if (side == "left")
        frame |= FrameLeft;
      else if (side == "top")
        frame |= FrameTop;
      else if (side == "right")
        frame |= FrameRight;
      else if (side == "bottom")
        frame |= FrameBottom;
      else
        fail(QStringLiteral("frame 不认识“%1”").arg(side));
    }
    return frame;
  }

  ReportDataSection readSection() {
    ReportDataSection section;
    // The master's attributes are read before its children, because nextChild moves the reader
    // away from the <data> start tag.
    checkAttributes({"dataSet", "repeat", "printIfDetailEmpty"});
    section.master.dataSet = dataSetName();
    section.master.repeatHeader = boolean("repeat", true);
    section.master.printIfDetailEmpty = boolean("printIfDetailEmpty", false);
    // hadRow orders the children: a header only before the row, a detail and a footer only after
    // it.
    bool hadRow = false;
    while (nextChild()) {
      const QString element = xml_.name().toString();
      if (element == "detail") {
        if (section.detail)
          fail(QStringLiteral("一个 <data> 只能有一个 <detail>"));
        if (!hadRow)
          fail(QStringLiteral("<detail> 应在 <row> 之后"));
        section.detail = readDetail();
      } else if (!readListBand(section.master, hadRow)) {
        unknownElement();
      }
    }
    if (!hadRow)
      fail(QStringLiteral("<data dataSet=\"%1\"> 缺少 <row>").arg(section.master.dataSet));
    return section;
  }

  ReportDataBand readDetail() {
    ReportDataBand detail;
    checkAttributes({"dataSet", "key", "masterKey", "repeat"});
    detail.dataSet = dataSetName();
    detail.key = required("key");
    // An absent masterKey leaves the field empty. A masterKey given as an empty string counts as
    // present and fails the check below.
    detail.masterKey = text("masterKey");
    if (!isFieldName(detail.key) || (has("masterKey") && !isFieldName(detail.masterKey)))
      fail(QStringLiteral("<detail> 的关联字段名不合适"));
    detail.repeatHeader = boolean("repeat", true);
    bool hadRow = false;
    while (nextChild())
      if (!readListBand(detail, hadRow))
        unknownElement();
    if (!hadRow)
      fail(QStringLiteral("<detail dataSet=\"%1\"> 缺少 <row>").arg(detail.dataSet));
    return detail;
  }

  // header, row and footer of a list; false for any other element.
  bool readListBand(ReportDataBand &list, bool &hadRow) {
    const QString element = xml_.name().toString();
    if (element == "header") {
      // A second header fails, and so does a header after the row. A footer needs the row before
      // it and may appear once.
      if (list.header || hadRow)
        fail(QStringLiteral("<header> 只能有一个，且在 <row> 之前"));
      list.header = readBand();
    } else if (element == "row") {
      once(hadRow);
      list.row = readBand();
    } else if (element == "footer") {
      if (list.footer || !hadRow)
        fail(QStringLiteral("<footer> 只能有一个，且在 <row> 之后"));
      list.footer = readBand();
    } else {
      return false;
    }
    return true;
  }

  QString dataSetName() const {
    const QString name = required("dataSet");
    if (!isIdentifier(name))
      fail(QStringLiteral("数据集名“%1”只能由字母、数字和下划线组成").arg(name));
    return name;
  }

  // Names are how windows fill objects: two objects of one name would leave
  // one of them unfilled.
  void checkNames(const ReportTemplate &report) const {
    // Names are compared without case, like findObject, so "Memo4" and "memo4" clash. This error
    // has no line because it is found after reading.
    QSet<QString> seen;
    for (const QString &name : report.objectNames()) {
      if (seen.contains(name.toLower()))
        throw ReportTemplateError(QStringLiteral("%1：对象名“%2”重复了")
                                      .arg(source_.isEmpty() ? QStringLiteral("报表模板")
                                                             : QStringLiteral("报表模板 %1").arg(source_),
                                           name));
      seen.insert(name.toLower());
    }
  }

  QXmlStreamReader xml_;
  QString source_;
};

} // namespace

ReportTemplate ParseReportTemplate(const QByteArray &contents, const QString &sourceName) {
  // Checked before parsing, so oversized input is refused before any reader is built.
  if (contents.size() > kMaxTemplateBytes)
    throw ReportTemplateError(QStringLiteral("报表模板 %1 太大").arg(sourceName));
  return TemplateReader(contents, sourceName).read();
}

ReportTemplate LoadReportTemplate(const QString &path) {
  // Once the file is found, messages give only its file name; not-found and open errors give the
  // full path.
  const QString name = QFileInfo(path).fileName();
  QFile file(path);
  if (!file.exists())
    throw ReportTemplateError(QStringLiteral("找不到报表模板 %1").arg(path));
  // The size is checked before reading, so an oversized file is never loaded.
  if (file.size() > kMaxTemplateBytes)
    throw ReportTemplateError(QStringLiteral("报表模板 %1 太大").arg(name));
  if (!file.open(QIODevice::ReadOnly))
    throw ReportTemplateError(QStringLiteral("不能读取报表模板 %1：%2").arg(path, file.errorString()));
  return ParseReportTemplate(file.readAll(), name);
}
