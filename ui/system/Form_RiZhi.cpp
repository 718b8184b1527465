#include "ui/system/Form_RiZhi.h"

#include "common/GridFormat.h"
#include "common/OperationLog.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridView.h"
#include "ui/common/ListWindowParts.h"

#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kCountColumn = 0;

} // namespace

TForm_RiZhi::TForm_RiZhi(QWidget *parent)
    : TRecordListWindow(QStringLiteral("Form_RiZhi"), QStringLiteral("操作日志"), parent) {
  ToolBar = MakeListToolBar(this, {{"ToolButton_Refresh", "刷新", [this] { ToolButton_RefreshClick(); }}});
  // The count is of the whole log, not of the lines read: a text the window
  // writes (readLines).
  DBGridEh_TuiHuo = addGrid(QStringLiteral("DBGridEh_TuiHuo"), {
                                                                   {.field = "MiaoShu",
                                                                    .title = QStringLiteral("操作描述"),
                                                                    .footer = GridFooterKind::Text,
                                                                    .width = 520},
                                                                   {.field = "CreateDt",
                                                                    .title = QStringLiteral("操作时间"),
                                                                    .kind = GridColumnKind::DateTime,
                                                                    .width = 150},
                                                               });
  DBGridEh_TuiHuo->setSortOnTitleClick(false);
  connect(DBGridEh_TuiHuo->view()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (value == DBGridEh_TuiHuo->view()->verticalScrollBar()->maximum() && hasMoreLines())
      readMoreLines();
  });

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ToolBar);
  layout->addWidget(DBGridEh_TuiHuo, 1);
}

void TForm_RiZhi::firstShown() { readLines(kRiZhiPageRows); }

bool TForm_RiZhi::hasMoreLines() const { return DBGridEh_TuiHuo->model().loadedRowCount() < total_; }

void TForm_RiZhi::readLines(int rows, bool count) {
  const Statement page = RiZhiPageStatement(rows);
  try {
    Db &db = MyDataModule->db();
    DBGridEh_TuiHuo->setQuery(db, page.sql, page.bindings);
    const int read = DBGridEh_TuiHuo->model().loadedRowCount();
    if (read < rows)
      total_ = read;
    else if (count || total_ < read)
      total_ = RiZhiCount(db);
  } catch (const std::exception &error) {
    ShowCommandError(error, "reading the operation log:");
  }
  DBGridEh_TuiHuo->model().setColumnFooterText(
      kCountColumn, FormatByDisplayFormat(double(total_), QStringLiteral("累计：#条")));
}

void TForm_RiZhi::ToolButton_RefreshClick() { readLines(kRiZhiPageRows); }

void TForm_RiZhi::readMoreLines() {
  // The lines shown are read again with as many more, so scrolling far down
  // reads each line only a few times; where the operator is stays where it
  // was.
  QScrollBar *bar = DBGridEh_TuiHuo->view()->verticalScrollBar();
  const int row = DBGridEh_TuiHuo->currentRow();
  const int scrolled = bar->value();
  const int read = DBGridEh_TuiHuo->model().loadedRowCount();
  // The count of the opening or the last refresh holds: reading on does
  // not count the whole log again.
  readLines(read + std::max(read, kRiZhiPageRows), false);
  DBGridEh_TuiHuo->setCurrentRow(row);
  bar->setValue(scrolled);
}
