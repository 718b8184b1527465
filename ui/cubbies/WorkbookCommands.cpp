/*
 * Registers the main window's workbook commands under their object names. The owner and cubby
 * imports run through RunImportCommand. The owner-goods import opens the import window for an
 * owner the operator picks. The owner export writes the KeHu table to a workbook. The two
 * templates go through RunTemplateCommand once the base lists they need have been read. Each
 * command fetches the database from MyDataModule when it runs, and the owner-goods commands put
 * the picked owner's name into their captions and file names.
 */
#include "ui/cubbies/WorkbookCommands.h"

#include "common/ExportFile.h"
#include "common/WindowMessages.h"
#include "cubbies/CubbyWorkbooks.h"
#include "cubbies/OwnerWorkbooks.h"
#include "cubbies/StockWorkbook.h"
#include "cubbies/WorkbookLists.h"
#include "data/Journals.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/Session.h"
#include "reports/ReportPresenter.h"
#include "ui/common/CommandError.h"
#include "ui/common/MainCommandTable.h"
#include "ui/cubbies/PickOwner.h"
#include "ui/goods/Form_ImportData.h"
#include "ui/workbooks/GridExcelExport.h"
#include "ui/workbooks/WorkbookCommandSteps.h"
#include "workbooks/DataSetWorkbook.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A cancelled file dialog ends quietly. A false result from ExportDataSetToExcel also ends
// quietly. A thrown error is shown. In all three cases nothing is announced or written to the
// journal.
void exportOwners() {
  const QString chosen = PickSaveFileNoQuestion(QStringLiteral("导出格主信息"),
                                                QStringLiteral("格主信息.") + kExcelSuffix, kExcelFilter);
  if (chosen.isEmpty())
    return;
  Db &db = MyDataModule->db();
  // The AS names become the column names of the exported data set, so renaming one changes the
  // sheet's headings.
  Query owners(db, "SELECT ID AS 序号, Name AS 姓名, Sex AS 性别, Phone AS 电话, QQ, MSN, Email AS EMail, "
                   "CreateDt AS 创建时间, BeiZhu AS 备注 FROM KeHu ORDER BY ID");
  try {
    if (!ExportDataSetToExcel(owners, WithExcelSuffix(chosen), QStringLiteral("格主信息"), 1))
      return;
  } catch (const std::exception &error) {
    ShowCommandError(error, "exporting the owners:", kWorkbookWriteFailed);
    return;
  }
  // Reached only after a successful export: the prompt and then a journal entry naming the
  // operator's uid.
  ShowTiShi(QStringLiteral("格主信息导出完成！"));
  AddRiZhi(db, QStringLiteral("导出格主信息到Excel 操作员：") + CurrentSession().userUid);
}

// The owner pick comes first, then the file pick. Cancelling either one, or picking an owner whose
// pwd is empty, opens nothing.
void importOwnerGoods(QWidget *parent) {
  Db &db = MyDataModule->db();
  const std::optional<PickedOwner> owner = PickOwner(db, parent);
  if (!owner)
    return;
  const QString file = PickOpenFile(QStringLiteral("导入 ") + owner->name + QStringLiteral(" 上货撤货信息"),
                                    QString(), kExcelFilter);
  if (file.isEmpty() || owner->pwd.isEmpty())
    return;
  // The window gets the file and the owner's name, ID and password; if it reports that reading was
  // cancelled, it is never shown.
  TForm_ImportData window(file, {owner->name, owner->id, owner->pwd}, parent);
  if (!window.readCancelled())
    window.exec();
}

// The cubby template hands its list check and warning to RunTemplateCommand. This command instead
// checks the categories itself, before the owner pick, so it passes true and no warning text. A
// read error ends it at once. With no categories, only a Yes to the warning continues.
void exportOwnerTemplate(QWidget *parent) {
  Db &db = MyDataModule->db();
  bool categories = false;
  if (!RunCommand("reading the categories:", [&] { categories = !GetLeiBieList(db).isEmpty(); }))
    return;
  if (!categories && AskTiShi(QStringLiteral("最好先初始化物品类别等基本信息然后再导出模版。"),
                              TiShi_ButtonsYesNo, TiShi_IconError) != TiShi_Yes)
    return;
  const std::optional<PickedOwner> owner = PickOwner(db, parent);
  if (!owner)
    return;
  RunTemplateCommand(
      {true,
       {},
       QStringLiteral("导出 ") + owner->name + QStringLiteral(" 上货撤货模版"),
       owner->name + QStringLiteral("【上货撤货模版】"),
       ShangHuoWorkbookTemplate().fileName,
       QStringLiteral("现在是“【导出】而非【导入】”上货模版确认要覆盖？？"),
       [&db, id = QString::number(owner->id)](const QString &file) { ExportShangHuoMoBan(db, file, id); },
       owner->name + QStringLiteral(" 上货撤货模板导出成功！"),
       owner->name + QStringLiteral(" 上货撤货模板导出失败！")});
}

} // namespace

// Each handler receives the CommandPlace. Only the handlers that need a parent window use
// at.window.
void RegisterWorkbookCommands(MainCommandTable &table) {
  table.add("N_DaoRuGeZhu", [](const CommandPlace &at) {
    RunImportCommand(at.window, {QStringLiteral("导入格主信息"), QStringLiteral("导入格主信息成功！"),
                                 QStringLiteral("导入格主信息失败！"), ImportKeHuExcel});
  });
  // The cubby import differs from the owner import only in its texts, its reader and the trailing
  // true.
  table.add("N_DaoRuGeZi", [](const CommandPlace &at) {
    RunImportCommand(at.window, {QStringLiteral("导入格子信息"), QStringLiteral("导入格子信息成功！"),
                                 QStringLiteral("导入格子信息失败！"), ImportGeZiExcel, true});
  });
  table.add("N_DaoRuWuPin", [](const CommandPlace &at) { importOwnerGoods(at.window); });
  table.add("N_DaoChuKeHuInfo", [](const CommandPlace &) { exportOwners(); });
  table.add("N_GeZiMoBan", [](const CommandPlace &) {
    Db &db = MyDataModule->db();
    // True only when both the shelves and the models have rows. A read error ends the command
    // before any prompt.
    bool listsPresent = false;
    if (!RunCommand("reading the shelves and models:",
                    [&] { listsPresent = !GetHuoJiaList(db).isEmpty() && !GetXingHaoList(db).isEmpty(); }))
      return;
    // The check's result and its warning are handed on here rather than asked about in this
    // command.
    RunTemplateCommand({listsPresent,
                        QStringLiteral("最好先初始化货架号、格子型号等基本信息然后再导出模版。"),
                        QStringLiteral("导出格子模版"),
                        QStringLiteral("格子信息导入模板"),
                        GeZiWorkbookTemplate().fileName,
                        {},
                        [&db](const QString &file) { FillGeZiMoBan(db, file); },
                        QStringLiteral("格子模版导出成功！"),
                        QStringLiteral("格子模版导出失败！")});
  });
  table.add("N_DaoChuMoBan", [](const CommandPlace &at) { exportOwnerTemplate(at.window); });
}
