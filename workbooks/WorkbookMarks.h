#pragma once
// The result an import writes beside each row of a workbook: "导入成功"
// without a fill, or "导入失败" on grey, so the operator finds in the saved
// workbook which rows did not go in.

#include "workbooks/XlsxLayout.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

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

// Writes the marks into the workbook at path in place (XlsxPatch.h): only
// the marked sheets and the styles change, so the user's formulas, merged
// cells, comments, other sheets and the file's mode stay as they were. The
// marks are inline texts; a failed row's mark takes one grey style, added
// to the workbook once. commit runs once the marked workbook is written in
// full and before it replaces the old one, so a caller commits its
// transaction only when the marks can be kept. Marks of a sheet the
// workbook lacks are left out. Throws WorkbookError or XlsxError.
void SaveMarkedWorkbook(const QString &path, const QList<WorkbookRowMark> &marks,
                        const std::function<void()> &commit);
