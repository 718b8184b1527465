#pragma once
// A laid-out report as rows and columns, for the exports that are tables
// (web page, workbook). Every distinct left or right edge of a text becomes
// a column boundary and every distinct top a row, so the columns of a list
// line up under their headings; a wide text (a title) spans columns. Lines
// are left out; frames stay with their texts.

#include "reports/ReportDocument.h"

#include <QList>
#include <QString>
#include <QVariant>

struct ReportGridCell {
  int column = 0;
  int span = 1;
  QString text;
  WorkbookCell value; // see ReportItem::value
  const ReportItem *style = nullptr;
};

struct ReportGridRow {
  double height = 0;           // millimetres
  QList<ReportGridCell> cells; // by column
};

struct ReportGridPage {
  QList<ReportGridRow> rows;
};

struct ReportGrid {
  double left = 0;            // millimetres from the paper's edge to the first column
  QList<double> columnWidths; // millimetres
  QList<ReportGridPage> pages;
};

// The cells point into the document, which must outlive the grid.
ReportGrid BuildReportGrid(const ReportDocument &document);
