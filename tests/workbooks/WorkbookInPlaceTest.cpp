// Marks and template lists written into a user's workbook where it lies:
// what the user had in it stays, as openpyxl and our own reader see it, and
// every part the program did not write keeps its bytes.
#include "data/OperationError.h"
#include "tests/support/OutsideReaders.h"
#include "workbooks/WorkbookMarks.h"
#include "workbooks/WorkbookTemplate.h"
#include "workbooks/XlsxParts.h"
#include "workbooks/XlsxReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <zip.h>

namespace {

const QString kSheet = QStringLiteral("格子信息");

// Every part of the workbook file by name.
QMap<QString, QByteArray> partsOf(const QString &path) {
  QMap<QString, QByteArray> parts;
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!archive) {
    ADD_FAILURE() << "not a zip: " << path.toStdString();
    return parts;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
    // Sized from the entry's stat and left uninitialised, because zip_fread fills it right after.
    QByteArray contents(qsizetype(stat.size), Qt::Uninitialized);
    zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
    zip_fread(file, contents.data(), stat.size);
    zip_fclose(file);
    parts.insert(QString::fromUtf8(stat.name), contents);
  }
  zip_discard(archive);
  return parts;
}

QByteArray bytesOf(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives the permission bits only, masked with 07777, or -1 when stat fails.
int modeOf(const QString &path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Hidden files are listed too, so a temporary file beside the workbook is counted whatever its
// name.
QStringList filesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

// A shop's cubby list as the owner keeps it: amounts computed by formulas,
// a total on another sheet, a merged row, a comment, an earlier import's
// failed mark; private to its owner.
void writeUsersWorkbook(const QString &path) {
  // The script works on the book and ws it is given. Column H is the 导入结果 column, and row 3
  // already carries an earlier 导入失败.
  ASSERT_TRUE(WriteWithOpenpyxl(path, QStringLiteral(R"py(
from openpyxl.comments import Comment
ws.title = "格子信息"
ws.append(["货架", "格子号", "单价", "数量", "金额", "", "", "导入结果"])
ws.append(["[1]A区", "A01", 2.5, 4, "=C2*D2"])
ws.append(["[1]A区", "A02", 3, 1, "=C3*D3", "", "", "导入失败"])
ws.append(["[2]B区", "B01", 1, 1, "=C4*D4"])
ws["A6"] = "以上为本月新租"
ws.merge_cells("A6:E6")
ws["B2"].comment = Comment("请核对格子号", "店长")
total = book.create_sheet("汇总")
total["A1"] = "=SUM('格子信息'!E2:E4)"
)py")));
  // A non-default mode, so the tests can check the rewritten workbook keeps it.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
}

// Changes the workbook's parts as another writer would have left them.
void rewriteParts(const QString &path, const std::function<void(XlsxParts &)> &change) {
  QByteArray file;
  {
    // The parts are changed in memory and archived into bytes. Their scope closes before the file
    // is opened again to overwrite it.
    XlsxParts parts(path);
    change(parts);
    file = parts.archive();
  }
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  out.write(file);
}

void replaceIn(XlsxParts &parts, const QString &part, const QByteArray &from, const QByteArray &to) {
  QByteArray xml = parts.read(part);
  // Asserting first makes a missing anchor fail the test, instead of putting the part back
  // unchanged.
  ASSERT_TRUE(xml.contains(from)) << part.toStdString();
  parts.put(part, xml.replace(from, to));
}

// Adds the part in which Excel keeps the order it computes formulas in.
void addCalculationChain(XlsxParts &parts) {
  // The chain part, its workbook relationship and its content-type override are all added, so the
  // next test can expect all three gone.
  parts.put("xl/calcChain.xml",
            "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<c r=\"E2\" i=\"1\"/><c r=\"E3\"/><c r=\"E4\"/><c r=\"A1\" i=\"2\"/></calcChain>");
  replaceIn(parts, "xl/_rels/workbook.xml.rels", "</Relationships>",
            "<Relationship Id=\"rId99\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
            "relationships/calcChain\" Target=\"calcChain.xml\"/></Relationships>");
  replaceIn(parts, "[Content_Types].xml", "</Types>",
            "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/></Types>");
}

TEST(WorkbookMarks, TheUsersWorkbookKeepsEverythingButTheMarks) {
  QTemporaryDir dir;
  const QString path = dir.filePath("格子.xlsx");
  writeUsersWorkbook(path);
  const QByteArray original = bytesOf(path);
  const QMap<QString, QByteArray> before = partsOf(path);

  // The first three marks are rows 2 to 4 of column H. true is read back as kImportSucceeded and
  // false as kImportFailed, and the mark for the sheet "别的表", which is not in the workbook, must
  // change nothing.
  const QList<WorkbookRowMark> marks = {
      {kSheet, 2, 8, true}, {kSheet, 3, 8, true}, {kSheet, 4, 8, false}, {"别的表", 2, 8, false}};
  bool committed = false;
  // The callback runs while both the old and the marked file are on disk and the old one is still
  // untouched.
  SaveMarkedWorkbook(path, marks, [&] {
    // The marked workbook is complete beside the old one, which is still there.
    EXPECT_EQ(bytesOf(path), original);
    const QStringList files = filesIn(dir.path());
    ASSERT_EQ(files.size(), 2);
    // The marked copy is whichever file is not 格子.xlsx, whatever name it was given.
    const QString marked = dir.filePath(files.value(0) == "格子.xlsx" ? files.value(1) : files.value(0));
    EXPECT_EQ(XlsxReader(marked).sheet(kSheet)->text(4, 8), kImportFailed);
    committed = true;
  });
  EXPECT_TRUE(committed);
  // After the commit only the workbook is left, so the marked copy took its place.
  EXPECT_EQ(filesIn(dir.path()), QStringList({"格子.xlsx"}));
  EXPECT_EQ(modeOf(path), 0600);

  const OpenpyxlWorkbook back = ReadWithOpenpyxl(path);
  ASSERT_EQ(back.sheetNames, QStringList({kSheet, "汇总"}));
  const OpenpyxlSheet &sheet = back.sheets[0];
  EXPECT_EQ(sheet.text(2, 8), kImportSucceeded);
  // A succeeded mark has no fill. Only a failed one gets FailedMarkFill().
  EXPECT_FALSE(sheet.cell(2, 8).fill.isValid());
  EXPECT_EQ(sheet.text(3, 8), kImportSucceeded) << "an earlier failed mark is written over";
  EXPECT_EQ(sheet.text(4, 8), kImportFailed);
  EXPECT_EQ(sheet.cell(4, 8).fill, FailedMarkFill());
  // openpyxl reads formulas back as their text, which shows they were kept rather than replaced by
  // values.
  EXPECT_EQ(sheet.text(2, 5), "=C2*D2");
  EXPECT_EQ(sheet.text(4, 5), "=C4*D4");
  EXPECT_EQ(back.sheets[1].text(1, 1), "=SUM('格子信息'!E2:E4)");
  EXPECT_EQ(sheet.merged, QStringList({"A6:E6"}));
  EXPECT_EQ(sheet.comments.value("B2"), "请核对格子号");
  EXPECT_EQ(sheet.text(6, 1), "以上为本月新租");

  const XlsxReader reader(path);
  const XlsxSheet &read = *reader.sheet(kSheet);
  EXPECT_EQ(read.text(4, 8), kImportFailed);
  EXPECT_EQ(reader.style(read.styleIndex(4, 8)).fillColor, FailedMarkFill());
  // Style index 0 means the succeeded mark added no style.
  EXPECT_EQ(read.styleIndex(2, 8), 0);
  EXPECT_EQ(read.text(2, 1), "[1]A区");

  // Only the marked sheet and the styles changed; the comment's parts, the
  // other sheet and the shared texts keep their bytes.
  const QMap<QString, QByteArray> after = partsOf(path);
  // No part was added or dropped. Byte changes are allowed only in sheet1.xml and styles.xml.
  ASSERT_EQ(after.keys(), before.keys());
  for (auto it = before.cbegin(); it != before.cend(); ++it)
    if (it.key() != "xl/worksheets/sheet1.xml" && it.key() != "xl/styles.xml")
      EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();

  // Marked again, the workbook takes no second grey style.
  SaveMarkedWorkbook(path, marks, [] {});
  EXPECT_EQ(partsOf(path).value("xl/styles.xml"), after.value("xl/styles.xml"));
}

TEST(WorkbookMarks, AFormulaWrittenOverTakesTheCalculationChainWithIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("格子.xlsx");
  writeUsersWorkbook(path);
  rewriteParts(path, addCalculationChain);
  // Column 5 of row 2 is E2, the formula cell listed first in the chain.
  SaveMarkedWorkbook(path, {{kSheet, 2, 5, false}}, [] {});

  const QMap<QString, QByteArray> parts = partsOf(path);
  EXPECT_FALSE(parts.contains("xl/calcChain.xml"));
  EXPECT_FALSE(parts.value("xl/_rels/workbook.xml.rels").contains("calcChain"));
  EXPECT_FALSE(parts.value("[Content_Types].xml").contains("calcChain"));
  const OpenpyxlWorkbook back = ReadWithOpenpyxl(path);
  EXPECT_EQ(back.sheets.value(0).text(2, 5), kImportFailed);
  // Formulas in rows that were not marked stay as they were.
  EXPECT_EQ(back.sheets.value(0).text(3, 5), "=C3*D3");
}

TEST(WorkbookMarks, AWorkbookWithoutStylesGetsTheGreyAllTheSame) {
  QTemporaryDir dir;
  const QString path = dir.filePath("格子.xlsx");
  writeUsersWorkbook(path);
  // The styles part is removed together with its relationship and content-type override, as a
  // workbook without styles would have it.
  rewriteParts(path, [](XlsxParts &parts) {
    parts.remove("xl/styles.xml");
    QByteArray rels = parts.read("xl/_rels/workbook.xml.rels");
    static const QRegularExpression styles(QStringLiteral("<Relationship [^>]*/styles\"[^>]*/>"));
    parts.put("xl/_rels/workbook.xml.rels", QString::fromUtf8(rels).remove(styles).toUtf8());
    QByteArray types = parts.read("[Content_Types].xml");
    static const QRegularExpression override(QStringLiteral("<Override PartName=\"/xl/styles.xml\"[^>]*/>"));
    parts.put("[Content_Types].xml", QString::fromUtf8(types).remove(override).toUtf8());
  });
  ASSERT_FALSE(partsOf(path).value("xl/_rels/workbook.xml.rels").contains("styles"));
  SaveMarkedWorkbook(path, {{kSheet, 2, 8, false}}, [] {});
  // Exactly one styles relationship comes back with the failed-mark fill.
  EXPECT_EQ(partsOf(path).value("xl/_rels/workbook.xml.rels").count("/styles\""), 1);
  const OpenpyxlWorkbook back = ReadWithOpenpyxl(path);
  EXPECT_EQ(back.sheets.value(0).text(2, 8), kImportFailed);
  EXPECT_EQ(back.sheets.value(0).cell(2, 8).fill, FailedMarkFill());
}

TEST(WorkbookMarks, AWorkbookThatCannotBeMarkedStaysAsItWas) {
  QTemporaryDir dir;
  const QString path = dir.filePath("格子.xlsx");
  writeUsersWorkbook(path);

  // The caller's commit fails: the marked workbook never takes the old one's place.
  const QByteArray original = bytesOf(path);
  // The commit callback's exception passes straight out of SaveMarkedWorkbook. The original bytes
  // stay, and no marked copy is left in the folder.
  EXPECT_THROW(
      SaveMarkedWorkbook(path, {{kSheet, 2, 8, false}}, [] { throw std::runtime_error("rolled back"); }),
      std::runtime_error);
  EXPECT_EQ(bytesOf(path), original);
  EXPECT_EQ(filesIn(dir.path()), QStringList({"格子.xlsx"}));

  // A damaged sheet: nothing is written and nothing committed.
  rewriteParts(path, [](XlsxParts &parts) {
    // Cutting 40 bytes off the end leaves the sheet XML incomplete.
    parts.put("xl/worksheets/sheet1.xml", parts.read("xl/worksheets/sheet1.xml").chopped(40));
  });
  const QByteArray damaged = bytesOf(path);
  bool committed = false;
  // XlsxError is thrown before the commit callback is ever reached.
  EXPECT_THROW(SaveMarkedWorkbook(path, {{kSheet, 2, 8, true}}, [&] { committed = true; }), XlsxError);
  EXPECT_FALSE(committed);
  EXPECT_EQ(bytesOf(path), damaged);

  const QString text = dir.filePath("说明.xlsx");
  QFile plain(text);
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write("不是工作簿");
  plain.close();
  // A file that is no zip also throws XlsxError.
  EXPECT_THROW(SaveMarkedWorkbook(text, {{kSheet, 2, 8, true}}, [] {}), XlsxError);
}

TEST(WorkbookTemplateLists, ALongListGoesOnAHiddenSheetTheWriterAdds) {
  QTemporaryDir dir;
  const QString path = dir.filePath("模板.xlsx");
  // The template has three plain columns and a 状态 column that already has the inline list 空,满.
  MakeWorkbookTemplate({"模板.xlsx",
                        {{kSheet,
                          {TemplateColumn("货架", 12), TemplateColumn("型号", 12), TemplateColumn("备注", 12),
                           TemplateListColumn("状态", 8, {"空", "满"})}}}})
      .save(path);
  QStringList shelves;
  for (int i = 1; i <= 60; ++i)
    shelves << QStringLiteral("[%1]货架%1").arg(i);
  // Columns count from 1: the 60 shelves go to A, two models to B, and one entry holding a comma
  // to C. The long list and the comma entry are expected on the list sheet, in its columns A and
  // B, and the two models inline.
  FillTemplateLists(path, kSheet, {{1, shelves}, {2, {"[1]大号", "[2]小号"}}, {3, {"[1]甲,乙"}}});

  OpenpyxlWorkbook back = ReadWithOpenpyxl(path);
  ASSERT_EQ(back.sheetNames, QStringList({kSheet, "下拉列表"}));
  EXPECT_EQ(back.sheets[1].state, "hidden");
  EXPECT_EQ(back.active, 0);
  EXPECT_EQ(back.sheets[1].text(60, 1), "[60]货架60");
  EXPECT_EQ(back.sheets[1].text(1, 2), "[1]甲,乙");
  // Each list applies from row 2 to row 1048576, the sheet's last row. The template's own list on
  // D comes first.
  EXPECT_EQ(back.sheets[0].validations, (QList<QPair<QString, QString>>{
                                            {"D2:D1048576", "\"空,满\""},
                                            {"A2:A1048576", "'下拉列表'!$A$1:$A$60"},
                                            {"B2:B1048576", "\"[1]大号,[2]小号\""},
                                            {"C2:C1048576", "'下拉列表'!$B$1:$B$1"},
                                        }));
  EXPECT_TRUE(back.sheets[0].cell(1, 1).bold) << "the headings keep their look";
  // Excel finds the new sheet through the package's list of parts.
  EXPECT_TRUE(partsOf(path).value("[Content_Types].xml").contains("PartName=\"/xl/worksheets/sheet2.xml\""));
  EXPECT_EQ(XlsxReader(path).sheet("下拉列表")->text(2, 1), "[2]货架2");

  // Filled again, the workbook keeps one list sheet and takes its next
  // column, and each column keeps one list: the second fill's.
  FillTemplateLists(path, kSheet, {{3, shelves}, {1, {"[7]新货架"}}});
  back = ReadWithOpenpyxl(path);
  EXPECT_EQ(back.sheetNames, QStringList({kSheet, "下拉列表"}));
  EXPECT_EQ(back.sheets[0].validations, (QList<QPair<QString, QString>>{
                                            {"D2:D1048576", "\"空,满\""},
                                            {"B2:B1048576", "\"[1]大号,[2]小号\""},
                                            {"C2:C1048576", "'下拉列表'!$C$1:$C$60"},
                                            {"A2:A1048576", "\"[7]新货架\""},
                                        }));
}

// A workbook the lists cannot go into throws for the command to say so, and
// stays as it was.
TEST(WorkbookTemplateLists, AWorkbookTheyCannotGoIntoThrowsAndStaysAsItWas) {
  QTemporaryDir dir;
  const QString path = dir.filePath("模板.xlsx");
  MakeWorkbookTemplate({"模板.xlsx", {{kSheet, {TemplateColumn("货架", 12)}}}}).save(path);
  const QString text = dir.filePath("说明.xlsx");
  QFile plain(text);
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write("不是工作簿");
  plain.close();

  const struct {
    const char *name;
    QString file;
    QString sheet;
    QList<TemplateList> lists;
  } cases[] = {
      {"no such sheet", path, "没有的表", {{1, {"[1]A区"}}}},
      {"no such sheet, no list to put", path, "没有的表", {{1, {}}}},
      {"not a workbook", text, kSheet, {{1, {"[1]A区"}}}},
      {"no such file", dir.filePath("没有.xlsx"), kSheet, {{1, {"[1]A区"}}}},
      {"no such folder", dir.filePath("没有/模板.xlsx"), kSheet, {{1, {"[1]A区"}}}},
  };
  const QByteArray pathBefore = bytesOf(path);
  const QByteArray textBefore = bytesOf(text);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    try {
      FillTemplateLists(c.file, c.sheet, c.lists);
      ADD_FAILURE() << "no error thrown";
    } catch (const OperationError &error) {
      EXPECT_FALSE(error.message().isEmpty());
    }
  }
  // Neither file changed and no file was added beside them, whichever case failed.
  EXPECT_EQ(bytesOf(path), pathBefore);
  EXPECT_EQ(bytesOf(text), textBefore);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"模板.xlsx", "说明.xlsx"}));
}

} // namespace
