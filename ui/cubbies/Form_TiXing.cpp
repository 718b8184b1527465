/*
 * Shows the daily reminder window: two bold rich-text labels, one for expired leases and one for
 * today's birthdays. Every setter stores its value and then calls showCounts, which rebuilds both
 * labels. A count becomes a link while its opener is non-empty. Clicking a link runs the matching
 * opener; the birthday link also checks the operator's right first. On each show the window moves
 * itself to the bottom right corner.
 */
#include "ui/cubbies/Form_TiXing.h"

#include "common/Rights.h"
#include "data/Prompts.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace {

// A count is a link only when a click on it leads somewhere.
QString countText(const QString &count, const QString &unit, bool link) {
  // The count is escaped because the label renders rich text, so a count containing "<" stays
  // literal.
  const QString text = count.toHtmlEscaped() + unit;
  // The href value is never read; the label only needs some link to emit linkActivated.
  return link ? QStringLiteral("<a href=\"open\">%1</a>").arg(text) : text;
}

} // namespace

TForm_TiXing::TForm_TiXing(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("Form_TiXing");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("每日提醒"));

  Label_DaoQi = new QLabel(this);
  Label_ShengRi = new QLabel(this);
  for (QLabel *label : {Label_DaoQi, Label_ShengRi}) {
    label->setTextFormat(Qt::RichText);
    // Without mouse link interaction the labels would not emit linkActivated, and neither click
    // handler would run.
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    QFont bigger = label->font();
    bigger.setPixelSize(16);
    bigger.setBold(true);
    label->setFont(bigger);
  }
  connect(Label_DaoQi, &QLabel::linkActivated, this, &TForm_TiXing::Label_DaoQiClick);
  connect(Label_ShengRi, &QLabel::linkActivated, this, &TForm_TiXing::Label_ShengRiClick);

  auto *form = new QFormLayout(this);
  form->setContentsMargins(24, 18, 24, 18);
  form->setHorizontalSpacing(12);
  form->setVerticalSpacing(14);
  form->addRow(QStringLiteral("租赁到期："), Label_DaoQi);
  form->addRow(QStringLiteral("生日提醒："), Label_ShengRi);
  setMinimumWidth(220);
  showCounts();
}

void TForm_TiXing::setExpiredCount(const QString &count) {
  expiredCount_ = count;
  showCounts();
}

void TForm_TiXing::setBirthdayCount(const QString &count) {
  birthdayCount_ = count;
  showCounts();
}

void TForm_TiXing::setExpiryReminderOpener(std::function<void()> opener) {
  openExpiryReminder_ = std::move(opener);
  showCounts();
}

void TForm_TiXing::setBirthdayMessageOpener(std::function<void()> opener) {
  openBirthdayMessages_ = std::move(opener);
  showCounts();
}

void TForm_TiXing::showCounts() {
  Label_DaoQi->setText(countText(expiredCount_, QStringLiteral("单"), bool(openExpiryReminder_)));
  Label_ShengRi->setText(countText(birthdayCount_, QStringLiteral("个"), bool(openBirthdayMessages_)));
}

void TForm_TiXing::Label_DaoQiClick() {
  if (openExpiryReminder_)
    openExpiryReminder_();
}

void TForm_TiXing::Label_ShengRiClick() {
  if (!openBirthdayMessages_)
    return;
  // The right is checked at click time, not when the opener is set, so the link is offered even to
  // operators without it.
  if (!HasQuanXian(Right::ChangeAmount)) {
    ShowTiShi(QStringLiteral("您没有相应的权限,请联系管理员到用户管理那里为您付权！"));
    return;
  }
  openBirthdayMessages_();
}

// For a 0,0 1920x1080 desktop and a 300x120 window this gives (1618, 930): 2 pixels from the right
// edge, 30 above the bottom.
QPoint TForm_TiXing::cornerPosition(const QRect &desktop, const QSize &size) {
  return {desktop.left() + desktop.width() - size.width() - 2,
          desktop.top() + desktop.height() - size.height() - 30};
}

void TForm_TiXing::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Across every monitor, as the desktop spans them all.
  if (QScreen *screen = QGuiApplication::primaryScreen())
    move(cornerPosition(screen->virtualGeometry(), frameGeometry().size()));
}

void TForm_TiXing::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}
