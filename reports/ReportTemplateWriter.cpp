// Writing a template file in the form ReportTemplateReader.cpp reads.

#include "reports/ReportPaper.h"
#include "reports/ReportTemplate.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {

// Ten significant digits with no trailing zeros: 0.2 gives "0.2", 190 gives "190", one third gives
// "0.3333333333".
QString number(double value) { return QString::number(value, 'g', 10); }

class TemplateWriter {
public:
  // Output is indented two spaces per level. The writer appends to the given array, which must
  // outlive it.
  explicit TemplateWriter(QByteArray *out) : xml_(out) {
    xml_.setAutoFormatting(true);
    xml_.setAutoFormattingIndent(2);
  }

  // Elements follow the order the reader accepts: page first, then title, pageHeader, the sections
  // in order, summary and pageFooter. Absent optional bands are skipped, and an empty name is left
  // out, which reads back as empty.
  void write(const ReportTemplate &report) {
    xml_.writeStartDocument();
    xml_.writeStartElement("report");
    xml_.writeAttribute("version", "1");
    if (!report.name.isEmpty())
      xml_.writeAttribute("name", report.name);
    writePage(report.page);
    writeBand("title", report.title);
    writeBand("pageHeader", report.pageHeader);
    for (const ReportDataSection &section : report.sections)
      writeSection(section);
    writeBand("summary", report.summary);
    writeBand("pageFooter", report.pageFooter);
    xml_.writeEndElement();
    xml_.writeEndDocument();
  }

private:
  // Orientation is always written, so a turned named paper reads back turned; without it the
  // reader stands a named paper upright. Margins are always written as four numbers: left, top,
  // right, bottom.
  void writePage(const ReportPageSetup &page) {
    xml_.writeStartElement("page");
    const QString paper = ReportPaperName(page.size);
    if (!paper.isEmpty()) {
      xml_.writeAttribute("paper", paper);
    } else {
      xml_.writeAttribute("width", number(page.size.width()));
      xml_.writeAttribute("height", number(page.size.height()));
    }
    xml_.writeAttribute("orientation", page.size.width() > page.size.height() ? "landscape" : "portrait");
    const QMarginsF &m = page.margins;
    xml_.writeAttribute(
        "margins",
        QStringList{number(m.left()), number(m.top()), number(m.right()), number(m.bottom())}.join(' '));
    xml_.writeAttribute("font", page.fontFamily);
    xml_.writeAttribute("fontSize", number(page.fontSize));
    xml_.writeEndElement();
  }

  // Header, row, detail, then footer: this is the order the reader requires, with the header
  // before the row and the detail and footer after it.
  void writeSection(const ReportDataSection &section) {
    xml_.writeStartElement("data");
    xml_.writeAttribute("dataSet", section.master.dataSet);
    if (!section.master.repeatHeader)
      xml_.writeAttribute("repeat", "false");
    if (section.master.printIfDetailEmpty)
      xml_.writeAttribute("printIfDetailEmpty", "true");
    writeBand("header", section.master.header);
    writeBand("row", section.master.row);
    if (const auto &detail = section.detail) {
      xml_.writeStartElement("detail");
      xml_.writeAttribute("dataSet", detail->dataSet);
      xml_.writeAttribute("key", detail->key);
      // masterKey is written only when set, because the reader refuses an empty one given
      // explicitly.
      if (!detail->masterKey.isEmpty())
        xml_.writeAttribute("masterKey", detail->masterKey);
      if (!detail->repeatHeader)
        xml_.writeAttribute("repeat", "false");
      writeBand("header", detail->header);
      writeBand("row", detail->row);
      writeBand("footer", detail->footer);
      xml_.writeEndElement();
    }
    writeBand("footer", section.master.footer);
    xml_.writeEndElement();
  }

  void writeBand(const QString &element, const std::optional<ReportBand> &band) {
    if (band)
      writeBand(element, *band);
  }

  void writeBand(const QString &element, const ReportBand &band) {
    xml_.writeStartElement(element);
    xml_.writeAttribute("height", number(band.height));
    for (const ReportObject &object : band.objects)
      writeObject(object);
    xml_.writeEndElement();
  }

  void writeObject(const ReportObject &object) {
    static const char *const kinds[] = {"text", "line", "barcode"};
    // Indexes the names by the enum's order: Text, Line, Barcode.
    xml_.writeStartElement(kinds[int(object.kind)]);
    if (!object.name.isEmpty())
      xml_.writeAttribute("name", object.name);
    xml_.writeAttribute("left", number(object.rect.left()));
    xml_.writeAttribute("top", number(object.rect.top()));
    xml_.writeAttribute("width", number(object.rect.width()));
    xml_.writeAttribute("height", number(object.rect.height()));
    // Compared with a default-constructed object, so the default 0.2 is left out and reads back as
    // the same value.
    if (object.lineWidth != ReportObject().lineWidth)
      xml_.writeAttribute("lineWidth", number(object.lineWidth));
    if (object.kind == ReportObject::Kind::Line) {
      xml_.writeEndElement();
      return;
    }
    // A fontSize of 0 means the page's size and is left out; the reader gives 0 for an absent
    // value too.
    if (object.fontSize > 0)
      xml_.writeAttribute("fontSize", number(object.fontSize));
    if (object.bold)
      xml_.writeAttribute("bold", "true");
    if (object.italic)
      xml_.writeAttribute("italic", "true");
    if (object.wrap)
      xml_.writeAttribute("wrap", "true");
    // Left and vertical centre are the reader's defaults and are not written. HCenter is tested
    // before Right.
    if (object.align & Qt::AlignHCenter)
      xml_.writeAttribute("align", "center");
    else if (object.align & Qt::AlignRight)
      xml_.writeAttribute("align", "right");
    if (object.align & Qt::AlignTop)
      xml_.writeAttribute("valign", "top");
    else if (object.align & Qt::AlignBottom)
      xml_.writeAttribute("valign", "bottom");
    if (object.frame)
      xml_.writeAttribute("frame", frameText(object.frame));
    // writeCharacters escapes characters such as < and &, so the contents reach the reader
    // unchanged.
    if (!object.contents.isEmpty())
      xml_.writeCharacters(object.contents);
    xml_.writeEndElement();
  }

  static QString frameText(int frame) {
    // All four bits give "all". Otherwise the sides are listed in left, top, right, bottom order;
    // for example 5 gives "left right".
    if ((frame & FrameAll) == FrameAll)
      return QStringLiteral("all");
    QStringList sides;
    if (frame & FrameLeft)
      sides << "left";
    if (frame & FrameTop)
      sides << "top";
    if (frame & FrameRight)
      sides << "right";
    if (frame & FrameBottom)
      sides << "bottom";
    return sides.join(' ');
  }

  QXmlStreamWriter xml_;
};

} // namespace

QByteArray SaveReportTemplate(const ReportTemplate &report) {
  QByteArray out;
  TemplateWriter(&out).write(report);
  return out;
}

void WriteReportTemplate(const ReportTemplate &report, const QString &path) {
  const QByteArray contents = SaveReportTemplate(report);
  // QSaveFile writes to a temporary file and replaces the target only on commit. If open or write
  // fails, commit is never reached and the target keeps its old contents.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit())
    throw ReportTemplateError(QStringLiteral("不能写入报表模板 %1：%2").arg(path, file.errorString()));
}
