#include "common/WidgetPrompts.h"

#include "common/Form_TiShi.h"

#include <QApplication>
#include <QDebug>
#include <QFileDialog>
#include <QPointer>
#include <QThread>

namespace {

// Widgets exist on the main thread only. A worker that reaches a box by
// mistake gets the closed answer instead of a crash.
bool onMainThread() {
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The box centres on the window the operator is working in.
QWidget *owner() {
  if (QWidget *modal = QApplication::activeModalWidget())
    return modal;
  return QApplication::activeWindow();
}

int runBox(const QString &caption, const QString &text, const QStringList &lines, int buttons, int icon) {
  if (!onMainThread()) {
    qWarning().noquote() << "message box off the main thread:" << caption << text << lines.join('\n');
    return TiShiClosedResult(buttons);
  }
  QPointer<TForm_TiShi> box = new TForm_TiShi(owner());
  box->setCaption(caption);
  box->setText(text);
  box->setLines(lines);
  box->setButtonSet(buttons);
  box->setIcon(icon);
  const int result = box->exec();
  // The owner may have gone while the box was open, taking the box with it.
  if (!box)
    return TiShiClosedResult(buttons);
  delete box;
  return result;
}

} // namespace

int WidgetPrompts::showBox(const QString &caption, const QString &text, int buttons, int icon) {
  return runBox(caption, text, {}, buttons, icon);
}

int WidgetPrompts::showList(const QStringList &lines, int buttons, int icon) {
  return runBox(QString(), lines.join(QChar('\n')), lines, buttons, icon);
}

QString WidgetPrompts::pickFile(const FileDialogRequest &request) {
  if (!onMainThread())
    return {};
  switch (request.kind) {
  case FileDialogRequest::Kind::Open:
    return QFileDialog::getOpenFileName(owner(), request.caption, request.directory, request.filter);
  case FileDialogRequest::Kind::Save:
    return QFileDialog::getSaveFileName(owner(), request.caption, request.directory, request.filter, nullptr,
                                        request.confirmOverwrite ? QFileDialog::Options()
                                                                 : QFileDialog::DontConfirmOverwrite);
  case FileDialogRequest::Kind::Directory:
    return QFileDialog::getExistingDirectory(owner(), request.caption, request.directory);
  }
  return {};
}

void InstallWidgetPrompts() {
  static WidgetPrompts prompts;
  SetPromptHandler(&prompts);
}
