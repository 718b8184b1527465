/*
 * Scans a workbook's XML as raw bytes and finds tags, elements and attribute values by their
 * offsets, so callers can edit a part in place. NextXmlTag is the basic step: it finds the next
 * '<' that opens a real tag, passes over comments, CDATA, processing instructions and doctypes
 * through pastNonTag, and records the tag's span, kind and name. The element walkers (end, first
 * child, next sibling, named child, count, insertion place) chain NextXmlTag calls and match
 * depth. The attribute helpers work on a tag's own text through attributeSpan. Malformed input
 * throws XlsxError with a short reason.
 */
#include "workbooks/XmlText.h"

#include "workbooks/XlsxReader.h"

#include <utility>

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

[[noreturn]] void broken(const char *what) {
  throw XlsxError(QStringLiteral("工作簿已损坏（%1）").arg(QString::fromUtf8(what)));
}

// Past the end of a construct that is no tag (comment, CDATA, processing
// instruction, doctype) starting at the '<' at at; -1 when at holds a tag.
qsizetype pastNonTag(const QByteArray &xml, qsizetype at) {
  const QByteArrayView rest = QByteArrayView(xml).sliced(at);
  // The search starts at the '<' plus the opener's length, so the opener's own characters cannot
  // close it. It returns the offset past the closing sequence, or throws when the text ends first.
  auto skipTo = [&](const char *close, qsizetype from) {
    const qsizetype found = xml.indexOf(close, at + from);
    if (found < 0)
      broken("XML 未结束");
    return found + qsizetype(qstrlen(close));
  };
  if (rest.startsWith("<!--"))
    return skipTo("-->", 4);
  if (rest.startsWith("<![CDATA["))
    return skipTo("]]>", 9);
  if (rest.startsWith("<?"))
    return skipTo("?>", 2);
  // This test comes last because "<!--" and "<![CDATA[" also start with "<!" and need their own
  // longer closers.
  if (rest.startsWith("<!"))
    return skipTo(">", 2);
  return -1;
}

// The value of the attribute in the tag's text, as [begin, end) offsets
// into it; nothing when the tag lacks it.
std::optional<std::pair<qsizetype, qsizetype>> attributeSpan(QByteArrayView tag, QByteArrayView name) {
  // Offsets are relative to the tag text. Starting at 1 skips its '<', and the first loop passes
  // the element name before any attribute is read.
  qsizetype at = 1;
  while (at < tag.size() && !isSpace(tag[at]) && tag[at] != '>' && tag[at] != '/')
    ++at; // the element's name
  for (;;) {
    while (at < tag.size() && isSpace(tag[at]))
      ++at;
    if (at >= tag.size() || tag[at] == '>' || tag[at] == '/')
      return std::nullopt;
    const qsizetype nameBegin = at;
    while (at < tag.size() && tag[at] != '=' && !isSpace(tag[at]))
      ++at;
    const QByteArrayView attribute = tag.sliced(nameBegin, at - nameBegin);
    while (at < tag.size() && isSpace(tag[at]))
      ++at;
    if (at >= tag.size() || tag[at] != '=')
      broken("属性");
    ++at;
    while (at < tag.size() && isSpace(tag[at]))
      ++at;
    if (at >= tag.size() || (tag[at] != '"' && tag[at] != '\''))
      broken("属性");
    const char quote = tag[at];
    const qsizetype valueBegin = ++at;
    while (at < tag.size() && tag[at] != quote)
      ++at;
    if (at >= tag.size())
      broken("属性");
    // Example: in <c r="A1" t="s"> the name "t" gives (13, 14), the span of s without its quotes.
    // A non-matching attribute is skipped whole, value included, so text inside a value cannot
    // match.
    if (attribute == name)
      return std::make_pair(valueBegin, at);
    ++at;
  }
}

XmlTag matchingEndTag(const QByteArray &xml, const XmlTag &start) {
  // Only start and end tags change the depth, since an empty tag is a whole element. The end tag
  // that brings the depth to 0 must have the start's name, or the element counts as unfinished.
  int depth = 1;
  for (XmlTag tag = NextXmlTag(xml, start.end);; tag = NextXmlTag(xml, tag.end)) {
    if (tag.isNull())
      broken("元素未结束");
    if (tag.kind == XmlTag::Start)
      ++depth;
    else if (tag.kind == XmlTag::End && --depth == 0) {
      if (tag.name != start.name)
        broken("元素未结束");
      return tag;
    }
  }
}

} // namespace

QByteArrayView XmlTag::localName() const {
  const qsizetype colon = name.indexOf(':');
  // With no colon, indexOf gives -1, so sliced(0) yields the whole name.
  return QByteArrayView(name).sliced(colon + 1);
}

QByteArray XmlTag::prefix() const {
  const qsizetype colon = name.indexOf(':');
  return colon < 0 ? QByteArray() : name.left(colon + 1);
}

XmlTag NextXmlTag(const QByteArray &xml, qsizetype from) {
  for (qsizetype at = xml.indexOf('<', from); at >= 0; at = xml.indexOf('<', at)) {
    const qsizetype past = pastNonTag(xml, at);
    // A non-tag construct resumes the search past its end, so a '<' inside a comment or CDATA
    // never starts a tag.
    if (past >= 0) {
      at = past;
      continue;
    }
    XmlTag tag;
    tag.begin = at;
    qsizetype p = at + 1;
    if (p < xml.size() && xml[p] == '/') {
      tag.kind = XmlTag::End;
      ++p;
    }
    const qsizetype nameBegin = p;
    while (p < xml.size() && !isSpace(xml[p]) && xml[p] != '>' && xml[p] != '/')
      ++p;
    if (p == nameBegin)
      broken("标记");
    tag.name = xml.mid(nameBegin, p - nameBegin);
    // Quote tracking lets a '>' inside an attribute value pass without ending the tag.
    char quote = 0;
    for (; p < xml.size(); ++p) {
      const char c = xml[p];
      if (quote) {
        if (c == quote)
          quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      }
    }
    if (p >= xml.size())
      broken("标记未结束");
    tag.end = p + 1;
    // A '/' just before the '>' makes a start tag empty, as in <row r="3"/>.
    if (tag.kind == XmlTag::Start && xml[p - 1] == '/')
      tag.kind = XmlTag::Empty;
    return tag;
  }
  // With no further '<' in the text, the null tag ends the callers' loops.
  return {};
}

XmlTag XmlRoot(const QByteArray &xml) {
  const XmlTag root = NextXmlTag(xml, 0);
  // An end tag first, or no tag at all, means the part has no root element.
  if (root.isNull() || root.kind == XmlTag::End)
    broken("没有根元素");
  return root;
}

qsizetype XmlElementEnd(const QByteArray &xml, const XmlTag &start) {
  return start.kind == XmlTag::Empty ? start.end : matchingEndTag(xml, start).end;
}

qsizetype XmlEndTagBegin(const QByteArray &xml, const XmlTag &start) {
  return start.kind == XmlTag::Empty ? start.end : matchingEndTag(xml, start).begin;
}

XmlTag FirstXmlChild(const QByteArray &xml, const XmlTag &parent) {
  if (parent.kind == XmlTag::Empty)
    return {};
  const XmlTag tag = NextXmlTag(xml, parent.end);
  // The tag after the start tag is either the first child or, when it is an end tag, the parent's
  // own end.
  return tag.kind == XmlTag::End ? XmlTag() : tag;
}

XmlTag NextXmlSibling(const QByteArray &xml, const XmlTag &child) {
  // Resuming past the child's whole element skips its descendants, so only direct children are
  // visited.
  const XmlTag tag = NextXmlTag(xml, XmlElementEnd(xml, child));
  return tag.kind == XmlTag::End ? XmlTag() : tag;
}

XmlTag XmlChild(const QByteArray &xml, const XmlTag &parent, QByteArrayView localName) {
  for (XmlTag child = FirstXmlChild(xml, parent); !child.isNull(); child = NextXmlSibling(xml, child))
    if (child.localName() == localName)
      return child;
  return {};
}

int XmlChildCount(const QByteArray &xml, const XmlTag &parent) {
  int count = 0;
  for (XmlTag child = FirstXmlChild(xml, parent); !child.isNull(); child = NextXmlSibling(xml, child))
    ++count;
  return count;
}

qsizetype XmlChildPlace(const QByteArray &xml, const XmlTag &parent, const QList<QByteArrayView> &followers) {
  for (XmlTag child = FirstXmlChild(xml, parent); !child.isNull(); child = NextXmlSibling(xml, child))
    if (followers.contains(child.localName()))
      return child.begin;
  // When no child is a follower, the new child goes before the parent's end tag, after its last
  // child.
  return XmlEndTagBegin(xml, parent);
}

void AppendXmlChildren(QByteArray &xml, const XmlTag &parent, const QByteArray &elements, int count) {
  const QByteArrayView tagText = QByteArrayView(xml).sliced(parent.begin, parent.end - parent.begin);
  const QByteArray startTag =
      count < 0 ? tagText.toByteArray() : WithXmlAttribute(tagText, "count", QByteArray::number(count));
  // An empty parent is rewritten whole: the opened start tag, then the elements, then an end tag
  // with the same name.
  if (parent.kind == XmlTag::Empty) {
    xml.replace(parent.begin, parent.end - parent.begin,
                OpenedXmlTag(startTag) + elements + "</" + parent.name + '>');
    return;
  }
  xml.insert(XmlEndTagBegin(xml, parent), elements); // after the start tag: its place stays
  // The start tag is replaced second because a changed count attribute alters its length, which
  // would shift the end tag's offset.
  xml.replace(parent.begin, parent.end - parent.begin, startTag);
}

std::optional<QByteArray> XmlAttribute(const QByteArray &xml, const XmlTag &tag, QByteArrayView name) {
  const QByteArrayView text = QByteArrayView(xml).sliced(tag.begin, tag.end - tag.begin);
  const auto span = attributeSpan(text, name);
  if (!span)
    return std::nullopt;
  return text.sliced(span->first, span->second - span->first).toByteArray();
}

QByteArray WithXmlAttribute(QByteArrayView tagText, QByteArrayView name, QByteArrayView value) {
  QByteArray tag = tagText.toByteArray();
  if (const auto span = attributeSpan(tagText, name))
    return tag.replace(span->first, span->second - span->first, value.toByteArray());
  // The new attribute goes before "/>" or ">": <row r="3"/> with spans set to 1:2 becomes <row
  // r="3" spans="1:2"/>.
  const qsizetype close = tag.endsWith("/>") ? tag.size() - 2 : tag.size() - 1;
  return tag.insert(close, ' ' + name.toByteArray() + "=\"" + value.toByteArray() + '"');
}

QByteArray OpenedXmlTag(QByteArrayView emptyTagText) {
  QByteArray tag = emptyTagText.toByteArray();
  // Only the '/' is removed; a tag without "/>" is returned as given.
  if (tag.endsWith("/>"))
    tag.remove(tag.size() - 2, 1);
  return tag;
}

QByteArray XmlEscaped(const QString &text) {
  QByteArray out = text.toUtf8();
  // '&' is replaced first, so the ampersands added by the later replacements are not escaped
  // again.
  out.replace('&', "&amp;");
  out.replace('<', "&lt;");
  out.replace('>', "&gt;");
  out.replace('"', "&quot;");
  return out;
}

QString XmlUnescaped(QByteArrayView text) {
  const QString in = QString::fromUtf8(text);
  QString out;
  out.reserve(in.size());
  for (qsizetype at = 0; at < in.size();) {
    // An '&' with no ';' anywhere after it is copied as a plain character.
    const qsizetype semicolon = in[at] == '&' ? in.indexOf(';', at) : -1;
    if (semicolon < 0) {
      out += in[at++];
      continue;
    }
    const QString entity = in.mid(at + 1, semicolon - at - 1);
    if (entity == QLatin1String("lt"))
      out += '<';
    else if (entity == QLatin1String("gt"))
      out += '>';
    else if (entity == QLatin1String("amp"))
      out += '&';
    else if (entity == QLatin1String("quot"))
      out += '"';
    else if (entity == QLatin1String("apos"))
      out += '\'';
    else if (entity.startsWith('#')) {
      bool ok = false;
      // Both hex and decimal character references are read: &#38; and &#x26; each give '&'. A
      // number that does not parse throws.
      const char32_t code = entity.startsWith(QLatin1String("#x")) ? entity.mid(2).toUInt(&ok, 16)
                                                                   : entity.mid(1).toUInt(&ok, 10);
      if (!ok)
        broken("字符引用");
      out += QString::fromUcs4(&code, 1);
    } else {
      // Any other named entity is treated as a broken part.
      broken("实体");
    }
    at = semicolon + 1;
  }
  return out;
}
