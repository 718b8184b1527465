#include "ui/common/Form_ChildFormTemplate.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

TForm_ChildFormTemplate::TForm_ChildFormTemplate(QWidget *parent) : QWidget(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
}

bool TForm_ChildFormTemplate::event(QEvent *event) {
  const bool handled = QWidget::event(event);
  // Closed from inside (its own quit button) rather than by its frame: the
  // frame goes with it instead of staying behind empty. Checked here, after
  // the window's own close handler, so a window that refuses to close stays.
  if (event->type() == QEvent::Close && event->isAccepted())
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
      frame->close();
  return handled;
}

TForm_ChildFormTemplate *FindChildForm(QMdiArea *area, const std::type_info &type) {
  for (QMdiSubWindow *window : area->subWindowList()) {
    auto *form = qobject_cast<TForm_ChildFormTemplate *>(window->widget());
    if (form && typeid(*form) == type)
      return form;
  }
  return nullptr;
}

void AddChildForm(QMdiArea *area, TForm_ChildFormTemplate *form) {
  QMdiSubWindow *window = area->addSubWindow(form);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->showMaximized();
  area->setActiveSubWindow(window);
}

void RaiseChildForm(QMdiArea *area, TForm_ChildFormTemplate *form) {
  auto *window = qobject_cast<QMdiSubWindow *>(form->parentWidget());
  if (!window)
    return;
  form->show(); // in case the window hid itself
  window->showMaximized();
  area->setActiveSubWindow(window);
}
