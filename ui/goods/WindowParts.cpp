#include "ui/goods/WindowParts.h"

#include <QSplitter>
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
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({leftWidth, rightWidth});
  return splitter;
}

QTreeWidget *ChoiceTree(QWidget *parent, const QString &name, std::function<void(QTreeWidgetItem *)> chosen) {
  auto *tree = new QTreeWidget(parent);
  tree->setObjectName(name);
  tree->setHeaderHidden(true);
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                   [chosen](QTreeWidgetItem *current) { chosen(current); });
  QObject::connect(tree, &QTreeWidget::itemClicked, tree, [chosen](QTreeWidgetItem *node) { chosen(node); });
  QObject::connect(tree, &QWidget::customContextMenuRequested, tree, [tree](const QPoint &at) {
    if (QTreeWidgetItem *node = tree->itemAt(at))
      tree->setCurrentItem(node);
  });
  return tree;
}
