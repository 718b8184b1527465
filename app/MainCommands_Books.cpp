// The main window's commands of the record lists kept with the money: the
// return records, the shift records and the bookkeeping journal, each a
// list window of its own.
#include "app/Form_Main.h"
#include "ui/common/Form_ChildFormTemplate.h"
#include "ui/settlement/Form_JiaoBanJiLuQuery.h"
#include "ui/settlement/Form_TuiHuoList.h"
#include "ui/settlement/Form_ZhangWuManager.h"

void TForm_Main::wireBooksCommands() {
  connectCommand("N_TuiHuoQuery", [this] { ShowChildForm<TForm_TuiHuoList>(mdiArea()); });
  connectCommand("N_JiaoBanQuery", [this] { ShowChildForm<TForm_JiaoBanJiLuQuery>(mdiArea()); });
  connectCommand("N_ZhangWuManager", [this] { ShowChildForm<TForm_ZhangWuManager>(mdiArea()); });
}
