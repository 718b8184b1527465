/*
 * Changes the cells, fill styles and list validations of an existing workbook file through
 * XlsxParts, then writes the result over the file. The constructor follows the package
 * relationships to the workbook part, its styles part and each worksheet. It also records the
 * namespace, worksheet relationship type, id attribute name and worksheet content type the file
 * already uses, so new parts match them. Cell edits are only collected per sheet part in edits_
 * until save(), which rewrites each edited sheet, drops the calculation chain when a formula was
 * replaced, and writes the new file. Styles, added sheets, their relationships and content types
 * go into parts_ as soon as they are asked for.
 */
#include "workbooks/XlsxPatch.h"

#include "common/ExportFile.h"
#include "workbooks/WorkbookListRule.h"
#include "workbooks/XlsxParts.h"
#include "workbooks/XlsxReader.h"
#include "workbooks/XlsxWorkbook.h"
#include "workbooks/XmlText.h"

#include <QDir>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

const QString kContentTypesPart = QStringLiteral("[Content_Types].xml");
// Used only when the workbook's first element has no namespace.
const QString kMainNamespace = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
// Used, with the attribute name r:id, when no sheet of the workbook links to a worksheet.
const QString kWorksheetType =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet");
// Used when the workbook has no worksheet, or its first sheet has no content-type override.
const QString kWorksheetContentType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
const QString kStylesContentType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
// Written at the start of each part this code creates.
const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// The children of a styles part that come after fills and after cellXfs,
// in the schema's order.
const QList<QByteArrayView> kAfterFills = {"borders", "cellStyleXfs", "cellXfs", "cellStyles",
                                           "dxfs",    "tableStyles",  "colors",  "extLst"};
// Where a missing cellXfs list is placed: before the first of these the styles part has.
const QList<QByteArrayView> kAfterCellXfs = {"cellStyles", "dxfs", "tableStyles", "colors", "extLst"};

struct Relationship {
  QString type;
  QString target;
};

// A part at the top of the package has an empty folder; otherwise the folder comes without its
// trailing slash.
QString folderOf(const QString &part) {
  const qsizetype slash = part.lastIndexOf('/');
  return slash < 0 ? QString() : part.left(slash);
}

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"; the package's own: "_rels/.rels".
QString relationshipsPartOf(const QString &part) {
  const QString folder = folderOf(part);
  const QString file = folder.isEmpty() ? part : part.mid(folder.size() + 1);
  return (folder.isEmpty() ? QString() : folder + '/') + QStringLiteral("_rels/") + file +
         QStringLiteral(".rels");
}

// A relationship's target, relative to the folder of its source, as a part.
QString partOf(const QString &source, const QString &target) {
  // A target that starts with a slash already names a part from the package root; only that slash
  // is dropped after cleaning.
  if (target.startsWith('/'))
    return QDir::cleanPath(target).mid(1);
  // cleanPath resolves dots against the source's folder: source xl/workbook.xml and target
  // worksheets/../styles.xml give xl/styles.xml. With an empty source folder the doubled slash
  // collapses, so the target is taken from the root.
  return QDir::cleanPath('/' + folderOf(source) + '/' + target).mid(1);
}

void failOnXmlError(const QXmlStreamReader &xml, const QString &part) {
  if (xml.hasError())
    throw XlsxError(QStringLiteral("工作簿已损坏（%1：%2）").arg(part, xml.errorString()));
}

// Id -> relationship of the part's relationships; none when it has none.
QHash<QString, Relationship> readRelationships(const XlsxParts &parts, const QString &part) {
  QHash<QString, Relationship> relationships;
  const QString rels = relationshipsPartOf(part);
  // A part without a relationships part has no relationships.
  if (!parts.has(rels))
    return relationships;
  QXmlStreamReader xml(parts.read(rels));
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
      continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    // External targets are no parts of the package and are left out; a later entry with the same
    // Id replaces an earlier one.
    if (attributes.value("TargetMode") != QLatin1String("External"))
      relationships.insert(
          attributes.value("Id").toString(),
          {attributes.value("Type").toString(), partOf(part, attributes.value("Target").toString())});
  }
  // The loop also ends on a parse error, which is reported here.
  failOnXmlError(xml, rels);
  return relationships;
}

// The child of parent whose attribute has that value (compared without
// case, as part names are), or a null tag.
XmlTag childWith(const QByteArray &xml, const XmlTag &parent, QByteArrayView attribute,
                 const QString &value) {
  // Values are unescaped before comparing; a child without the attribute compares as an empty
  // value.
  for (XmlTag child = FirstXmlChild(xml, parent); !child.isNull(); child = NextXmlSibling(xml, child))
    if (XmlUnescaped(XmlAttribute(xml, child, attribute).value_or(QByteArray()))
            .compare(value, Qt::CaseInsensitive) == 0)
      return child;
  return {};
}

void removeElement(QByteArray &xml, const XmlTag &element) {
  xml.remove(element.begin, XmlElementEnd(xml, element) - element.begin);
}

// The index of the element among the children of the root's child list
// (fills, cellXfs), added at its end unless it is there already; a missing
// list is made, holding the defaults that Excel expects first in it.
int childOnce(QByteArray &xml, QByteArrayView list, const QByteArray &element,
              const QList<QByteArrayView> &followers, const QByteArray &defaults) {
  XmlTag root = XmlRoot(xml);
  XmlTag parent = XmlChild(xml, root, list);
  if (parent.isNull()) {
    // A root of kind XmlTag::Empty has no content to take a child list, so the styles are reported
    // as damaged.
    if (root.kind == XmlTag::Empty)
      throw XlsxError(QStringLiteral("工作簿已损坏（样式）"));
    // The new list takes the root's prefix so it lands in the root's namespace.
    const QByteArray name = root.prefix() + list.toByteArray();
    // Placed before the first follower present, keeping the schema's order; because it starts with
    // the defaults, the new element's index counts them. A styles part without fills gets none and
    // gray125, then the new fill at index 2.
    xml.insert(XmlChildPlace(xml, root, followers), '<' + name + '>' + defaults + "</" + name + '>');
    // The insert shifts every later offset, so root and parent are found again.
    root = XmlRoot(xml);
    parent = XmlChild(xml, root, list);
  }
  int index = 0;
  for (XmlTag child = FirstXmlChild(xml, parent); !child.isNull(); child = NextXmlSibling(xml, child)) {
    // Children are compared byte for byte, so only an identical element, such as one written
    // earlier for the same colour, is found again.
    if (QByteArrayView(xml).sliced(child.begin, XmlElementEnd(xml, child) - child.begin) == element)
      return index;
    ++index;
  }
  // index + 1 is the number of children the list holds once the new one is appended.
  AppendXmlChildren(xml, parent, element, index + 1);
  return index;
}

} // namespace

XlsxPatch::XlsxPatch(const QString &path) : parts_(std::make_unique<XlsxParts>(path)) {
  for (const Relationship &relationship : readRelationships(*parts_, QString()))
    if (relationship.type.endsWith(QLatin1String("/officeDocument")))
      workbookPart_ = relationship.target;
  if (workbookPart_.isEmpty())
    workbookPart_ = QStringLiteral("xl/workbook.xml");
  if (!parts_->has(workbookPart_))
    throw XlsxError(QStringLiteral("%1 不是 Excel 工作簿（.xlsx）").arg(path));

  const QHash<QString, Relationship> relationships = readRelationships(*parts_, workbookPart_);
  for (const Relationship &relationship : relationships)
    if (relationship.type.endsWith(QLatin1String("/styles")) && parts_->has(relationship.target))
      stylesPart_ = relationship.target;

  QXmlStreamReader xml(parts_->read(workbookPart_));
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement())
      continue;
    // The first start element is the workbook's root, so its namespace is the one new parts use.
    if (mainNamespace_.isEmpty())
      mainNamespace_ = xml.namespaceUri().toString();
    if (xml.name() != QLatin1String("sheet"))
      continue;
    const QString name = xml.attributes().value("name").toString();
    allSheetNames_.append(name);
    for (const QXmlStreamAttribute &attribute : xml.attributes()) {
      // Only a namespaced attribute named id links a sheet to its part; its prefix may be
      // anything, so the first worksheet's qualified name is kept for sheets added later.
      if (attribute.name() != QLatin1String("id") || attribute.namespaceUri().isEmpty())
        continue;
      const Relationship relationship = relationships.value(attribute.value().toString());
      if (!relationship.type.endsWith(QLatin1String("/worksheet")))
        continue; // chart and dialog sheets hold no cells
      sheets_.append({name, relationship.target});
      if (worksheetType_.isEmpty()) {
        worksheetType_ = relationship.type;
        relationshipIdName_ = attribute.qualifiedName().toString();
      }
    }
  }
  failOnXmlError(xml, workbookPart_);
  if (mainNamespace_.isEmpty())
    mainNamespace_ = kMainNamespace;
  if (worksheetType_.isEmpty()) {
    worksheetType_ = kWorksheetType;
    relationshipIdName_ = QStringLiteral("r:id");
  }

  worksheetContentType_ = kWorksheetContentType;
  if (!sheets_.isEmpty()) {
    const QByteArray types = parts_->read(kContentTypesPart);
    // The first sheet's override in the content types gives the content type reused for new
    // sheets.
    const XmlTag own = childWith(types, XmlRoot(types), "PartName", '/' + sheets_.first().part);
    if (!own.isNull())
      worksheetContentType_ = XmlUnescaped(XmlAttribute(types, own, "ContentType").value_or(QByteArray()));
  }
}

XlsxPatch::~XlsxPatch() = default;

const XlsxPatch::Sheet *XlsxPatch::sheetNamed(const QString &name) const {
  // Names match exactly, and only worksheets are found, not chart or dialog sheets.
  for (const Sheet &sheet : sheets_)
    if (sheet.name == name)
      return &sheet;
  return nullptr;
}

bool XlsxPatch::hasSheet(const QString &name) const { return sheetNamed(name) != nullptr; }

XlsxSheetEdits &XlsxPatch::editsOf(const QString &sheet) {
  const Sheet *found = sheetNamed(sheet);
  if (!found)
    throw XlsxError(QStringLiteral("工作簿 %1 没有工作表 %2").arg(parts_->path(), sheet));
  // Edits are keyed by part; operator[] makes an empty entry on first use, which save() skips.
  return edits_[found->part];
}

void XlsxPatch::setText(const QString &sheet, int row, int column, const QString &text, int style) {
  editsOf(sheet).setText(row, column, text, style);
}

void XlsxPatch::setNumber(const QString &sheet, int row, int column, double number, int style) {
  editsOf(sheet).setNumber(row, column, number, style);
}

int XlsxPatch::solidFillStyle(const QColor &fill) {
  // The cache is keyed by the colour's RGB value, so each colour adds its fill and style at most
  // once.
  const QRgb key = fill.rgb();
  if (fillStyles_.contains(key))
    return fillStyles_.value(key);
  if (stylesPart_.isEmpty())
    addStylesPart();
  QByteArray xml = parts_->read(stylesPart_);
  const QByteArray p = XmlRoot(xml).prefix();
  // Alpha is forced to FF and the hex written in upper case: 0xFF0000 becomes FFFF0000.
  const QByteArray argb = QByteArray::number(0xFF000000u | (key & 0xFFFFFFu), 16).toUpper();
  // The fill's index in fills is its id; the defaults none and gray125 are written only when fills
  // is missing.
  const int fillId =
      childOnce(xml, "fills",
                '<' + p + "fill><" + p + "patternFill patternType=\"solid\"><" + p + "fgColor rgb=\"" + argb +
                    "\"/><" + p + "bgColor indexed=\"64\"/></" + p + "patternFill></" + p + "fill>",
                kAfterFills,
                '<' + p + "fill><" + p + "patternFill patternType=\"none\"/></" + p + "fill><" + p +
                    "fill><" + p + "patternFill patternType=\"gray125\"/></" + p + "fill>");
  // The returned style is the index of a cellXfs entry that applies the fill, made after the fill
  // so its id is known; a new cellXfs list starts with the default style at 0.
  const int style = childOnce(
      xml, "cellXfs",
      '<' + p + "xf numFmtId=\"0\" fontId=\"0\" fillId=\"" + QByteArray::number(fillId) +
          "\" borderId=\"0\" xfId=\"0\" applyFill=\"1\"/>",
      kAfterCellXfs, '<' + p + "xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>");
  parts_->put(stylesPart_, xml);
  fillStyles_.insert(key, style);
  return style;
}

void XlsxPatch::addListValidation(const QString &sheet, int firstRow, int column, int lastRow,
                                  const QStringList &items) {
  if (items.isEmpty())
    return;       // a list of nothing would refuse every entry
  editsOf(sheet); // a sheet the workbook lacks gets no list sheet either
  XlsxListValidation list{firstRow, column, lastRow, column, {}, {}};
  // Items that FitsInCellList accepts are kept in the rule itself; otherwise they are written down
  // one column of the list sheet and the rule refers to that range.
  if (FitsInCellList(items)) {
    list.items = items;
  } else {
    const QString part = listSheetPart();
    // Each long list takes a column of its own, its items from row 1 down.
    const int listColumn = nextListColumn_++;
    for (int i = 0; i < items.size(); ++i)
      edits_[part].setText(i + 1, listColumn, items[i]);
    // Three items give rows $1 through $3 of the list's column, absolute so that the range does
    // not shift.
    list.source =
        QStringLiteral("'%1'!$%2$1:$%2$%3").arg(kListSheetName, ColumnLetters(listColumn)).arg(items.size());
  }
  editsOf(sheet).lists.append(list);
}

QString XlsxPatch::listSheetPart() {
  QString part;
  // An existing worksheet of that name is reused; a chart or dialog sheet of that name cannot be,
  // and without either a hidden sheet is added.
  if (const Sheet *lists = sheetNamed(kListSheetName))
    part = lists->part;
  else if (allSheetNames_.contains(kListSheetName))
    throw WorkbookError(QStringLiteral("工作簿 %1 的 %2 不是工作表").arg(parts_->path(), kListSheetName));
  else
    part = addSheet(kListSheetName, true);
  // The first long list goes after the column LastSheetColumn reports, so an existing list sheet
  // keeps its columns; later lists take the following ones.
  if (nextListColumn_ == 0)
    nextListColumn_ = LastSheetColumn(parts_->read(part)) + 1;
  return part;
}

QString XlsxPatch::addSheet(const QString &name, bool hidden) {
  // New sheets go in the folder of the first sheet, or in a worksheets folder beside the workbook
  // when there is none.
  const QString folder = sheets_.isEmpty() ? folderOf(workbookPart_) + QStringLiteral("/worksheets")
                                           : folderOf(sheets_.first().part);
  QString part;
  // Numbering starts one past the sheet count and skips any name the package already has, changes
  // included.
  for (int n = int(sheets_.size()) + 1; part.isEmpty() || parts_->has(part); ++n)
    part = folder + QStringLiteral("/sheet%1.xml").arg(n);
  const QString id = addPart(part, worksheetContentType_, worksheetType_,
                             kDeclaration + "<worksheet xmlns=\"" + XmlEscaped(mainNamespace_) +
                                 "\"><sheetData/></worksheet>");

  QByteArray workbook = parts_->read(workbookPart_);
  const XmlTag sheets = XmlChild(workbook, XmlRoot(workbook), "sheets");
  if (sheets.isNull())
    throw XlsxError(QStringLiteral("工作簿已损坏（没有 sheets）"));
  // The new sheetId is one past the largest present, not the count; a missing or non-numeric id
  // counts as 0.
  int sheetId = 0;
  for (XmlTag sheet = FirstXmlChild(workbook, sheets); !sheet.isNull();
       sheet = NextXmlSibling(workbook, sheet))
    sheetId = std::max(sheetId, XmlAttribute(workbook, sheet, "sheetId").value_or(QByteArray()).toInt());
  const QByteArray p = sheets.prefix();
  AppendXmlChildren(workbook, sheets,
                    '<' + p + "sheet name=\"" + XmlEscaped(name) + "\" sheetId=\"" +
                        QByteArray::number(sheetId + 1) + '"' +
                        (hidden ? QByteArray(" state=\"hidden\"") : QByteArray()) + ' ' +
                        relationshipIdName_.toUtf8() + "=\"" + XmlEscaped(id) + "\"/>");
  parts_->put(workbookPart_, workbook);
  sheets_.append({name, part});
  allSheetNames_.append(name);
  return part;
}

QString XlsxPatch::addPart(const QString &part, const QString &contentType, const QString &relationshipType,
                           const QByteArray &contents) {
  parts_->put(part, contents);

  const QString relsPart = relationshipsPartOf(workbookPart_);
  // The workbook's relationships part must exist here; read() throws when it does not.
  QByteArray rels = parts_->read(relsPart);
  const XmlTag relsRoot = XmlRoot(rels);
  QSet<QByteArray> ids;
  for (XmlTag rel = FirstXmlChild(rels, relsRoot); !rel.isNull(); rel = NextXmlSibling(rels, rel))
    ids.insert(XmlAttribute(rels, rel, "Id").value_or(QByteArray()));
  // The first rIdN not taken: rId1, rId2 and rId4 give rId3.
  int n = 1;
  while (ids.contains("rId" + QByteArray::number(n)))
    ++n;
  const QString id = QStringLiteral("rId%1").arg(n);
  // The target is relative to the workbook's folder: xl/worksheets/sheet3.xml from xl/workbook.xml
  // gives worksheets/sheet3.xml.
  const QString target = QDir('/' + folderOf(workbookPart_)).relativeFilePath('/' + part);
  const QByteArray p = relsRoot.prefix();
  AppendXmlChildren(rels, relsRoot,
                    '<' + p + "Relationship Id=\"" + XmlEscaped(id) + "\" Type=\"" +
                        XmlEscaped(relationshipType) + "\" Target=\"" + XmlEscaped(target) + "\"/>");
  parts_->put(relsPart, rels);

  QByteArray types = parts_->read(kContentTypesPart);
  const XmlTag typesRoot = XmlRoot(types);
  // An Override gives the new part its content type; part names there start with a slash.
  AppendXmlChildren(types, typesRoot,
                    '<' + typesRoot.prefix() + "Override PartName=\"/" + XmlEscaped(part) +
                        "\" ContentType=\"" + XmlEscaped(contentType) + "\"/>");
  parts_->put(kContentTypesPart, types);
  return id;
}

// A workbook without a styles part gets the smallest one Excel reads: one
// font, the two fills it expects first, one border and the default style.
void XlsxPatch::addStylesPart() {
  const QString folder = folderOf(workbookPart_);
  const QString part = (folder.isEmpty() ? QString() : folder + '/') + QStringLiteral("styles.xml");
  // The styles relationship type keeps the worksheet type's base, so both share one namespace.
  const QString type = worksheetType_.left(worksheetType_.lastIndexOf('/') + 1) + QStringLiteral("styles");
  addPart(part, kStylesContentType, type,
          kDeclaration + "<styleSheet xmlns=\"" + XmlEscaped(mainNamespace_) +
              "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
              "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
              "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
              "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
              "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
              "</cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
              "borderId=\"0\" xfId=\"0\"/></cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" "
              "xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>");
  stylesPart_ = part;
}

// Excel keeps the order in which it computes formulas in a part of its own;
// an entry for a cell that holds no formula any more makes it repair the
// workbook, while a workbook without one simply gets a new one.
void XlsxPatch::removeCalculationChain() {
  const QString relsPart = relationshipsPartOf(workbookPart_);
  if (!parts_->has(relsPart))
    return;
  QByteArray rels = parts_->read(relsPart);
  const XmlTag root = XmlRoot(rels);
  // Only the first calcChain relationship is handled; the loop returns after it.
  for (XmlTag rel = FirstXmlChild(rels, root); !rel.isNull(); rel = NextXmlSibling(rels, rel)) {
    const QString type = XmlUnescaped(XmlAttribute(rels, rel, "Type").value_or(QByteArray()));
    if (!type.endsWith(QLatin1String("/calcChain")))
      continue;
    const QString part =
        partOf(workbookPart_, XmlUnescaped(XmlAttribute(rels, rel, "Target").value_or(QByteArray())));
    removeElement(rels, rel);
    parts_->put(relsPart, rels);
    // The chain part goes with its relationship, and its content-type override too when there is
    // one.
    parts_->remove(part);
    QByteArray types = parts_->read(kContentTypesPart);
    const XmlTag override = childWith(types, XmlRoot(types), "PartName", '/' + part);
    if (!override.isNull()) {
      removeElement(types, override);
      parts_->put(kContentTypesPart, types);
    }
    return;
  }
}

void XlsxPatch::save(const std::function<void()> &beforeReplace) {
  bool formulaReplaced = false;
  for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) {
    // Empty edit sets are skipped, so looking up a sheet alone does not rewrite it.
    if (it.value().isEmpty())
      continue;
    const XlsxSheetEditResult result = EditSheetXml(parts_->read(it.key()), it.value());
    parts_->put(it.key(), result.xml);
    formulaReplaced = formulaReplaced || result.formulaReplaced;
  }
  // Cleared so a second save does not apply the same edits again.
  edits_.clear();
  if (formulaReplaced)
    removeCalculationChain();
  // With nothing changed the file is left as it is, but beforeReplace still runs.
  if (!parts_->isChanged()) {
    if (beforeReplace)
      beforeReplace();
    return;
  }
  const QByteArray contents = parts_->archive();
  const QString path = parts_->path();
  // The whole new file is written first; beforeReplace runs only after that write succeeded and
  // before commit replaces the file, keeping its mode.
  ExportFile file(path, ExportFile::Mode::KeepMode);
  if (!file.open() || !file.write(contents))
    throw WorkbookError(QStringLiteral("不能写入文件 %1：%2").arg(path, file.errorString()));
  if (beforeReplace)
    beforeReplace();
  if (!file.commit())
    throw WorkbookError(QStringLiteral("不能写入文件 %1：%2").arg(path, file.errorString()));
}
