/*
 * Builds the till's shortcut help: a grid of key and action labels from kShortCuts, followed by
 * usage tips. Execute shows it modally, and it is centred on its screen when shown. Enter or Esc
 * closes it as a rejection. The dialog deletes itself on close, so Execute never touches it after
 * exec returns.
 */
#include "ui/common/Form_Help.h"

#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

struct ShortCut {
  const char *key;
  const char *action;
};

// Each pair fills one grid row below the heading in row 0, with the key in column 0 and the action
// in column 1; the tips continue from the row after the last pair.
constexpr ShortCut kShortCuts[] = {
    {"Esc", "退出系统"},     {"Enter（回车）", "确定销售"},
    {"Delete", "删除记录"},  {"F1", "帮助文档"},
    {"F2", "挂起销售"},      {"F3", "提出销售"},
    {"F4", "取消销售"},      {"F5", "打开钱箱"},
    {"F6", "刷会员卡"},      {"F7 或 *", "修改数量"},
    {"F8 或 /", "销售打折"}, {"F9 或 +", "修改金额"},
    {"F10", "选择导购"},     {"F11", "锁定界面"},
};

QLabel *line(QWidget *parent, const QString &text) { return new QLabel(text, parent); }

} // namespace

TForm_Help::TForm_Help(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_Help"));
  setWindowTitle(QStringLiteral("系统快捷键"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setEscapeCloses(true);

  auto *keys = new QGridLayout;
  keys->setHorizontalSpacing(24);
  keys->setColumnStretch(1, 1); // the actions close to their keys
  keys->addWidget(line(this, QStringLiteral("系统快捷键：")), 0, 0, 1, 2);
  int row = 1;
  for (const ShortCut &shortCut : kShortCuts) {
    keys->addWidget(line(this, QString::fromUtf8(shortCut.key)), row, 0);
    keys->addWidget(line(this, QString::fromUtf8(shortCut.action)), row, 1);
    ++row;
  }
  keys->addWidget(line(this, QStringLiteral("提示：")), row++, 0, 1, 2);
  keys->addWidget(line(this, QStringLiteral("1、会员购物请先刷卡")), row++, 0, 1, 2);
  keys->addWidget(line(this, QStringLiteral("2、修改物品数量、折扣、金额、导购员")), row++, 0, 1, 2);
  keys->addWidget(line(this, QStringLiteral("后按Esc键继续销售或者结算")), row++, 0, 1, 2);

  auto *outer = new QVBoxLayout(this);
  // The window takes exactly the size its labels need and cannot be resized.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(keys);
  outer->addSpacing(12);
  outer->addWidget(line(this, QStringLiteral("按Esc键或者回车退键出该界面，更多使用说明可参考帮助文档")));
}

void TForm_Help::Execute(QWidget *parent) {
  auto *help = new TForm_Help(parent);
  help->exec();
}

// Enter in any field closes the dialog; returning true stops the base from moving the focus on.
bool TForm_Help::enterPressed(QWidget *) {
  reject();
  return true;
}

void TForm_Help::showEvent(QShowEvent *event) {
  TForm_DialogTemplate::showEvent(event);
  // Centres the frame, not just the client area, on the screen's available area, which leaves out
  // panels and taskbars.
  if (const QScreen *screen = this->screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}
