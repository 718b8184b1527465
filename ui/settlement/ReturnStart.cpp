#include "ui/settlement/ReturnStart.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "settlement/SellList.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridView.h"
#include "ui/settlement/Form_TuiHuo.h"

bool StartTuiHuo(DataGrid &grid, const QString &idField, QWidget *parent) {
  if (!grid.isOpen()) {
    ShowTiShi(kSellQueryFirst);
    return false;
  }
  if (grid.rowCount() == 0 || grid.currentRow() < 0) {
    ShowTiShi(kSellNoRows);
    return false;
  }
  try {
    // The line as stored now: the list may be older than a return made since.
    const std::optional<TuiHuoLine> line =
        ReadTuiHuoLine(MyDataModule->db(), grid.currentValue(idField).toLongLong());
    if (!line) {
      ShowTiShi(kTuiHuoLineChanged);
      return true;
    }
    if (line->jieSuan && AskTiShi(kAskTuiHuoSettled, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
      return false;
    if (AskTiShi(kAskTuiHuo, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
      return false;
    TForm_TuiHuo dialog(*line, parent);
    return dialog.exec() == QDialog::Accepted;
  } catch (const DbError &e) {
    // Told, so that it is not taken for the operator's own "No".
    ShowCommandError(e, "starting a return:");
    return false;
  }
}
