#pragma once
// Report templates: the layout of a printed list, kept in a file of data
// only. Templates arrive with updates and from the rights file, so nothing in
// one is ever run: a file holds page settings, bands and the objects in
// them, and text objects may refer to fields of named data sets. Anything
// else is refused when the file is loaded.
//
// The files keep the names the windows load ("Files/baobiao/sell.fr3"); their
// contents are XML of this program:
//
//   <report version="1" name="销售记录明细">
//     <page paper="A4" orientation="portrait" margins="10 10 10 10"
//           font="Noto Sans CJK SC" fontSize="9"/>
//     <title height="20">...</title>            once, at the top of the first page
//     <pageHeader height="8">...</pageHeader>   at the top of every page
//     <data dataSet="frxDBDataset_SellKeHu">    a list; several may follow each other
//       <header height="7">...</header>         before its rows, again on each new page
//       <row height="6">...</row>               once per row of the data set
//       <detail dataSet="frxDBDataset_SellKeHuWuPin" key="KeHuID">
//         <header/> <row/> <footer/>            the detail rows whose key equals the
//       </detail>                               master row's (masterKey when it differs)
//       <footer height="7">...</footer>         after the rows
//     </data>
//     <summary height="10">...</summary>        once, after the last list
//     <pageFooter height="8">...</pageFooter>   at the bottom of every page
//   </report>
//
// A master row whose detail has no rows is left out unless its <data> says
// printIfDetailEmpty="true"; a header is printed again on a new page unless
// it says repeat="false". <page> may give width="…" height="…" in place of
// paper="A3|A4|A5|B5|Letter".
//
// Objects, placed in millimetres from the top-left corner of their band:
//   <text name="Memo4" left="0" top="0" width="190" height="8"
//         fontSize="16" bold="true" italic="false" align="left|center|right"
//         valign="top|center|bottom" frame="all|left top right bottom"
//         wrap="false" lineWidth="0.2">contents</text>
//   <line left="0" top="0" width="190" height="0" lineWidth="0.3"/>
//   <barcode name="…" left top width height>contents</barcode>  (Code 128)
// Only text objects need a name, and only when a window fills them; names
// are unique in a template.
//
// Contents are plain text in which square brackets hold references:
//   [DataSet."Field"]           the field in the data set's current row
//   [DataSet."Field":format]    formatted: money, currency (with "￥"), date,
//                               datetime, or a number pattern such as 0.##
//   [SUM(DataSet."Field")]      the sum over the rows in scope (a format may follow)
//   [COUNT(DataSet)]            the number of rows in scope
//   [Page#] [TotalPages#] [Date] [Line#]   page number, page count, today,
//                               the row's number within its list
//   [[                          a "[" of its own
// The rows in scope are those of the list that the band belongs to (a
// footer's list, a master row's detail rows); elsewhere the whole data set.
// A data set's current row is the row being printed, inside its list the
// first or last row of the list in its header or footer, and elsewhere its
// first row.

#include "data/OperationError.h"

#include <QList>
#include <QMarginsF>
#include <QPair>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// A template that cannot be read or that holds something a template may not.
class ReportTemplateError : public OperationError {
public:
  explicit ReportTemplateError(const QString &text);
  QString text() const { return message(); }
};

// One piece of an object's contents.
struct ReportTextPart {
  enum class Kind { Literal, Field, Sum, Count, Page, TotalPages, Date, Line };
  Kind kind = Kind::Literal;
  QString text;    // Literal
  QString dataSet; // Field, Sum, Count
  QString field;   // Field, Sum
  QString format;  // Field, Sum: empty, a format name or a number pattern

  bool operator==(const ReportTextPart &) const = default;
};

enum ReportFrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportObject {
  enum class Kind { Text, Line, Barcode };
  Kind kind = Kind::Text;
  QString name;
  QRectF rect; // millimetres within the band
  QString contents;
  QList<ReportTextPart> parts; // the contents, parsed
  double fontSize = 0;         // 0: the page's size
  bool bold = false;
  bool italic = false;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  int frame = 0; // ReportFrameSide bits
  bool wrap = false;
  double lineWidth = 0.2; // millimetres, for lines and frames

  bool operator==(const ReportObject &) const = default;
};

struct ReportBand {
  double height = 0; // millimetres
  QList<ReportObject> objects;

  bool operator==(const ReportBand &) const = default;
};

struct ReportDataBand {
  QString dataSet;
  QString key;       // detail: its field that links it to the master row
  QString masterKey; // detail: the master's field, when it is named otherwise
  bool repeatHeader = true;
  bool printIfDetailEmpty = false; // master
  std::optional<ReportBand> header;
  ReportBand row;
  std::optional<ReportBand> footer;

  bool operator==(const ReportDataBand &) const = default;
};

// A list over one data set, with at most one detail list under each row.
struct ReportDataSection {
  ReportDataBand master;
  std::optional<ReportDataBand> detail;

  bool operator==(const ReportDataSection &) const = default;
};

struct ReportPageSetup {
  QSizeF size{210, 297}; // millimetres as printed, orientation applied
  QMarginsF margins{10, 10, 10, 10};
  QString fontFamily = QStringLiteral("Noto Sans CJK SC");
  double fontSize = 9;

  bool operator==(const ReportPageSetup &) const = default;
};

struct ReportTemplate {
  QString name;
  ReportPageSetup page;
  std::optional<ReportBand> title;
  std::optional<ReportBand> pageHeader;
  QList<ReportDataSection> sections;
  std::optional<ReportBand> summary;
  std::optional<ReportBand> pageFooter;

  bool operator==(const ReportTemplate &) const = default;

  // Every band, in the order of the file.
  QList<const ReportBand *> bands() const;
  // The data sets its lists read, in order.
  QStringList dataSetNames() const;
  // The named objects, in order.
  QStringList objectNames() const;
  const ReportObject *findObject(const QString &name) const; // without case
  // Every field that an object refers to: (data set, field).
  QList<QPair<QString, QString>> fieldReferences() const;
};

// Reads and checks a template. Throws ReportTemplateError naming the file,
// the line and what is wrong.
ReportTemplate LoadReportTemplate(const QString &path);
ReportTemplate ParseReportTemplate(const QByteArray &contents, const QString &sourceName = QString());

// The file form of a template; reading it back gives the same template.
QByteArray SaveReportTemplate(const ReportTemplate &report);
// Writes through a temporary file. Throws ReportTemplateError.
void WriteReportTemplate(const ReportTemplate &report, const QString &path);
