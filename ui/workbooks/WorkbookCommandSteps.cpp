#include "ui/workbooks/WorkbookCommandSteps.h"

#include "common/ExportFile.h"
#include "common/WindowMessages.h"
#include "data/Prompts.h"
#include "reports/ReportPresenter.h"
#include "ui/common/ImportWorker.h"
#include "ui/workbooks/GridExcelExport.h"
#include "workbooks/WorkbookTemplate.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {

// The template from the program folder, through a temporary file over the
// chosen one.
bool copyTemplate(const QString &templateFile, const QString &target) {
  QFile source(WorkbookTemplatePath(templateFile));
  if (!source.open(QIODevice::ReadOnly))
    return false;
  ExportFile copy(target);
  return copy.open() && copy.write(source.readAll()) && copy.commit();
}

} // namespace

void RunImportCommand(QWidget *parent, const WorkbookImportCommand &command) {
  const QString file = PickOpenFile(command.title, QString(), kExcelFilter);
  if (file.isEmpty())
    return;
  WorkbookImportResult result;
  try {
    result = RunImportOnWorker(parent, {command.title}, [&](Db &db, const ImportWorkerProgress &progress) {
      return command.run(db, file, {progress.report, progress.cancel});
    });
  } catch (...) {
    // The worker's connection did not open, or the import broke off: its
    // transaction has gone back and the workbook is as it was.
    ShowTiShiIcon(command.failed, TiShi_IconError);
    return;
  }
  if (result.cancelled) {
    ShowTiShi(kImportCancelled);
    return;
  }
  if (command.cubbies && result.result != -1)
    PostToMainWindow(WM_DATACHANGED, DataChanged_Cubbies);
  if (result.result == 1) {
    ShowTiShi(command.succeeded);
    return;
  }
  if (result.result == -1)
    ShowTiShiIcon(result.error, TiShi_IconError);
  ShowTiShi(command.failed);
  // The workbook carries each row's result for the operator to see.
  if (QFileInfo::exists(file))
    CurrentReportPresenter().openFile(file);
}

void RunTemplateCommand(const WorkbookTemplateCommand &command) {
  if (!command.listsPresent &&
      AskTiShi(command.missingLists, TiShi_ButtonsYesNo, TiShi_IconError) != TiShi_Yes)
    return;
  const QString chosen =
      PickSaveFileNoQuestion(command.title, WithExcelSuffix(command.proposedName), kExcelFilter);
  if (chosen.isEmpty())
    return;
  const QString file = WithExcelSuffix(chosen);
  if (!command.overwriteQuestion.isEmpty() && QFileInfo::exists(file) &&
      AskTiShi(command.overwriteQuestion, TiShi_ButtonsYesNo, TiShi_IconError) != TiShi_Yes)
    return;
  if (!copyTemplate(command.templateFile, file)) {
    ShowTiShiIcon(QStringLiteral("文件拷贝出错！"), TiShi_IconError);
    return;
  }
  try {
    command.fill(file);
    ShowTiShi(command.succeeded);
  } catch (const std::exception &error) {
    // The command's own message says what did not happen; the cause goes
    // to the log.
    qWarning() << "template export:" << error.what();
    ShowTiShi(command.failed);
  }
  CurrentReportPresenter().openFile(file);
}
