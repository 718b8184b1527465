// The main window's workbook commands: the imports of owners, cubbies,
// members and an owner's goods, the owner list export, the three import
// templates, and "导出数据" of the list the operator clicked last.
#include "app/Form_Main.h"
#include "common/ExportFile.h"
#include "common/WindowMessages.h"
#include "cubbies/CubbyWorkbooks.h"
#include "cubbies/OwnerWorkbooks.h"
#include "cubbies/StockWorkbook.h"
#include "cubbies/WorkbookLists.h"
#include "data/GlobalVar.h"
#include "data/Journals.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "members/HuiYuanWorkbooks.h"
#include "reports/ReportPresenter.h"
#include "ui/common/GridView.h"
#include "ui/common/ImportWorker.h"
#include "ui/cubbies/PickOwner.h"
#include "ui/goods/Form_ImportData.h"
#include "ui/workbooks/GridExcelExport.h"
#include "workbooks/DataSetWorkbook.h"

#include <QFile>
#include <QFileInfo>

namespace {

// One of the three imports of a workbook into the shop's tables.
struct WorkbookImportCommand {
  QString title; // of the open dialog
  QString succeeded;
  QString failed;
  WorkbookImportResult (*run)(Db &, const QString &, const WorkbookImportProgress &);
  // Cubbies added: the cubby view and the rental figures follow.
  bool cubbies = false;
};

void runImport(QWidget *parent, const WorkbookImportCommand &command) {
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

// One of the template commands: the list check, the file, the copy, the
// fill, the result.
struct TemplateCommand {
  bool listsPresent;
  QString missingLists; // the question when a list is empty
  QString title;        // of the save dialog
  QString proposedName;
  QString templateFile;
  QString overwriteQuestion; // empty: an existing file is replaced without one
  std::function<int(const QString &)> fill;
  QString succeeded;
  QString failed;
};

// The template from the program folder, through a temporary file over the
// chosen one.
bool copyTemplate(const QString &templateFile, const QString &target) {
  QFile source(WorkbookTemplatePath(templateFile));
  if (!source.open(QIODevice::ReadOnly))
    return false;
  ExportFile copy(target);
  return copy.open() && copy.write(source.readAll()) && copy.commit();
}

void runTemplate(const TemplateCommand &command) {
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
  ShowTiShi(command.fill(file) == 1 ? command.succeeded : command.failed);
  CurrentReportPresenter().openFile(file);
}

void exportOwners() {
  const QString chosen = PickSaveFileNoQuestion(QStringLiteral("导出格主信息"),
                                                QStringLiteral("格主信息.") + kExcelSuffix, kExcelFilter);
  if (chosen.isEmpty())
    return;
  Db &db = MyDataModule->db();
  Query owners(db, "SELECT ID AS 序号, Name AS 姓名, Sex AS 性别, Phone AS 电话, QQ, MSN, Email AS EMail, "
                   "CreateDt AS 创建时间, BeiZhu AS 备注 FROM KeHu ORDER BY ID");
  if (!ExportDataSetToExcel(owners, WithExcelSuffix(chosen), QStringLiteral("格主信息"), 1))
    return;
  ShowTiShi(QStringLiteral("格主信息导出完成！"));
  AddRiZhi(db, QStringLiteral("导出格主信息到Excel 操作员：") + CurUserUID);
}

void importOwnerGoods(QWidget *parent) {
  Db &db = MyDataModule->db();
  const std::optional<PickedOwner> owner = PickOwner(db, parent);
  if (!owner)
    return;
  const QString file = PickOpenFile(QStringLiteral("导入 ") + owner->name + QStringLiteral(" 上货撤货信息"),
                                    QString(), kExcelFilter);
  if (file.isEmpty() || owner->pwd.isEmpty())
    return;
  TForm_ImportData window(file, {owner->name, owner->id, owner->pwd}, parent);
  if (!window.readCancelled())
    window.exec();
}

void exportOwnerTemplate(QWidget *parent) {
  Db &db = MyDataModule->db();
  const bool categories = !GetLeiBieList(db).isEmpty();
  if (!categories && AskTiShi(QStringLiteral("最好先初始化物品类别等基本信息然后再导出模版。"),
                              TiShi_ButtonsYesNo, TiShi_IconError) != TiShi_Yes)
    return;
  const std::optional<PickedOwner> owner = PickOwner(db, parent);
  if (!owner)
    return;
  runTemplate({true,
               {},
               QStringLiteral("导出 ") + owner->name + QStringLiteral(" 上货撤货模版"),
               owner->name + QStringLiteral("【上货撤货模版】"),
               ShangHuoWorkbookTemplate().fileName,
               QStringLiteral("现在是“【导出】而非【导入】”上货模版确认要覆盖？？"),
               [&db, id = QString::number(owner->id)](const QString &file) {
                 return ExportShangHuoMoBan(db, file, id);
               },
               owner->name + QStringLiteral(" 上货撤货模板导出成功！"),
               owner->name + QStringLiteral(" 上货撤货模板导出失败！")});
}

} // namespace

void TForm_Main::wireWorkbookCommands() {
  connectCommand("N_DaoRuGeZhu", [this] {
    runImport(this, {QStringLiteral("导入格主信息"), QStringLiteral("导入格主信息成功！"),
                     QStringLiteral("导入格主信息失败！"), ImportKeHuExcel});
  });
  connectCommand("N_DaoRuGeZi", [this] {
    runImport(this, {QStringLiteral("导入格子信息"), QStringLiteral("导入格子信息成功！"),
                     QStringLiteral("导入格子信息失败！"), ImportGeZiExcel, true});
  });
  connectCommand("N_DaoRuHuiYuan", [this] {
    runImport(this, {QStringLiteral("导入会员信息"), QStringLiteral("导入会员信息成功！"),
                     QStringLiteral("导入会员信息失败！"), ImportHuiYuanExcel});
  });
  connectCommand("N_DaoRuWuPin", [this] { importOwnerGoods(this); });
  connectCommand("N_DaoChuKeHuInfo", [] { exportOwners(); });
  connectCommand("N_GeZiMoBan", [] {
    Db &db = MyDataModule->db();
    runTemplate({!GetHuoJiaList(db).isEmpty() && !GetXingHaoList(db).isEmpty(),
                 QStringLiteral("最好先初始化货架号、格子型号等基本信息然后再导出模版。"),
                 QStringLiteral("导出格子模版"),
                 QStringLiteral("格子信息导入模板"),
                 GeZiWorkbookTemplate().fileName,
                 {},
                 [&db](const QString &file) { return FillGeZiMoBan(db, file); },
                 QStringLiteral("格子模版导出成功！"),
                 QStringLiteral("格子模版导出失败！")});
  });
  connectCommand("N_HuiYuanMoBan", [] {
    Db &db = MyDataModule->db();
    runTemplate({!GetHuiYuanFenLeiList(db).isEmpty(),
                 QStringLiteral("最好先初始化会员分类等基本信息然后再导出模版。"),
                 QStringLiteral("导出会员模版"),
                 QStringLiteral("会员信息导入模板"),
                 HuiYuanWorkbookTemplate().fileName,
                 {},
                 [&db](const QString &file) { return FillHuiYuanMoBan(db, file); },
                 QStringLiteral("会员模版导出成功！"),
                 QStringLiteral("会员模版导出失败！")});
  });
  connectCommand("N_DaoChuMoBan", [this] { exportOwnerTemplate(this); });
  connectCommand("RzGroup_Common_16", [this] { ExportChildGrid(); });
}

// "导出数据": the list the operator clicked last, as it shows.
void TForm_Main::ExportChildGrid() {
  QWidget *window = nullptr;
  DataGrid *grid = clickedListGrid(QStringLiteral("没有可导出数据的列表。"),
                                   QStringLiteral("请【先点击一下】要导出数据的列表然后再导出。"), &window);
  if (grid)
    ExportGridToExcel(QStringLiteral("导出数据"), *grid);
}
