/*
 * Small builders for the goods windows: a text-only tool button, a two-pane splitter, a tree that
 * hands chosen nodes to a callback, and a focus filter that selects a combo box's first-item text.
 * Every object made here gets a Qt parent, either at construction or when added to the splitter,
 * so the parent deletes it.
 */
#include "ui/goods/WindowParts.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

QToolButton *TextToolButton(QWidget *parent, const QString &name, const QString &caption) {
  auto *button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setAutoRaise(true);
  button->setMinimumHeight(30);
  return button;
}

QSplitter *SideBySide(QWidget *window, QWidget *left, QWidget *right, int leftWidth, int rightWidth) {
  auto *splitter = new QSplitter(window);
  splitter->addWidget(left);
  splitter->addWidget(right);
  // Stretch factor 1 on index 1 gives the right pane all extra width on resize. setSizes then sets
  // the starting split, for example 200 left and 600 right.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({leftWidth, rightWidth});
  return splitter;
}

QTreeWidget *ChoiceTree(QWidget *parent, const QString &name, std::function<void(QTreeWidgetItem *)> chosen) {
  auto *tree = new QTreeWidget(parent);
  tree->setObjectName(name);
  tree->setHeaderHidden(true);
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  // Both a current-node change and a click call chosen. A click on the node that is already
  // current still reaches chosen, and a click that also changes the current node calls it twice.
  QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                   [chosen](QTreeWidgetItem *current) { chosen(current); });
  QObject::connect(tree, &QTreeWidget::itemClicked, tree, [chosen](QTreeWidgetItem *node) { chosen(node); });
  // A right click only makes the node under the cursor current, which fires currentItemChanged and
  // so chosen. A right click on empty space changes nothing.
  QObject::connect(tree, &QWidget::customContextMenuRequested, tree, [tree](const QPoint &at) {
    if (QTreeWidgetItem *node = tree->itemAt(at))
      tree->setCurrentItem(node);
  });
  return tree;
}

namespace {

// Parented to the box, so it is deleted with it, and it filters only that box's events.
class FirstItemSelector : public QObject {
public:
  explicit FirstItemSelector(QComboBox *box) : QObject(box), box_(box) { box->installEventFilter(this); }

  bool eventFilter(QObject *watched, QEvent *event) override {
    // Mouse focus is passed over, so a click places the caret instead of selecting.
    if (watched == box_ && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
      // After the focus has settled: the box hands its focus on to its
      // line edit as the event goes on.
      QTimer::singleShot(0, this, [this] {
        QLineEdit *edit = box_->lineEdit();
        // Selects only when the box still has the focus, holds at least one item, and its edit
        // shows item 0's text exactly. A non-editable box has no line edit and is left alone.
        if (edit && box_->hasFocus() && box_->count() > 0 && edit->text() == box_->itemText(0))
          edit->selectAll();
      });
    // Returns false so the box still handles every event itself.
    return false;
  }

private:
  QComboBox *box_;
};

} // namespace

// No handle is kept: the box owns the selector and deletes it.
void SelectFirstItemOnFocus(QComboBox *box) { new FirstItemSelector(box); }
