/*
 * DataGrid frames a GridTableView over its GridModel, with a footer bar and a horizontal scroll
 * bar of its own stacked below it. Columns come from setColumns or the model's statement; a model
 * reset runs onLoaded, which decides the footer, puts the cursor on the first row and refits the
 * name column. The grid keeps state the header cannot: the single sort marker, the widths of
 * hidden columns, and widened_, the column stretched to fill free space together with its own
 * width. Header signals repaint the footer and refit that column; fitting_ stops the resize the
 * refit makes from starting another refit. Widths read back through columnWidth are always the own
 * widths.
 */
#include "ui/common/GridView.h"

#include "ui/common/CommandError.h"
#include "ui/common/GridFind.h"
#include "ui/common/GridRoutines.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// The footer row under the columns: each shown column's footer text in a
// cell as wide as the column, following moves, resizes and scrolling.
class GridFooterBar : public QWidget {
public:
  // Colours start from the palette's button colours until setColors is called.
  GridFooterBar(QTableView *view, GridModel *model, QWidget *parent)
      : QWidget(parent), view_(view), model_(model) {
    setAutoFillBackground(false);
    background_ = palette().color(QPalette::Button);
    text_ = palette().color(QPalette::ButtonText);
  }

  void setColors(const QColor &background, const QColor &text, bool bold) {
    // An invalid colour means the palette's colour again, so a skin can reset the footer.
    background_ = background.isValid() ? background : palette().color(QPalette::Button);
    text_ = text.isValid() ? text : palette().color(QPalette::ButtonText);
    QFont f = font();
    f.setBold(bold);
    setFont(f);
    // Bold text can change the font height that sizeHint uses, so the layout is asked to measure
    // again.
    updateGeometry();
    update();
  }

  QColor textColor() const { return text_; }

  // Only the height matters: the vertical layout gives the bar the grid's width. It is one text
  // line plus 8 pixels.
  QSize sizeHint() const override { return QSize(100, fontMetrics().height() + 8); }
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  // Cells are laid out in the header's visual order from the viewport's x offset plus each
  // section's viewport position, so they follow moves and horizontal scrolling. For example, a
  // section at viewport position 120 and 80 wide, with the viewport at x 2, fills x 122 to 201,
  // and its text is inset 4 pixels on each side. The clip keeps scrolled-out cells off the frame
  // edges.
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    const QHeaderView *header = view_->horizontalHeader();
    const int left = view_->viewport()->x();
    painter.setClipRect(QRect(left, 0, view_->viewport()->width(), height()));
    const QColor line = palette().color(QPalette::Mid);
    for (int visual = 0; visual < header->count(); ++visual) {
      const int column = header->logicalIndex(visual);
      if (header->isSectionHidden(column))
        continue;
      const QRect cell(left + header->sectionViewportPosition(column), 0, header->sectionSize(column),
                       height());
      painter.setPen(line);
      painter.drawLine(cell.topRight(), cell.bottomRight());
      const QString text = model_->footerText(column);
      if (text.isEmpty())
        continue;
      const GridColumnKind kind = model_->column(column).kind;
      // Money, Quantity and Number footers align right like figures; every other kind aligns left.
      const bool right =
          kind == GridColumnKind::Money || kind == GridColumnKind::Quantity || kind == GridColumnKind::Number;
      painter.setPen(text_);
      painter.drawText(cell.adjusted(4, 0, -4, 0),
                       Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft), text);
    }
    // The top line spans the whole bar, outside the viewport's clip.
    painter.setClipping(false);
    painter.setPen(line);
    painter.drawLine(rect().topLeft(), rect().topRight());
  }

private:
  QTableView *view_;
  GridModel *model_;
  QColor background_;
  QColor text_;
};

namespace {

// Marks the cursor's row when it is not among the selected ones, as the old
// grids showed their current record.
class GridRowDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Each cell of the cursor's row draws the tint with lines on its top and bottom edges, so
  // together they frame the whole row.
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const auto *view = qobject_cast<const QTableView *>(option.widget);
    // Selected rows already show the highlight, so they get no extra marking.
    if (!view || option.state & QStyle::State_Selected)
      return;
    if (view->currentIndex().row() == index.row()) {
      // A coloured row keeps its colour; the frame shows the cursor on it.
      QColor tint = option.palette.color(QPalette::Highlight);
      tint.setAlpha(40);
      painter->fillRect(option.rect, tint);
      painter->save();
      painter->setPen(option.palette.color(QPalette::Highlight));
      painter->drawLine(option.rect.topLeft(), option.rect.topRight());
      painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
      painter->restore();
    }
  }
};

constexpr int DefaultRowHeight = 22;

} // namespace

// The delegating constructor gives the grid a GridModel of its own.
DataGrid::DataGrid(QWidget *parent) : DataGrid(new GridModel, parent) {}

DataGrid::DataGrid(GridModel *model, QWidget *parent) : QFrame(parent), model_(model) {
  // Reparenting makes the grid the model's owner, so the model is deleted with it.
  model_->setParent(this);
  build();
}

DataGrid::~DataGrid() {
  // Only a dialog that showFindDialog created is deleted here.
  if (findDialog_)
    delete findDialog_.data();
}

void DataGrid::build() {
  setFrameShape(QFrame::StyledPanel);
  view_ = new GridTableView(this);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setModel(model_);
  view_->setItemDelegate(new GridRowDelegate(view_));
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // No trigger opens an editor, so cells are edited only where code calls edit, as the navigator's
  // Edit button does.
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setAlternatingRowColors(true);
  view_->setWordWrap(false);
  // The inner bar stays off; horizontalBar_ below the footer takes its place.
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setMinimumSectionSize(8);
  // Fixed sections give every row the default height, which setRowHeight changes.
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
  QHeaderView *header = view_->horizontalHeader();
  header->setSectionsMovable(true);
  header->setSectionsClickable(true);
  // The indicator stays hidden until setSortMarker shows it for a marked column.
  header->setSortIndicatorShown(false);
  header->setHighlightSections(false);
  // Keys are watched on the view and resizes on the viewport, whose width fitRoomColumn fills.
  view_->installEventFilter(this);
  view_->viewport()->installEventFilter(this);

  footer_ = new GridFooterBar(view_, model_, this);
  horizontalBar_ = new QScrollBar(Qt::Horizontal, this);
  horizontalBar_->hide();

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(view_, 1);
  layout->addWidget(footer_);
  layout->addWidget(horizontalBar_);
  // The footer stays hidden until onLoaded or setFooterVisible decides on it.
  footer_->setVisible(false);

  // The table's own horizontal bar would sit between the rows and the
  // footer; a bar of the grid's own, kept in step, goes below the footer.
  QScrollBar *inner = view_->horizontalScrollBar();
  connect(inner, &QScrollBar::rangeChanged, this, [this] { syncScrollBar(); });
  // The two bars set each other's value; the second setValue with an equal value emits no further
  // change, so the pair settles.
  connect(inner, &QScrollBar::valueChanged, horizontalBar_, &QScrollBar::setValue);
  connect(horizontalBar_, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
  connect(inner, &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));

  connect(header, &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
  connect(header, &QHeaderView::sectionMoved, footer_, qOverload<>(&QWidget::update));
  // A column resized by the operator or a window leaves the name column
  // more room or less; so does a move that puts another name column first.
  connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    // The refit's own resize is not an operator's change and must not become the column's own
    // width.
    if (!fitting_)
      ownWidthChanged(column, width);
  });
  connect(header, &QHeaderView::sectionMoved, this, [this] { fitRoomColumn(); });
  // New columns (a statement without the window's) start from their own widths.
  connect(header, &QHeaderView::sectionCountChanged, this, [this] { widened_ = {}; });
  connect(header, &QHeaderView::geometriesChanged, footer_, qOverload<>(&QWidget::update));
  connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
    if (sortOnTitleClick_)
      clickTitle(column);
    else // undo the header's own flip of the marker
      setSortMarker(markerColumn_, markerColumn_ >= 0 ? std::optional(markerOrder_) : std::nullopt);
  });
  // Rows the database does not give are told once the grid's own work (a
  // scroll, a layout) is done, not from inside it.
  model_->setReadFailure([this](std::exception_ptr error) {
    QMetaObject::invokeMethod(
        this, [error] { ShowCommandError(error, "list rows not read:"); }, Qt::QueuedConnection);
  });
  connect(model_, &GridModel::footersChanged, footer_, qOverload<>(&QWidget::update));
  connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::onLoaded);
  // The delegate marks the cursor's row in every cell, so the viewport is repainted in full to
  // clear the mark from the old row.
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &current) {
            view_->viewport()->update();
            emit currentRowChanged(current.isValid() ? current.row() : -1);
          });
  connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
    if (index.isValid())
      emit rowActivated(index.row());
  });
}

void DataGrid::syncScrollBar() {
  const QScrollBar *inner = view_->horizontalScrollBar();
  // Range, steps and value are copied so that dragging either bar gives the same steps.
  horizontalBar_->setRange(inner->minimum(), inner->maximum());
  horizontalBar_->setPageStep(inner->pageStep());
  horizontalBar_->setSingleStep(inner->singleStep());
  horizontalBar_->setValue(inner->value());
  // The bar shows only when columns overflow; for example 900 pixels of columns in a 700-pixel
  // viewport give a range of 0 to 200.
  horizontalBar_->setVisible(inner->maximum() > inner->minimum());
}

void DataGrid::onLoaded() {
  bool anyFooter = false;
  for (const GridColumn &column : model_->columns())
    anyFooter = anyFooter || column.footer != GridFooterKind::None;
  // An explicit setFooterVisible wins; otherwise the footer shows when any column has a footer
  // kind other than None.
  footer_->setVisible(footerWanted_.value_or(anyFooter));
  // A list opens on its first row, as a data set does.
  if (model_->rowCount() > 0)
    setCurrentRow(0);
  // A statement without columns of the window's brings columns of its own.
  fitRoomColumn();
  footer_->update();
}

// ---------------------------------------------------------------- filling

void DataGrid::setColumns(const QList<GridColumn> &columns) {
  model_->setColumns(columns);
  // Old hidden widths and the stretched column refer to column numbers that now belong to new
  // columns, so both are dropped.
  hiddenWidths_.clear();
  widened_ = {};
  applyColumnWidths();
  fitRoomColumn();
}

namespace {

// A goods number as long as they come (an EAN-13 barcode) and a goods name
// as long as a shop's get (fifteen Chinese characters): every list that
// shows them keeps them whole, whatever width its window set for the column
// in pixels when the program's font was smaller.
const QString kLongestGoodsNumber = QStringLiteral("6901234567890");
const QString kLongGoodsName(15, QChar(0x5546)); // 商
// The room a cell leaves around its text.
constexpr int kCellRoom = 12;

// Both the field name and its Chinese caption count, in any case.
bool isGoodsNameField(const QString &field) {
  for (const char *name : {"WuPin", "物品名称"})
    if (field.compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// The floor is the text's width in the grid's current font plus kCellRoom, so it grows with the
// font; other fields get 0, meaning no floor.
int goodsColumnFloor(const QString &field, const QFontMetrics &metrics) {
  for (const char *number : {"WuPinNum", "物品编号"})
    if (field.compare(QString::fromUtf8(number), Qt::CaseInsensitive) == 0)
      return metrics.horizontalAdvance(kLongestGoodsNumber) + kCellRoom;
  if (isGoodsNameField(field))
    return metrics.horizontalAdvance(kLongGoodsName) + kCellRoom;
  return 0;
}

} // namespace

// A column gets the largest of its set width and its floor, or the header's default size when it
// has no set width. For example, width 80 with floor 110 gives 110, width 0 with floor 90 and
// default 100 gives 100, and width 0 with no floor is left alone.
void DataGrid::applyColumnWidths() {
  for (int c = 0; c < model_->columnCount(); ++c) {
    const GridColumn &column = model_->column(c);
    const int floor = goodsColumnFloor(column.field, view_->fontMetrics());
    if (column.width > 0 || floor > 0)
      view_->horizontalHeader()->resizeSection(
          c, std::max({column.width, floor,
                       column.width > 0 ? 0 : view_->horizontalHeader()->defaultSectionSize()}));
  }
}

// A visible column marked takesRoom wins, taken in visual order; otherwise the first visible goods
// name column; -1 when neither is shown.
int DataGrid::roomColumn() const {
  const QHeaderView *header = view_->horizontalHeader();
  int goodsName = -1;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int column = header->logicalIndex(visual);
    if (column < 0 || column >= model_->columnCount() || header->isSectionHidden(column))
      continue;
    if (model_->column(column).takesRoom)
      return column;
    if (goodsName < 0 && isGoodsNameField(model_->column(column).field))
      goodsName = column;
  }
  return goodsName;
}

// A long name cut short beside an empty strip of the list helps no one: the
// name column takes the strip, down to its own width when there is none.
void DataGrid::fitRoomColumn() {
  // resizeSection below emits sectionResized and may emit more; the flag, reset when this returns,
  // turns those nested calls away.
  if (fitting_)
    return;
  const QScopedValueRollback<bool> fitting(fitting_, true);
  QHeaderView *header = view_->horizontalHeader();
  // After the column count drops, a remembered column past the end no longer exists and is
  // forgotten.
  if (widened_.column >= header->count())
    widened_ = {};
  const int column = roomColumn();
  if (widened_.column >= 0 && widened_.column != column) {
    // Hidden, or moved behind another name column: its own width again.
    if (header->isSectionHidden(widened_.column))
      hiddenWidths_.insert(widened_.column, widened_.ownWidth);
    else
      header->resizeSection(widened_.column, widened_.ownWidth);
    widened_ = {};
  }
  if (column < 0)
    return;
  if (widened_.column != column)
    widened_ = {column, header->sectionSize(column)};
  int others = 0;
  for (int c = 0; c < header->count(); ++c)
    if (c != column && !header->isSectionHidden(c))
      others += header->sectionSize(c);
  // The column fills what the other visible columns leave, but never goes below its own width. For
  // example, an 800-pixel viewport with 500 pixels of other columns and an own width of 200 gives
  // 300; with 700 pixels of others it stays at 200.
  header->resizeSection(column, std::max(widened_.ownWidth, view_->viewport()->width() - others));
}

void DataGrid::ownWidthChanged(int column, int width) {
  // A resize of the stretched column by an operator or a window becomes its new own width before
  // the refit.
  if (column == widened_.column)
    widened_.ownWidth = width;
  fitRoomColumn();
}

void DataGrid::setQuery(Db &db, const QString &sql, const QList<GridModel::Binding> &bindings) {
  model_->setQuery(db, sql, bindings);
}

void DataGrid::reload() { model_->reload(); }

// ---------------------------------------------------------------- current row and selection

int DataGrid::currentRow() const {
  const QModelIndex current = view_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void DataGrid::setCurrentRow(int row) {
  // Rows out of range, -1 included, are ignored, so callers may pass a row past either end.
  if (row < 0 || row >= model_->rowCount())
    return;
  // The cursor keeps its column; if that column is hidden it falls back to the first visual column
  // and then to the first visible one in visual order.
  int column = view_->currentIndex().isValid() ? view_->currentIndex().column() : 0;
  QHeaderView *header = view_->horizontalHeader();
  if (header->isSectionHidden(column))
    column = header->logicalIndex(0);
  for (int visual = 0; header->isSectionHidden(column) && visual < header->count(); ++visual)
    column = header->logicalIndex(visual);
  const QModelIndex index = model_->index(row, column);
  // NoUpdate moves only the cursor and leaves the selection as it was.
  view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  view_->scrollTo(index);
}

QVariant DataGrid::currentValue(const QString &field) const { return model_->value(currentRow(), field); }

QList<int> DataGrid::selectedRows() const {
  QList<int> rows;
  for (const QModelIndex &index : view_->selectionModel()->selectedRows())
    rows.append(index.row());
  // Sorted so that callers get ascending rows whatever order the ranges were selected in.
  std::sort(rows.begin(), rows.end());
  return rows;
}

QList<int> DataGrid::chosenRows() const {
  const QList<int> selected = selectedRows();
  // With nothing selected the cursor's row stands in; with neither, the list is empty.
  if (!selected.isEmpty() || currentRow() < 0)
    return selected;
  return {currentRow()};
}

void GridTableView::selectAll() {
  // readAll runs before the selection is made, so the selection covers every row the model then
  // holds.
  if (auto *rows = qobject_cast<GridModel *>(model()))
    rows->readAll();
  QTableView::selectAll();
}

void DataGrid::selectAllRows() { view_->selectAll(); }

void DataGrid::clearSelection() { view_->clearSelection(); }

// ---------------------------------------------------------------- columns

bool DataGrid::isColumnVisible(int column) const {
  return !view_->horizontalHeader()->isSectionHidden(column);
}

void DataGrid::setColumnVisible(int column, bool visible) {
  // Out-of-range columns and requests that change nothing return early, so a width is never
  // remembered twice.
  if (column < 0 || column >= model_->columnCount() || visible == isColumnVisible(column))
    return;
  QHeaderView *header = view_->horizontalHeader();
  if (!visible) {
    // The width is remembered before hiding, and showing restores it, since a hidden section's
    // width cannot be relied on.
    hiddenWidths_.insert(column, columnWidth(column));
    header->hideSection(column);
  } else {
    header->showSection(column);
    if (hiddenWidths_.contains(column))
      header->resizeSection(column, hiddenWidths_.take(column));
  }
  fitRoomColumn();
  footer_->update();
}

int DataGrid::columnWidth(int column) const {
  if (!isColumnVisible(column))
    return hiddenWidths_.value(column, view_->horizontalHeader()->defaultSectionSize());
  if (column == widened_.column)
    return widened_.ownWidth;
  return view_->horizontalHeader()->sectionSize(column);
}

void DataGrid::setColumnWidth(int column, int width) {
  if (column < 0 || column >= model_->columnCount() || width <= 0)
    return;
  // A width set while the column is hidden is stored for when it is shown.
  if (!isColumnVisible(column))
    hiddenWidths_.insert(column, width);
  else if (column == widened_.column)
    ownWidthChanged(column, width);
  else
    view_->horizontalHeader()->resizeSection(column, width);
}

QList<int> DataGrid::columnsInOrder() const {
  // Hidden columns are included in their visual place, so a saved order keeps them.
  QList<int> order;
  const QHeaderView *header = view_->horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual)
    order.append(header->logicalIndex(visual));
  return order;
}

void DataGrid::moveColumnTo(int column, int position) {
  QHeaderView *header = view_->horizontalHeader();
  // Both the column and the position must be within the header's count; otherwise nothing moves.
  if (column < 0 || column >= header->count() || position < 0 || position >= header->count())
    return;
  header->moveSection(header->visualIndex(column), position);
}

// ---------------------------------------------------------------- sorting by title

std::optional<Qt::SortOrder> DataGrid::sortMarker(int column) const {
  // Only the marked column has a marker; every other column, and -1, gives none.
  if (column < 0 || column != markerColumn_)
    return std::nullopt;
  return markerOrder_;
}

void DataGrid::setSortMarker(int column, std::optional<Qt::SortOrder> order) {
  // The grid keeps the marker itself: the header flips its indicator on a
  // click by rules of its own, and is simply told the grid's state after.
  QHeaderView *header = view_->horizontalHeader();
  if (order) {
    markerColumn_ = column;
    markerOrder_ = *order;
  } else if (column == markerColumn_) {
    markerColumn_ = -1;
  }
  header->setSortIndicatorShown(markerColumn_ >= 0);
  if (markerColumn_ >= 0)
    header->setSortIndicator(markerColumn_, markerOrder_);
}

void DataGrid::clickTitle(int column) {
  const std::optional<Qt::SortOrder> marker = sortMarker(column);
  // Ascending turns to descending; descending or no marker turns to ascending. SortGridByTitle
  // then reads the new marker.
  setSortMarker(column, marker == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
  SortGridByTitle(*this, column);
  emit titleClicked(column);
}

// ---------------------------------------------------------------- footer and look

bool DataGrid::isFooterVisible() const { return !footer_->isHidden(); }

void DataGrid::setFooterVisible(bool visible) {
  // The choice is kept, so later loads no longer decide the footer from the columns.
  footerWanted_ = visible;
  footer_->setVisible(visible);
}

void DataGrid::setFooterColors(const QColor &background, const QColor &text, bool bold) {
  footer_->setColors(background, text, bold);
}

QColor DataGrid::footerTextColor() const { return footer_->textColor(); }

// All rows share the vertical header's default section size, since the sections are fixed.
int DataGrid::rowHeight() const { return view_->verticalHeader()->defaultSectionSize(); }

void DataGrid::setRowHeight(int height) {
  if (height > 0)
    view_->verticalHeader()->setDefaultSectionSize(height);
}

void DataGrid::setAlternateRowColor(const QColor &color) {
  QPalette p = view_->palette();
  p.setColor(QPalette::AlternateBase, color);
  view_->setPalette(p);
}

void DataGrid::setTitleFontColor(const QColor &color) {
  // An invalid colour clears the header's style sheet, leaving the skin's colour.
  model_->setTitleColor(color);
  // A skin's style sheet colours the titles too; the grid's own sheet wins
  // over it.
  view_->horizontalHeader()->setStyleSheet(
      color.isValid() ? QStringLiteral("QHeaderView::section { color: %1; }").arg(color.name()) : QString());
}

// ---------------------------------------------------------------- find and keys

TGridFindDialog *DataGrid::showFindDialog() {
  // One dialog per grid is created and then reused, so it keeps its fields between uses.
  if (!findDialog_)
    findDialog_ = new TGridFindDialog(this);
  findDialog_->show();
  findDialog_->raise();
  findDialog_->activateWindow();
  return findDialog_;
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event) {
  if (watched == view_->viewport() && event->type() == QEvent::Resize)
    fitRoomColumn();
  if (watched == view_ && event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    // The platform's find shortcut is taken by the grid, and returning true keeps the view from
    // handling it.
    if (key->matches(QKeySequence::Find)) {
      showFindDialog();
      return true;
    }
    // Enter reports the cursor's row as activated, like a double click, unless a cell editor is
    // open, where Enter belongs to the editor.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !view_->isEditingCell() &&
        currentRow() >= 0) {
      emit rowActivated(currentRow());
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}
