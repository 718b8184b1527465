#pragma once
// A workbook changed where it lies: the cells and drop-down lists the
// program writes go into the parts of the file that hold them, and every
// other part (other sheets, pictures, comments, the shared texts) keeps its
// bytes. The user's formulas, merged cells, comments and looks stay as he
// left them, and so do the file's mode and group.
//
//   XlsxPatch book(path);
//   const int grey = book.solidFillStyle(FailedMarkFill());
//   book.setText("格子信息", 2, 8, "导入失败", grey);
//   book.addListValidation("格子信息", 2, 1, kLastWorkbookRow, shelves);
//   book.save([&] { transaction.commit(); });
//
// The road through save(): each changed sheet is edited as text
// (XlsxSheetEdit.h); a formula written over takes the calculation chain
// with it (Excel makes a new one); the zip is built anew in memory with the
// unchanged parts' compressed bytes copied (XlsxParts.h); it goes into a
// temporary file beside the workbook with the workbook's mode, is flushed,
// the caller's step runs, and it is renamed over the workbook
// (ExportFile.h). Until that rename the old workbook is as it was.

#include "workbooks/XlsxSheetEdit.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class XlsxParts;

class XlsxPatch {
public:
  // Reads the workbook's structure. Throws XlsxError when the file is no
  // workbook.
  explicit XlsxPatch(const QString &path);
  ~XlsxPatch();
  XlsxPatch(const XlsxPatch &) = delete;
  XlsxPatch &operator=(const XlsxPatch &) = delete;

  // Whether the workbook has a worksheet of that name.
  bool hasSheet(const QString &name) const;

  // A text or a number in the cell (rows and columns from 1), in place of
  // what it held. Style 0 gives the cell its row's or column's look.
  // Throw XlsxError for a sheet the workbook lacks, WorkbookError for a
  // place off the sheet.
  void setText(const QString &sheet, int row, int column, const QString &text, int style = 0);
  void setNumber(const QString &sheet, int row, int column, double number, int style = 0);

  // The cell style of the default look on a solid fill of that colour: the
  // one the program added before, or a new one.
  int solidFillStyle(const QColor &fill);

  // A drop-down of the items on the column's rows first to last, as
  // XlsxWorkbook::addListValidation puts it: in the list itself while the
  // items fit, else on the hidden sheet "下拉列表" (added at the end of the
  // workbook when it has none), which the list points at. No items, no
  // list.
  void addListValidation(const QString &sheet, int firstRow, int column, int lastRow,
                         const QStringList &items);

  // Writes the changes into the workbook. beforeReplace runs once the
  // changed workbook is complete, before it takes the old one's place;
  // when it throws, the old workbook stays. A workbook that nothing changed
  // is left alone, and beforeReplace still runs. Throws WorkbookError, or
  // XlsxError for a sheet it cannot read.
  void save(const std::function<void()> &beforeReplace = {});

private:
  struct Sheet {
    QString name;
    QString part;
  };

  const Sheet *sheetNamed(const QString &name) const;
  XlsxSheetEdits &editsOf(const QString &sheet);
  QString listSheetPart();
  QString addSheet(const QString &name, bool hidden);
  QString addPart(const QString &part, const QString &contentType, const QString &relationshipType,
                  const QByteArray &contents);
  void addStylesPart();
  void removeCalculationChain();

  std::unique_ptr<XlsxParts> parts_;
  QString workbookPart_;
  QString stylesPart_;
  QString mainNamespace_;      // of the workbook's elements
  QString relationshipIdName_; // "r:id" as the workbook's sheets write it
  QString worksheetType_;      // the relationship type of a worksheet
  QString worksheetContentType_;
  QStringList allSheetNames_;           // chart sheets too
  QList<Sheet> sheets_;                 // the worksheets
  QMap<QString, XlsxSheetEdits> edits_; // by part
  QHash<QRgb, int> fillStyles_;
  int nextListColumn_ = 0; // on the list sheet; 0 until it is known
};
