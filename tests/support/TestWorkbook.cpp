/*
 * Writes workbooks for the tests in two ways. WriteTestWorkbook uses libxlsxwriter for ordinary
 * files and picks each cell's kind from its QVariant type. WriteTestZip writes a zip by hand, one
 * deflated entry per TestZipPart, so a test can produce huge repeated bodies or a false unpacked
 * size. TestWorkbookFrame, TestSheetPart and TestSharedStringsXml supply the spreadsheet package's
 * XML parts to feed it. Inside, ZipBytes appends little-endian header fields, and deflatePart
 * streams head, repeated body and tail through zlib while summing CRC-32 and length.
 */
#include "tests/support/TestWorkbook.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zlib.h>

#include <algorithm>

void WriteTestWorkbook(const QString &path, const QList<TestSheet> &sheets, int activeSheet) {
  // encodeName gives the path in the local 8-bit encoding that the C library passes to the file
  // system.
  lxw_workbook *workbook = workbook_new(QFile::encodeName(path).constData());
  // ASSERT_* returns from this void function on failure, so nothing below runs on a null workbook.
  ASSERT_NE(workbook, nullptr);
  lxw_format *date = workbook_add_format(workbook);
  // One date format is shared by every date cell in every sheet.
  format_set_num_format(date, "yyyy-m-d");
  QList<lxw_worksheet *> worksheets;
  for (const TestSheet &sheet : sheets) {
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, sheet.name.toUtf8().constData());
    worksheets.append(worksheet);
    for (int r = 0; r < sheet.rows.size(); ++r)
      for (int c = 0; c < sheet.rows[r].size(); ++c) {
        const QVariant &value = sheet.rows[r][c];
        if (value.typeId() == QMetaType::QString) {
          worksheet_write_string(worksheet, lxw_row_t(r), lxw_col_t(c), value.toString().toUtf8().constData(),
                                 nullptr);
        } else if (value.typeId() == QMetaType::QDateTime) {
          const QDateTime at = value.toDateTime();
          // Only whole seconds are written; milliseconds are dropped.
          lxw_datetime when{at.date().year(), at.date().month(),  at.date().day(),
                            at.time().hour(), at.time().minute(), double(at.time().second())};
          worksheet_write_datetime(worksheet, lxw_row_t(r), lxw_col_t(c), &when, date);
        } else if (value.isValid()) {
          worksheet_write_number(worksheet, lxw_row_t(r), lxw_col_t(c), value.toDouble(), nullptr);
        }
      }
  }
  // An index out of range activates nothing, leaving libxlsxwriter's default of the first sheet.
  if (activeSheet >= 0 && activeSheet < worksheets.size())
    worksheet_activate(worksheets[activeSheet]);
  // The file is assembled and written at close, so write errors surface only here.
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
}

// ---------------------------------------------------------------- odd zips

namespace {

// Little-endian fields of the zip headers.
class ZipBytes {
public:
  // Low byte first: u16(0x0800) appends 0x00 then 0x08.
  ZipBytes &u16(quint32 value) { return put(value, 2); }
  ZipBytes &u32(quint32 value) { return put(value, 4); }
  ZipBytes &bytes(const QByteArray &more) {
    data.append(more);
    return *this;
  }
  QByteArray data;

private:
  ZipBytes &put(quint32 value, int size) {
    for (int i = 0; i < size; ++i)
      data.append(char((value >> (8 * i)) & 0xFF));
    return *this;
  }
};

// The compressed bytes, with the CRC-32 and length of the uncompressed input, which the zip
// headers need.
struct Deflated {
  QByteArray data;
  quint32 crc = 0;
  qint64 size = 0;
};

Deflated deflatePart(const TestZipPart &part) {
  Deflated out;
  z_stream zip{};
  // Negative window bits give raw deflate with no zlib header or trailer, which is the form a zip
  // entry holds. If init fails, the part comes back empty with CRC and size 0.
  if (deflateInit2(&zip, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    return out;
  // crc32 with a null buffer returns the starting value for a running CRC.
  out.crc = quint32(crc32(0, nullptr, 0));
  char buffer[64 * 1024];
  // CRC and size are taken over the input, not the output. The inner loop drains deflate until a
  // call leaves room in the buffer, which means it had no more to give for this input.
  const auto feed = [&](const QByteArray &input, int flush) {
    out.crc = quint32(crc32(out.crc, reinterpret_cast<const Bytef *>(input.constData()), uInt(input.size())));
    out.size += input.size();
    zip.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    zip.avail_in = uInt(input.size());
    do {
      zip.next_out = reinterpret_cast<Bytef *>(buffer);
      zip.avail_out = sizeof buffer;
      deflate(&zip, flush);
      out.data.append(buffer, qsizetype(sizeof buffer - zip.avail_out));
    } while (zip.avail_out == 0);
  };
  feed(part.head, Z_NO_FLUSH);
  // The body in runs of about a megabyte.
  const qint64 perRun = part.body.isEmpty() ? 1 : std::max<qint64>(1, (1 << 20) / part.body.size());
  // The run is built once and capped at repeat, so a small repeat does not build a full megabyte.
  const QByteArray run = part.body.repeated(qsizetype(std::min(perRun, part.repeat)));
  qint64 left = part.repeat;
  // Example: repeat 25000 with perRun 10485 feeds two runs (20970 copies), leaving 4030 for the
  // line below. A repeat under perRun skips the loop.
  for (; left >= perRun && !part.body.isEmpty(); left -= perRun)
    feed(run, Z_NO_FLUSH);
  feed(part.body.repeated(qsizetype(part.body.isEmpty() ? 0 : left)), Z_NO_FLUSH);
  // Z_FINISH goes with the tail, even an empty one, and closes the deflate stream.
  feed(part.tail, Z_FINISH);
  deflateEnd(&zip);
  return out;
}

} // namespace

void WriteTestZip(const QString &path, const QList<TestZipPart> &parts) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ZipBytes directory;
  for (const TestZipPart &part : parts) {
    const Deflated deflated = deflatePart(part);
    const QByteArray name = part.name.toUtf8();
    // A declared size replaces only the uncompressed size in both headers; the CRC and compressed
    // size stay true.
    const quint32 size = quint32(part.declaredSize >= 0 ? part.declaredSize : deflated.size);
    // The local header's offset is kept for this entry's central directory record.
    const quint32 offset = quint32(file.pos());
    ZipBytes local;
    // Local file header: signature, version 20, flag bit 11 (the name is UTF-8), method 8
    // (deflate), then fixed time and date fields.
    local.u32(0x04034b50).u16(20).u16(0x0800).u16(8).u16(0).u16(0x21);
    // No extra field follows the name.
    local.u32(deflated.crc).u32(quint32(deflated.data.size())).u32(size).u16(quint32(name.size())).u16(0);
    local.bytes(name);
    file.write(local.data);
    file.write(deflated.data);
    // The central directory entry repeats the local fields, adds a version-made-by, zeros the
    // comment, disk and attribute fields, and ends with the local header's offset.
    directory.u32(0x02014b50).u16(20).u16(20).u16(0x0800).u16(8).u16(0).u16(0x21);
    directory.u32(deflated.crc).u32(quint32(deflated.data.size())).u32(size).u16(quint32(name.size()));
    directory.u16(0).u16(0).u16(0).u16(0).u32(0).u32(offset).bytes(name);
  }
  // The directory starts right after the last entry's data.
  const quint32 start = quint32(file.pos());
  ZipBytes end;
  // End record: both disk numbers 0, entry counts, directory size and offset, no comment. All
  // fields are 16 or 32 bits; no zip64 record is written.
  end.u32(0x06054b50).u16(0).u16(0).u16(quint32(parts.size())).u16(quint32(parts.size()));
  end.u32(quint32(directory.data.size())).u32(start).u16(0);
  file.write(directory.data);
  file.write(end.data);
  ASSERT_TRUE(file.flush());
}

QList<TestZipPart> TestWorkbookFrame(const QList<QPair<QString, QString>> &sheets, bool sharedStrings,
                                     int activeSheet, bool styles) {
  const QByteArray relationshipsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
  const QByteArray typeNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  QByteArray sheetList;
  QByteArray relationships;
  for (int i = 0; i < sheets.size(); ++i) {
    // Sheet i gets relationship rId(i+1) and sheetId i+1, which tie its workbook.xml entry to its
    // target part.
    const QByteArray id = "rId" + QByteArray::number(i + 1);
    sheetList += "<sheet name=\"" + sheets[i].first.toUtf8() + "\" sheetId=\"" + QByteArray::number(i + 1) +
                 "\" r:id=\"" + id + "\"/>";
    // The target has a leading '/', which makes it an absolute package path, so callers give part
    // names from the root without one.
    relationships += "<Relationship Id=\"" + id + "\" Type=\"" + typeNs + "worksheet\" Target=\"/" +
                     sheets[i].second.toUtf8() + "\"/>";
  }
  // Styles and shared strings use the fixed IDs rIdT and rIdS, which cannot clash with the
  // numbered sheet IDs.
  if (styles)
    relationships += "<Relationship Id=\"rIdT\" Type=\"" + typeNs + "styles\" Target=\"styles.xml\"/>";
  if (sharedStrings)
    relationships +=
        "<Relationship Id=\"rIdS\" Type=\"" + typeNs + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
  // The parts' types, as every workbook carries them.
  const QByteArray mainType = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
  QByteArray overrides = "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + mainType + "sheet.main+xml\"/>";
  for (const auto &sheet : sheets)
    overrides += "<Override PartName=\"/" + sheet.second.toUtf8() + "\" ContentType=\"" + mainType +
                 "worksheet+xml\"/>";
  if (styles)
    overrides += "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + mainType + "styles+xml\"/>";
  if (sharedStrings)
    overrides +=
        "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + mainType + "sharedStrings+xml\"/>";
  // Four parts: content types, the root relationships pointing at xl/workbook.xml, the workbook's
  // relationships, and workbook.xml itself, whose r namespace is typeNs without its trailing '/'.
  // The sheet parts are left to the caller.
  return {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
       "ContentType=\"application/xml\"/>" +
           overrides + "</Types>"},
      {"_rels/.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + relationshipsNs +
                          "\"><Relationship Id=\"rId1\" Type=\"" + typeNs +
                          "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/_rels/workbook.xml.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" +
                                         relationshipsNs + "\">" + relationships + "</Relationships>"},
      {"xl/workbook.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
                          "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
                              typeNs.chopped(1) + "\"><bookViews><workbookView activeTab=\"" +
                              QByteArray::number(activeSheet) + "\"/></bookViews><sheets>" + sheetList +
                              "</sheets></workbook>"},
  };
}

TestZipPart TestSheetPart(const QString &name, const QByteArray &rows, const QByteArray &repeatedRows,
                          qint64 repeat) {
  // The head opens the worksheet through <sheetData> and the fixed rows, the body is the repeated
  // rows, and the tail closes both elements; declaredSize stays -1.
  return {name,
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
          "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
              rows,
          repeatedRows, repeat, "</sheetData></worksheet>"};
}

// toHtmlEscaped escapes <, >, & and ", so any text is safe inside <t>. Each text's position in the
// list is its shared-string index.
QByteArray TestSharedStringsXml(const QStringList &texts) {
  QByteArray items;
  for (const QString &text : texts)
    items += "<si><t>" + text.toHtmlEscaped().toUtf8() + "</t></si>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
         items + "</sst>";
}
