#pragma once
// A report laid out into pages: every object placed on its page with its
// final text. Painting, printing and every export start from this.

#include "data/OperationError.h"
#include "workbooks/WorkbookCell.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

struct ReportItem {
  enum class Kind { Text, Line, Barcode };
  Kind kind = Kind::Text;
  QRectF rect; // millimetres from the paper's top-left corner
  QString text;
  // What a workbook cell holds when the object shows one value (a field, a
  // sum, a count, a line number, the date): a number, a date or a text in
  // its format. Blank for anything else; the text is written then.
  WorkbookCell value;
  double fontSize = 9;
  bool bold = false;
  bool italic = false;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  int frame = 0; // ReportFrameSide bits
  bool wrap = false;
  double lineWidth = 0.2; // millimetres
};

struct ReportPage {
  QList<ReportItem> items;
};

struct ReportDocument {
  QString name;
  QSizeF pageSize{210, 297}; // millimetres
  QString fontFamily;
  QList<ReportPage> pages;

  // The texts of every page, top to bottom and left to right.
  QStringList texts() const;
};

// An export or a print-out that could not be written; the text says why.
class ReportExportError : public OperationError {
public:
  explicit ReportExportError(const QString &text) : OperationError(text) {}
  QString text() const { return message(); }
};
