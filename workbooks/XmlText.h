#pragma once
// An XML part of a workbook changed as text: the few places that change are
// found by scanning its tags, and every other byte stays as it was. A reader
// that parses the part and writes it anew renames namespace prefixes, and
// Excel refuses a part whose mc:Ignorable names a prefix that is gone.
//
//   const XmlTag root = XmlRoot(xml);
//   const XmlTag sheets = XmlChild(xml, root, "sheets");
//   xml.insert(XmlEndTagBegin(xml, sheets), newSheet);
//
// The parts are UTF-8, as every workbook writer stores them; tags are found
// by '<' and '>' outside quoted attribute values, and comments, processing
// instructions and CDATA sections are passed over.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// One tag, as it lies in the text.
struct XmlTag {
  enum Kind { Start, End, Empty };
  qsizetype begin = -1; // at its '<'
  qsizetype end = -1;   // past its '>'
  Kind kind = Start;
  QByteArray name; // as written, prefix included

  bool isNull() const { return begin < 0; }
  // "sheetData" of "x:sheetData".
  QByteArrayView localName() const;
  // "x:" of "x:sheetData"; empty without a prefix.
  QByteArray prefix() const;
};

// The next start, end or empty tag at or after from; a null tag at the end
// of the text. Throws XlsxError for a tag that never closes.
XmlTag NextXmlTag(const QByteArray &xml, qsizetype from);
// The part's root element. Throws XlsxError when it has none.
XmlTag XmlRoot(const QByteArray &xml);
// Past the end of the element that the start (or empty) tag opens. Throws
// XlsxError when the element never ends.
qsizetype XmlElementEnd(const QByteArray &xml, const XmlTag &start);
// Where the end tag of an element begins; its own end for an empty one.
qsizetype XmlEndTagBegin(const QByteArray &xml, const XmlTag &start);

// The first child element of parent; a null tag when it has none.
XmlTag FirstXmlChild(const QByteArray &xml, const XmlTag &parent);
// The child element after this one; a null tag after the last.
XmlTag NextXmlSibling(const QByteArray &xml, const XmlTag &child);
// The first child element of that local name, or a null tag.
XmlTag XmlChild(const QByteArray &xml, const XmlTag &parent, QByteArrayView localName);
// How many child elements parent has.
int XmlChildCount(const QByteArray &xml, const XmlTag &parent);

// Where a new child of parent goes that comes before the followers in the
// schema's order of its children: at the first of them, or else at the
// parent's end. The parent is no empty element.
qsizetype XmlChildPlace(const QByteArray &xml, const XmlTag &parent, const QList<QByteArrayView> &followers);
// Adds the elements after the parent's last child, opening an empty
// element's tag for them. A count of 0 or more also sets the parent's
// "count" attribute to it (the number of children it then has).
void AppendXmlChildren(QByteArray &xml, const XmlTag &parent, const QByteArray &elements, int count = -1);

// The value of the tag's attribute as written (entities left in), or
// nothing when the tag lacks it.
std::optional<QByteArray> XmlAttribute(const QByteArray &xml, const XmlTag &tag, QByteArrayView name);
// The tag's text with the attribute set to value: replaced where it is, or
// added at the tag's end.
QByteArray WithXmlAttribute(QByteArrayView tagText, QByteArrayView name, QByteArrayView value);
// The start tag of an empty element's tag: "<row r=\"3\"/>" -> "<row r=\"3\">".
QByteArray OpenedXmlTag(QByteArrayView emptyTagText);

// Text made safe for element content and attribute values.
QByteArray XmlEscaped(const QString &text);
// Character and entity references replaced by what they stand for.
QString XmlUnescaped(QByteArrayView text);
