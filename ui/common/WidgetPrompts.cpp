#include "ui/common/WidgetPrompts.h"

#include "data/DateText.h"
#include "data/GlobalVar.h"
#include "ui/common/Form_DialogTemplate.h"
#include "ui/common/Form_TiShi.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPointer>
#include <QThread>
#include <QTreeView>

namespace {

// Widgets exist on the main thread only. A worker that reaches a box by
// mistake gets the closed answer instead of a crash.
bool onMainThread() {
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

QWidget *owner() { return PromptOwner(); }

int runBox(const QString &caption, const QString &text, const QStringList &lines, int buttons, int icon) {
  if (!onMainThread()) {
    qWarning().noquote() << "message box off the main thread:" << caption << text << lines.join('\n');
    return TiShiClosedResult(buttons);
  }
  QPointer<TForm_TiShi> box = new TForm_TiShi(owner());
  // A box without a caption of its own is a "提示"; an empty title would
  // show the toolkit's name for the program.
  box->setCaption(caption.isEmpty() ? QStringLiteral("提示") : caption);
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

// The file list's "date modified" in the program's own form, whatever the
// desktop's language; the toolkit would format it in the desktop's.
class ProgramDates : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex &index, int role) const override {
    constexpr int kModifiedColumn = 3;
    if (role == Qt::DisplayRole && index.column() == kModifiedColumn)
      if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel()))
        return ToDisplayDateTime(files->lastModified(mapToSource(index)));
    return QIdentityProxyModel::data(index, role);
  }
};

// A starting folder or proposed file as the dialog takes it: a bare or
// relative name lies in the program folder, as it always has.
QString startingPath(const QString &directory) {
  if (directory.isEmpty())
    return AppPath;
  return QDir::isAbsolutePath(directory) ? directory : QDir(AppPath).filePath(directory);
}

QString runFileDialog(const FileDialogRequest &request) {
  QFileDialog dialog(owner(), request.caption, startingPath(request.directory), request.filter);
  KeepAboveOpener(dialog);
  dialog.setProxyModel(new ProgramDates(&dialog));
  // Room for the whole date beside the names.
  if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
    const QFontMetrics metrics = details->fontMetrics();
    const int dateWidth = metrics.horizontalAdvance(QStringLiteral("2026-12-31 23:59:59")) + 3 * metrics.averageCharWidth();
    details->header()->resizeSection(3, dateWidth);
    dialog.resize(std::max(dialog.width(), dialog.sizeHint().width() + dateWidth), dialog.height());
  }
  switch (request.kind) {
  case FileDialogRequest::Kind::Open:
    dialog.setFileMode(QFileDialog::ExistingFile);
    break;
  case FileDialogRequest::Kind::Save:
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    break;
  case FileDialogRequest::Kind::Directory:
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    break;
  }
  if (dialog.exec() != QDialog::Accepted)
    return {};
  return dialog.selectedFiles().value(0);
}

} // namespace

QWidget *PromptOwner() {
  if (QWidget *modal = QApplication::activeModalWidget())
    return modal;
  return QApplication::activeWindow();
}

int WidgetPrompts::showBox(const QString &caption, const QString &text, int buttons, int icon) {
  return runBox(caption, text, {}, buttons, icon);
}

int WidgetPrompts::showList(const QStringList &lines, int buttons, int icon) {
  return runBox(QString(), lines.join(QChar('\n')), lines, buttons, icon);
}

QString WidgetPrompts::pickFile(const FileDialogRequest &request) {
  if (!onMainThread())
    return {};
  return runFileDialog(request);
}

void InstallWidgetPrompts() {
  static WidgetPrompts prompts;
  SetPromptHandler(&prompts);
}
