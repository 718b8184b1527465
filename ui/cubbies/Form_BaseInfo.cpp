/*
 * Shows one tab per base-data table, each holding an editable grid with a navigator under it. Each
 * grid's model hands its posts and deletes, and for shelves its cell checks, back to this dialog,
 * which writes them through the BaseData functions. refusedCount_ links checkShelfCell and
 * postRow: once a count is refused, posting that row is refused again. Closing goes through
 * reject, which posts each grid's pending row and stays open if one is refused. The destructor
 * saves each grid's column layout under the same section key that buildPage loads it from.
 */
#include "ui/cubbies/Form_BaseInfo.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridCellReturn.h"
#include "ui/common/GridEditing.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridNavigator.h"
#include "ui/common/RefusalPrompt.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Key column: read as the original value when a row is updated, read from the model when a row is
// deleted, and filled in by postRow when a row is inserted.
const QString kIdField = QStringLiteral("序号");
// postRow sets it to 0 for an inserted row and to -1 for an updated one.
const QString kFlagField = QStringLiteral("Flag");

void showDbError(const char *what, const DbError &e) { ShowCommandError(e, what); }

} // namespace

TForm_BaseInfo::TForm_BaseInfo(int page, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form_BaseInfo"));
  setWindowTitle(QStringLiteral("基础数据管理"));
  resize(460, 420);

  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl1"));
  for (int p = 0; p < kBaseDataPageCount; ++p) {
    const BaseDataTable table = BaseDataTableOfPage(p);
    PageControl->addTab(buildPage(table), BaseDataPageOf(table).caption);
  }
  PageControl->setCurrentIndex(int(BaseDataTableOfPage(page)));

  BitBtn_Close = new QPushButton(QStringLiteral("关闭(&C)"), this);
  BitBtn_Close->setObjectName(QStringLiteral("BitBtn_Close"));
  BitBtn_Close->setAutoDefault(false);
  // The close button goes through the overridden reject, so it gets the same post-before-close
  // check as Escape.
  connect(BitBtn_Close, &QPushButton::clicked, this, &TForm_BaseInfo::reject);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn_Close);
  auto *outer = new QVBoxLayout(this);
  outer->addWidget(PageControl);
  outer->addLayout(buttons);
}

// Relies on buildPage having filled every pages_ entry in the constructor.
TForm_BaseInfo::~TForm_BaseInfo() {
  for (int p = 0; p < kBaseDataPageCount; ++p)
    SaveGridLayout(*pages_[p].grid, layoutSection(BaseDataTableOfPage(p)));
}

void TForm_BaseInfo::Execute(int page, QWidget *parent) {
  // The dialog lives on the stack, so it is destroyed when exec returns, and that is when its grid
  // layouts are saved.
  TForm_BaseInfo dialog(page, parent);
  dialog.exec();
}

QWidget *TForm_BaseInfo::buildPage(BaseDataTable table) {
  const BaseDataPage &info = BaseDataPageOf(table);
  auto *sheet = new QWidget;
  auto *grid = new EditableDataGrid(sheet);
  grid->setObjectName(info.gridName);
  // Every page shows its name column; only the shelves page adds the count column.
  QList<GridColumn> columns{{.field = info.nameField, .width = 200}};
  if (table == BaseDataTable::HuoJia)
    columns.append({.field = kGeZiCountField, .width = 80});
  grid->setColumns(columns);
  // Each lambda captures its table, so one set of member functions serves every page.
  grid->model().setPostHandler([this, table](GridRowEdit &edit) { return postRow(table, edit); });
  grid->model().setDeleteHandler([this, table](int row) { return deleteRow(table, row); });
  if (table == BaseDataTable::HuoJia)
    grid->model().setCellCheck(
        [this](int row, const QString &field, QVariant &value) { return checkShelfCell(row, field, value); });
  // If the query fails, the error is shown, but the page is still built and its layout is still
  // loaded.
  try {
    grid->setQuery(MyDataModule->db(), info.select);
  } catch (const DbError &e) {
    showDbError("opening the base data:", e);
  }
  LoadGridLayout(*grid, layoutSection(table));

  auto *navigator = new GridNavigator(grid, sheet);
  navigator->setObjectName(info.navigatorName);
  navigator->setDeleteAction([this, table] { deleteCurrentRow(table); });

  auto *column = new QVBoxLayout(sheet);
  column->addWidget(grid);
  column->addWidget(navigator);
  // Indexed by the table's value, which is how grid() and navigator() find the page.
  pages_[int(table)] = {grid, navigator};
  return sheet;
}

QString TForm_BaseInfo::layoutSection(BaseDataTable table) const {
  // For example, a grid named G gives the section "Form_BaseInfo_G".
  return objectName() + "_" + BaseDataPageOf(table).gridName;
}

int TForm_BaseInfo::currentPage() const { return PageControl->currentIndex(); }

bool TForm_BaseInfo::checkShelfCell(int row, const QString &field, QVariant &value) {
  EditableGridModel &model = grid(BaseDataTable::HuoJia)->model();
  // A row not being edited starts afresh: a count refused in an edit that
  // was cancelled holds it no longer.
  if (!model.isEditing())
    refusedCount_ = QPersistentModelIndex();
  // Cells other than the count pass unchanged; the field name is compared without regard to case.
  if (field.compare(kGeZiCountField, Qt::CaseInsensitive) != 0)
    return true;
  const auto count = ParseGeZiCount(value);
  if (!count) {
    ShowTiShiIcon(kGeZiCountRefusal, TiShi_IconError);
    // A refusal is only recorded during an edit, because outside one there is no pending row for
    // postRow to hold back.
    if (model.isEditing())
      refusedCount_ = model.index(row, grid(BaseDataTable::HuoJia)->columnOfField(kGeZiCountField));
    ReturnToCell(grid(BaseDataTable::HuoJia), row, kGeZiCountField);
    return false;
  }
  refusedCount_ = QPersistentModelIndex();
  // The parsed count replaces the typed value, so the model keeps the parsed form.
  value = *count;
  return true;
}

bool TForm_BaseInfo::postRow(BaseDataTable table, GridRowEdit &edit) {
  // A new shelf whose count was refused is not stored with an empty one,
  // nor an edited one with its old count, until a count is typed that fits
  // or the row is cancelled.
  if (table == BaseDataTable::HuoJia && refusedCount_.isValid() && refusedCount_.row() == edit.row) {
    ShowTiShiIcon(kGeZiCountRefusal, TiShi_IconError);
    ReturnToCell(grid(table), edit.row, kGeZiCountField);
    return false;
  }
  const QVariant name = edit.value(BaseDataPageOf(table).nameField);
  // The count is read for every table and passed to the insert or update, although only the
  // shelves grid has that column.
  const QVariant count = edit.value(kGeZiCountField);
  try {
    if (edit.kind == GridRowEdit::Kind::Insert) {
      // The id that InsertBaseDataRow returns is written back into the row, so that later updates
      // and deletes of this row can find it.
      edit.setValue(kIdField, InsertBaseDataRow(MyDataModule->db(), table, name, count));
      edit.setValue(kFlagField, 0);
    } else {
      // The original id is used, so the update targets the row as it was loaded.
      UpdateBaseDataRow(MyDataModule->db(), table, edit.originalValue(kIdField).toLongLong(), name, count);
      edit.setValue(kFlagField, -1);
    }
  } catch (const Refusal &r) {
    ShowRefusal(r);
    // Returning false tells the model that the post failed.
    return false;
  } catch (const DbError &e) {
    showDbError("storing a base data row:", e);
    return false;
  }
  return true;
}

void TForm_BaseInfo::deleteCurrentRow(BaseDataTable table) {
  EditableDataGrid *g = grid(table);
  if (g->model().isEditing()) {
    ShowTiShiIcon(kBaseDataEditingText, TiShi_IconError);
    return;
  }
  // With no current row (-1), nothing is deleted.
  if (g->currentRow() >= 0)
    g->model().deleteRow(g->currentRow());
}

bool TForm_BaseInfo::deleteRow(BaseDataTable table, int row) {
  // The id is read before any query, from the row the model asks to delete.
  const qint64 id = grid(table)->model().value(row, kIdField).toLongLong();
  try {
    if (BaseDataRowInUse(MyDataModule->db(), table, id)) {
      ShowTiShiIcon(BaseDataInUseText(table), TiShi_IconError);
      return false;
    }
    // The in-use check runs before the question, so the operator is not asked about a row that
    // cannot be deleted.
    if (AskTiShi(BaseDataDeleteQuestion(table), TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
      return false;
    // A user may have appeared while the question was open.
    if (DeleteBaseDataRow(MyDataModule->db(), table, id) == BaseDataDeletion::InUse) {
      ShowTiShiIcon(BaseDataInUseText(table), TiShi_IconError);
      return false;
    }
  } catch (const DbError &e) {
    showDbError("deleting a base data row:", e);
    return false;
  }
  return true;
}

void TForm_BaseInfo::reject() {
  // Grids are posted in page order; the first one that refuses stops the close, and the later
  // grids are left unposted.
  for (const Page &page : pages_)
    if (!page.grid->model().postRow())
      return;
  QDialog::reject();
}

void TForm_BaseInfo::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton)
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
  QDialog::mousePressEvent(event);
}

void TForm_BaseInfo::mouseMoveEvent(QMouseEvent *event) {
  if (event->buttons() & Qt::LeftButton)
    move(event->globalPosition().toPoint() - dragOffset_);
  QDialog::mouseMoveEvent(event);
}
