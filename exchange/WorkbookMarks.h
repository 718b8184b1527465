#pragma once
// The result an import writes beside each row of a workbook: "导入成功"
// without a fill, or "导入失败" on grey, so the operator finds in the saved
// workbook which rows did not go in.

#include "exchange/XlsxLayout.h"

#include <QColor>
#include <QList>
#include <QString>

inline const QString kImportSucceeded = QStringLiteral("导入成功");
inline const QString kImportFailed = QStringLiteral("导入失败");

// Rows start at 1, columns at 1, as the sheet shows them.
struct WorkbookRowMark {
  QString sheet;
  int row = 0;
  int column = 0;
  bool imported = false;

  bool operator==(const WorkbookRowMark &) const = default;
};

// The fill of a failed row's result cell: the old palette's grey (index 15).
inline QColor FailedMarkFill() { return ExcelColorIndex(15); }
