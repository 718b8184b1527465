// A worksheet part edited as text: each case gives the part as a workbook
// writer stores it, the cells and lists written, and the part to the byte.
#include "workbooks/XlsxSheetEdit.h"
#include "workbooks/CopiedFormula.h"
#include "workbooks/XlsxReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Wraps a body in the XML declaration, a CRLF and an unprefixed worksheet root in the main
// spreadsheetml namespace, so each case spells out only what lies inside the root and the before
// and after parts share one envelope byte for byte.
QByteArray worksheet(const QByteArray &body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
         body + "</worksheet>";
}

// The same envelope with the main namespace bound to the x prefix and a markup-compatibility
// Ignorable declaration, and no XML declaration; a case built on it expects every element the edit
// adds to carry the x: prefix as well.
QByteArray prefixedWorksheet(const QByteArray &body) {
  return "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x14ac\" "
         "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\">" +
         body + "</x:worksheet>";
}

// The exact bytes expected for an unstyled text cell; the text goes in as given, so callers pass
// only text that needs no escaping and no xml:space attribute.
QByteArray inlineText(const char *reference, const char *text) {
  return QByteArray("<c r=\"") + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// One non-ASCII text used by two cases, so the expected bytes also show that UTF-8 passes through
// unchanged.
const QString kYes = QStringLiteral("导入成功");

// One row of the table: a label for failures, the part given, the edits made on a fresh
// XlsxSheetEdits, the whole part expected, and whether EditSheetXml should report a rewritten
// shared formula.
struct Case {
  const char *what;
  QByteArray before;
  std::function<void(XlsxSheetEdits &)> edit;
  QByteArray after;
  // Left false by every case but the shared-formula one, which passes true as a fifth member.
  bool formulaReplaced = false;
};

// In the first case, setText(2, 4) lands in column D, so spans 1:2 grows to 1:4 and the dimension
// A1:B2 to A1:D2, while the existing cells keep their bytes.
TEST(XlsxSheetEdit, CellsAndListsGoInWhereTheSchemaPutsThemAndNothingElseMoves) {
  const Case cases[] = {
      {"after the row's last cell; spans and dimension grow",
       worksheet(
           "<dimension ref=\"A1:B2\"/><sheetData><row r=\"2\" spans=\"1:2\"><c r=\"A2\" t=\"s\"><v>0</v>"
           "</c><c r=\"B2\" s=\"1\"/></row></sheetData>"),
       [](XlsxSheetEdits &e) { e.setText(2, 4, kYes); },
       worksheet(
           "<dimension ref=\"A1:D2\"/><sheetData><row r=\"2\" spans=\"1:4\"><c r=\"A2\" t=\"s\"><v>0</v>"
           "</c><c r=\"B2\" s=\"1\"/>" +
           inlineText("D2", "导入成功") + "</row></sheetData>")},
      {"between two cells in column order; in place of a cell, a self-closing one too",
       worksheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"C1\"/><c r=\"E1\"><v>5</v></c></row>"
                 "</sheetData>"),
       [](XlsxSheetEdits &e) {
         // Rows and columns are 1-based; B1 has no cell, so the new one goes between A1 and C1.
         e.setText(1, 2, "b");
         // C1 exists as a self-closing cell: it is replaced in place, the style argument 7 becomes
         // s="7", and a number gets a bare <v> with no t attribute.
         e.setNumber(1, 3, 3.5, 7);
         // E1 keeps its place and only its value changes; with no style given and none on the
         // cell, no s attribute is written.
         e.setNumber(1, 5, 12.3);
       },
       worksheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c>" + inlineText("B1", "b") +
                 "<c r=\"C1\" s=\"7\"><v>3.5</v></c><c r=\"E1\"><v>12.3</v></c></row></sheetData>")},
      {"missing rows in row order; a self-closing row and sheetData open",
       worksheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>\n<row r=\"4\" ht=\"20\" "
                 "customHeight=\"1\"/>\n</sheetData>"),
       [](XlsxSheetEdits &e) {
         // Row 3 is missing, so a new row r="3" goes directly before row 4; the newline after row
         // 1 stays where it was.
         e.setText(3, 1, "x");
         // Row 4 was self-closing: it is opened with ht and customHeight kept, the cell added and
         // a closing tag written.
         e.setText(4, 2, "y");
         // Row 6 is past the last row, so it goes just before </sheetData>, after the newline that
         // already stood there.
         e.setText(6, 1, "z");
       },
       worksheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>\n<row r=\"3\">" +
                 inlineText("A3", "x") + "</row><row r=\"4\" ht=\"20\" customHeight=\"1\">" +
                 inlineText("B4", "y") + "</row>\n<row r=\"6\">" + inlineText("A6", "z") +
                 "</row></sheetData>")},
      {"an empty sheetData opens", worksheet("<sheetData/>"), [](XlsxSheetEdits &e) { e.setText(2, 1, "a"); },
       worksheet("<sheetData><row r=\"2\">" + inlineText("A2", "a") + "</row></sheetData>")},
      {"rows and cells without a reference count on from the one before",
       worksheet(
           "<sheetData><row><c><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row></sheetData>"),
       [](XlsxSheetEdits &e) {
         // The unreferenced cells in the first row count A1 then B1, so the second one is replaced
         // by B1, which now carries r="B1".
         e.setText(1, 2, "y");
         // C1 follows the last counted cell of row 1.
         e.setText(1, 3, "x");
         // The second row has no r and follows row 1, so it is row 2; its only cell counts as A2
         // and B2 comes after it.
         e.setText(2, 2, "w");
       },
       worksheet("<sheetData><row><c><v>1</v></c>" + inlineText("B1", "y") + inlineText("C1", "x") +
                 "</row><row><c><v>3</v></c>" + inlineText("B2", "w") + "</row></sheetData>")},
      {"a prefixed main namespace: new elements take the prefix; the list goes after the merges",
       prefixedWorksheet(
           "<x:sheetData><x:row r=\"1\" x14ac:dyDescent=\"0.25\"><x:c r=\"A1\"><x:v>1</x:v></x:c>"
           "</x:row></x:sheetData><x:mergeCells count=\"1\"><x:mergeCell ref=\"A3:B3\"/>"
           "</x:mergeCells><x:pageMargins left=\"0.7\"/>"),
       [](XlsxSheetEdits &e) {
         // The new cell is written as x:c with x:is and x:t, and the row's dyDescent attribute
         // stays.
         e.setText(1, 2, "b");
         // The list fields read as first row, first column, last row, last column, items and a
         // range text: {2, 2, kLastWorkbookRow, 2} is expected as B2:B1048576, and the items are
         // joined by commas in &quot; quotes.
         e.lists.append({2, 2, kLastWorkbookRow, 2, {"男", "女"}, {}});
       },
       prefixedWorksheet(
           "<x:sheetData><x:row r=\"1\" x14ac:dyDescent=\"0.25\"><x:c r=\"A1\"><x:v>1</x:v></x:c><x:c "
           "r=\"B1\" "
           "t=\"inlineStr\"><x:is><x:t>b</x:t></x:is></x:c></x:row></x:sheetData><x:mergeCells count=\"1\">"
           "<x:mergeCell ref=\"A3:B3\"/></x:mergeCells><x:dataValidations count=\"1\"><x:dataValidation "
           "type=\"list\" allowBlank=\"1\" showInputMessage=\"1\" showErrorMessage=\"1\" "
           "sqref=\"B2:B1048576\">"
           "<x:formula1>&quot;男,女&quot;</x:formula1></x:dataValidation></x:dataValidations><x:pageMargins "
           "left=\"0.7\"/>")},
      {"a list joins the sheet's own and the count follows",
       worksheet("<sheetData/><dataValidations count=\"1\"><dataValidation type=\"list\" sqref=\"C2\">"
                 "<formula1>\"a,b\"</formula1></dataValidation></dataValidations><pageMargins/>"),
       [](XlsxSheetEdits &e) {
         // With no items and a range text, formula1 carries the range as given; the list goes
         // after the sheet's own one and count goes from 1 to 2.
         e.lists.append({2, 1, kLastWorkbookRow, 1, {}, "'下拉列表'!$A$1:$A$60"});
       },
       worksheet(
           "<sheetData/><dataValidations count=\"2\"><dataValidation type=\"list\" sqref=\"C2\">"
           "<formula1>\"a,b\"</formula1></dataValidation><dataValidation type=\"list\" allowBlank=\"1\" "
           "showInputMessage=\"1\" showErrorMessage=\"1\" sqref=\"A2:A1048576\"><formula1>'下拉列表'!$A$1:"
           "$A$60</formula1></dataValidation></dataValidations><pageMargins/>")},
      {"a list written again over its cells replaces the one there; one covered in part keeps the rest",
       worksheet("<sheetData/><dataValidations count=\"4\">\n<dataValidation type=\"list\" "
                 "sqref=\"A2:A1048576\"><formula1>\"old\"</formula1></dataValidation>\n<dataValidation "
                 "type=\"whole\" sqref=\"A1:B9 D4\"><formula1>1</formula1></dataValidation>\n<dataValidation "
                 "type=\"list\" sqref=\"C2\"><formula1>\"c\"</formula1></dataValidation>\n<dataValidation "
                 "type=\"list\" sqref=\"A:A\"><formula1>\"kept\"</formula1></dataValidation>\n"
                 "</dataValidations><pageMargins/>"),
       [](XlsxSheetEdits &e) {
         // The old list on A2:A1048576 is covered whole and removed, leaving its newline behind;
         // the whole-number rule A1:B9 D4 loses A2:A9 and becomes A1:B1 B2:B9 D4; C2 and the A:A
         // list stay as they were; with one removed and one added, count stays 4.
         e.lists.append({2, 1, kLastWorkbookRow, 1, {"new"}, {}});
       },
       worksheet("<sheetData/><dataValidations count=\"4\">\n\n<dataValidation type=\"whole\" "
                 "sqref=\"A1:B1 B2:B9 D4\"><formula1>1</formula1></dataValidation>\n<dataValidation "
                 "type=\"list\" sqref=\"C2\"><formula1>\"c\"</formula1></dataValidation>\n<dataValidation "
                 "type=\"list\" sqref=\"A:A\"><formula1>\"kept\"</formula1></dataValidation>\n"
                 "<dataValidation type=\"list\" allowBlank=\"1\" showInputMessage=\"1\" "
                 "showErrorMessage=\"1\" sqref=\"A2:A1048576\"><formula1>&quot;new&quot;</formula1>"
                 "</dataValidation></dataValidations><pageMargins/>")},
      {"a sheet with nothing after the lists gets them at its end", worksheet("<sheetData/>"),
       [](XlsxSheetEdits &e) {
         // Nothing follows sheetData, so dataValidations closes the worksheet; a finite last row
         // of 500 gives G2:G500.
         e.lists.append({2, 7, 500, 7, {"上货", "撤货"}, {}});
       },
       worksheet(
           "<sheetData/><dataValidations count=\"1\"><dataValidation type=\"list\" allowBlank=\"1\" "
           "showInputMessage=\"1\" showErrorMessage=\"1\" sqref=\"G2:G500\"><formula1>&quot;上货,撤货&quot;"
           "</formula1></dataValidation></dataValidations>")},
      {"a shared formula written over is written out in its other cells; another group stays shared",
       worksheet("<sheetData><row r=\"2\"><c r=\"H2\"><f t=\"shared\" ref=\"H2:H4\" si=\"0\">G2*2+$A$1</f>"
                 "<v>4</v></c><c r=\"I2\"><f t=\"shared\" ref=\"I2:I3\" si=\"1\">H2&amp;\"H2\"</f></c></row>"
                 "<row r=\"3\"><c r=\"H3\"><f t=\"shared\" si=\"0\"/><v>6</v></c><c r=\"I3\"><f t=\"shared\" "
                 "si=\"1\"/></c></row><row r=\"4\"><c r=\"H4\" s=\"2\"><f t=\"shared\" si=\"0\"/><v>8</v></c>"
                 "</row></sheetData>"),
       [](XlsxSheetEdits &e) { e.setText(2, 8, kYes); },
       worksheet("<sheetData><row r=\"2\">" + inlineText("H2", "导入成功") +
                 "<c r=\"I2\"><f t=\"shared\" ref=\"I2:I3\" si=\"1\">H2&amp;\"H2\"</f></c></row><row r=\"3\">"
                 "<c r=\"H3\"><f>G3*2+$A$1</f><v>6</v></c><c r=\"I3\"><f t=\"shared\" si=\"1\"/></c></row>"
                 "<row r=\"4\"><c r=\"H4\" s=\"2\"><f>G4*2+$A$1</f><v>8</v></c></row></sheetData>"),
       true},
      {"texts: spaces kept, XML and control characters escaped, an escape lookalike kept as typed",
       worksheet("<sheetData/>"),
       [](XlsxSheetEdits &e) {
         // Leading and trailing spaces bring xml:space="preserve", and < and & become entities.
         e.setText(1, 1, " a<b&c ");
         // The control character is written as _x0001_, and the underscore opening the literal
         // _x0041_ is escaped as _x005F_, so a reader does not take the typed text for an escape.
         e.setText(1, 2, QStringLiteral("x\x01y_x0041_"));
         // An empty text writes C1 as a bare self-closing cell with no type and no value.
         e.setText(1, 3, QString());
       },
       worksheet("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> "
                 "a&lt;b&amp;c </t></is></c>" +
                 inlineText("B1", "x_x0001_y_x005F_x0041_") + "<c r=\"C1\"/></row></sheetData>")},
      {"a cell without a look of its own takes its row's, else its column's",
       worksheet(
           "<cols><col min=\"3\" max=\"4\" width=\"12\" style=\"4\" customWidth=\"1\"/></cols><sheetData>"
           "<row r=\"2\" s=\"9\" customFormat=\"1\"/></sheetData>"),
       [](XlsxSheetEdits &e) {
         // Row 1 does not exist and has no style, so D1 takes style 4 from the col range 3 to 4;
         // the leading zeros stay because the cell is text.
         e.setText(1, 4, "000123");
         // Row 2 carries s="9" with customFormat="1", so C2 takes 9 over its column's 4.
         e.setText(2, 3, "x");
         // An explicit style 5 wins over both the row's and the column's.
         e.setText(2, 4, "y", 5);
       },
       worksheet(
           "<cols><col min=\"3\" max=\"4\" width=\"12\" style=\"4\" customWidth=\"1\"/></cols><sheetData>"
           "<row r=\"1\"><c r=\"D1\" s=\"4\" t=\"inlineStr\"><is><t>000123</t></is></c></row>"
           "<row r=\"2\" s=\"9\" customFormat=\"1\"><c r=\"C2\" s=\"9\" t=\"inlineStr\"><is><t>x</t></is></c>"
           "<c r=\"D2\" s=\"5\" t=\"inlineStr\"><is><t>y</t></is></c></row></sheetData>")},
  };
  // Each case starts from an empty XlsxSheetEdits, so no edit leaks into the next case.
  for (const Case &c : cases) {
    XlsxSheetEdits edits;
    c.edit(edits);
    const XlsxSheetEditResult result = EditSheetXml(c.before, edits);
    // Compared as std::string so a failure prints both parts and the case label.
    EXPECT_EQ(result.xml.toStdString(), c.after.toStdString()) << c.what;
    // Only the shared-formula case expects true: H2 was the master of group si 0 (ref H2:H4), so
    // once it is written over, H3 and H4 get their own formulas G3*2+$A$1 and G4*2+$A$1 with their
    // values and style kept, while group si 1 stays shared.
    EXPECT_EQ(result.formulaReplaced, c.formulaReplaced) << c.what;
  }
}

TEST(XlsxSheetEdit, TheLastColumnCountsEveryRow) {
  // The highest column across every row: AB is 26 + 2 = 28, and row 2's C is lower.
  EXPECT_EQ(LastSheetColumn(worksheet("<sheetData><row r=\"1\"><c r=\"A1\"/><c r=\"AB1\"><v>1</v></c></row>"
                                      "<row r=\"2\"><c r=\"C2\"/></row></sheetData>")),
            28);
  // A sheetData without rows gives 0.
  EXPECT_EQ(LastSheetColumn(worksheet("<sheetData/>")), 0);
}

// The broken parts are, in order: a root that is no worksheet, a worksheet without sheetData, a
// cell left unclosed, a reference 1A, an attribute value without its closing quote, and an empty
// part.
TEST(XlsxSheetEdit, APartThatIsNoWorksheetIsRefused) {
  XlsxSheetEdits edits;
  // One edit is enough, since every refusal comes from the part itself.
  edits.setText(1, 1, "x");
  const QByteArray broken[] = {
      "<styleSheet><sheetData/></styleSheet>",
      worksheet("<cols/>"),
      worksheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row></sheetData>"),
      worksheet("<sheetData><row r=\"1\"><c r=\"1A\"/></row></sheetData>"),
      "<worksheet><sheetData><row r=\"1\" spans=\"1:2></row></sheetData></worksheet>",
      "",
  };
  for (const QByteArray &xml : broken)
    EXPECT_THROW(EditSheetXml(xml, edits), XlsxError) << xml.toStdString();
  // Edits are checked as they are made: row 0 is below the 1-based range.
  EXPECT_THROW(edits.setText(0, 1, "x"), WorkbookError);
  // Column 16385 is one past the last column, XFD (16384).
  EXPECT_THROW(edits.setText(1, 16385, "x"), WorkbookError);
  // A NaN number is refused at setNumber, before any part is written.
  EXPECT_THROW(edits.setNumber(1, 1, std::nan("")), WorkbookError);
}

// The shifted references move by rows and columns; $-anchored parts, quoted strings, function
// names such as LOG10 and ATAN2, structured table references and the [1] book prefix stay.
// A1048576 moved one row down and XFD1 moved one column right fall off the sheet and become #REF!,
// while a number with an exponent, TRUE and ZZZ1, a column past XFD, are left alone.
TEST(CopiedFormula, RelativeReferencesMoveAndTheRestStays) {
  // rows and columns are the offsets the formula is copied by, down and right.
  struct {
    const char *formula;
    int rows, columns;
    const char *copied;
  } cases[] = {
      {"G2*2+$A$1", 2, 0, "G4*2+$A$1"},
      {"SUM(A2:B2)/$C2+D$1", 1, 1, "SUM(B3:C3)/$C3+E$1"},
      {"'其他 表'!A2&\"A2\"&Sheet2!B2", 1, 0, "'其他 表'!A3&\"A2\"&Sheet2!B3"},
      {"LOG10(A1)+ATAN2(B1,C1)", 1, 0, "LOG10(A2)+ATAN2(B2,C2)"},
      {"SUM(A:A)+SUM(2:3)+SUM($B:$B)", 1, 1, "SUM(B:B)+SUM(3:4)+SUM($B:$B)"},
      {"表1[[#此行],[数量]]*A1", 1, 0, "表1[[#此行],[数量]]*A2"},
      {"[1]价格!A1", 1, 0, "[1]价格!A2"},
      {"A1048576+XFD1", 1, 1, "#REF!+#REF!"},
      {"1.5E+3+TRUE+ZZZ1", 2, 2, "1.5E+3+TRUE+ZZZ1"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CopiedFormula(QString::fromUtf8(c.formula), c.rows, c.columns), QString::fromUtf8(c.copied))
        << c.formula;
}

} // namespace
