#pragma once
// The steps the main window's workbook commands share: an import of a
// workbook into the shop's tables (the file, the worker with its progress,
// the result and the workbook with each row's result), and the export of an
// import template (the list check, the file, the copy, the fill, the
// result).

#include "workbooks/WorkbookImport.h"

#include <QString>

#include <functional>

class Db;
class QWidget;

// One of the imports of a workbook into the shop's tables.
struct WorkbookImportCommand {
  QString title; // of the open dialog
  QString succeeded;
  QString failed;
  WorkbookImportResult (*run)(Db &, const QString &, const WorkbookImportProgress &);
  // Cubbies added: the cubby view and the rental figures follow.
  bool cubbies = false;
};

void RunImportCommand(QWidget *parent, const WorkbookImportCommand &command);

// One of the template exports.
struct WorkbookTemplateCommand {
  bool listsPresent;
  QString missingLists; // the question when a list is empty
  QString title;        // of the save dialog
  QString proposedName;
  QString templateFile;
  QString overwriteQuestion;                 // empty: an existing file is replaced without one
  std::function<void(const QString &)> fill; // throws its failure
  QString succeeded;
  QString failed;
};

void RunTemplateCommand(const WorkbookTemplateCommand &command);
