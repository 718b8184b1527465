// tsy_make_workbook_templates FOLDER
//
// Writes the template workbooks that ship beside the program into FOLDER
// (the program folder's "Files/Excel/"). The build runs it whenever the
// templates, and with them the tool, change.
#include "app/ShippedWorkbookTemplates.h"
#include "workbooks/WorkbookCell.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  if (arguments.size() != 2) {
    std::fprintf(stderr, "usage: tsy_make_workbook_templates FOLDER\n");
    return 2;
  }
  const QDir folder(arguments[1]);
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "cannot make %s\n", qPrintable(folder.path()));
    return 1;
  }
  try {
    for (const WorkbookTemplate &workbookTemplate : ShippedWorkbookTemplates())
      MakeWorkbookTemplate(workbookTemplate).save(folder.filePath(workbookTemplate.fileName));
  } catch (const WorkbookError &error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return 1;
  }
  return 0;
}
