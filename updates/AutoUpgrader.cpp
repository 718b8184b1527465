/*
 * Runs one update as a state machine over mode_ (Idle, Info, File, Completed). CheckUpdate starts
 * the information file on the single transfer_, and onFinished sends each end either to
 * ProcessInfoFile or, in File mode, to onFileFinished. DownloadNextFile walks files_ by index_,
 * copying kept downloads at once and fetching the rest one transfer at a time. Every path ends in
 * endUpdate, which returns to Idle, drops the download folder and emits ended; only RunUpdater
 * hands the folder over first. Each view call that may wait on the operator is followed by a
 * QPointer check, so nothing touches members once the upgrader has been deleted.
 */
#include "updates/AutoUpgrader.h"

#include "common/WindowMessages.h"
#include "data/Schema.h"
#include "updates/UpdateFolder.h"
#include "updates/UpdateInstall.h"
#include "updates/UpdateTransfer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <cmath>

namespace {

// Method 2's page: an address without a scheme is taken as https.
QString browserAddress(const QString &url) {
  return url.contains(QLatin1String("://")) ? url : QStringLiteral("https://") + url;
}

// A key that is not set reads as an empty string, so each address below stays empty unless the INI
// names it.
QString setting(QSettings &ini, const QString &key) { return ini.value(key).toString().trimmed(); }

bool startDetached(const QString &program, const QStringList &arguments) {
  // The updater runs detached, so it outlives this process, with its own folder as working
  // directory.
  return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
}

} // namespace

AutoUpgraderSettings ProgramUpgraderSettings(QSettings &ini) {
  AutoUpgraderSettings settings;
  settings.InfoFileURL = setting(ini, kInfoFileUrlKey);
  settings.VersionNumber = QString::fromLatin1(kProgramVersion);
  const QString package = setting(ini, kUpdatePackageUrlKey);
  // An unset package key leaves the list empty rather than holding one empty entry.
  if (!package.isEmpty())
    settings.InfoFileFiles << package;
  settings.HomePage = setting(ini, kHomePageKey);
  settings.caFile = setting(ini, kUpdateCaFileKey);
  settings.programFile = QCoreApplication::applicationFilePath();
  settings.updaterFile = QDir(QCoreApplication::applicationDirPath()).filePath(kUpdaterFileName);
  settings.downloadParent = QDir::tempPath();
  return settings;
}

QString UpgradeMissingFileQuestion(const QString &url) {
  return QStringLiteral("服务器上没有找到文件：\n%1\n是否跳过这个文件继续更新？").arg(url);
}

// starter_ starts as startDetached; setUpdaterStarter replaces it.
TauAutoUpgrader::TauAutoUpgrader(const AutoUpgraderSettings &settings, QObject *parent)
    : QObject(parent), settings_(settings), transfer_(new UpdateTransfer(this)), starter_(startDetached) {
  // Hand-made settings with no parent folder fall back to the temporary folder, as
  // ProgramUpgraderSettings sets it.
  if (settings_.downloadParent.isEmpty())
    settings_.downloadParent = QDir::tempPath();
  // The information file and every update file come through this one transfer; mode_ tells
  // onFinished which one has ended.
  connect(transfer_, &UpdateTransfer::progress, this, &TauAutoUpgrader::onProgress);
  connect(transfer_, &UpdateTransfer::finished, this, &TauAutoUpgrader::onFinished);
}

// Without this, transfer_, as a child, would be deleted by ~QObject, which runs only after the
// member folder_ has already been destroyed.
TauAutoUpgrader::~TauAutoUpgrader() {
  // The transfer ends before its folder goes.
  delete transfer_;
}

void TauAutoUpgrader::setView(std::unique_ptr<UpgradeView> view) { view_ = std::move(view); }

// Completed also counts as busy, until wizardClosed or abort leads to endUpdate.
bool TauAutoUpgrader::isBusy() const { return mode_ != Mode::Idle; }

void TauAutoUpgrader::CheckUpdate() {
  if (isBusy())
    return;
  // A cancel left from an earlier run must not end this one.
  aborted_ = false;
  // No address means no check, silently; a non-https address is only logged.
  if (!IsHttpsAddress(settings_.InfoFileURL)) {
    if (!settings_.InfoFileURL.isEmpty())
      qWarning() << "update check: the information file's address is not https";
    return;
  }
  mode_ = Mode::Info;
  transfer_->start(settings_.InfoFileURL, {}, settings_.infoLimits, settings_.caFile);
}

void TauAutoUpgrader::onFinished(const FetchResult &result) {
  if (mode_ == Mode::File) {
    onFileFinished(result);
    return;
  }
  // A late result in Idle or Completed is dropped.
  if (mode_ != Mode::Info)
    return;
  if (result.outcome == FetchOutcome::Done)
    ProcessInfoFile(QString::fromUtf8(result.body));
  else
    qWarning() << "update check: no information file";
  // ProcessInfoFile may have moved on to File or already ended the run; only when it left Info
  // does the check end here.
  if (mode_ == Mode::Info) {
    mode_ = Mode::Idle;
    // The server has said what there is: nothing of an earlier run is of
    // use any more. Without its answer, what an updater kept stays.
    if (result.outcome == FetchOutcome::Done)
      RemoveLeftoverUpdateFolders(settings_.downloadParent);
    emit ended();
  }
}

void TauAutoUpgrader::ProcessInfoFile(const QString &text) {
  // Kept as a member: DownloadNextFile and onFileFinished index it later.
  files_ = UpdateFiles(text);
  // Nothing to download, or a version not newer: mode stays Info and onFinished ends the check
  // quietly.
  if (files_.isEmpty() ||
      !IsNewerVersion(GetInfoValue(text, QStringLiteral("version")).trimmed(), settings_.VersionNumber))
    return;
  // Method 2 uses only the first file, opened in the browser, so only that address is checked;
  // every other method has the whole list checked.
  method_ = UpdateMethod(text);
  const QString refusal = method_ == 2 ? (IsHttpsAddress(browserAddress(files_.first().url))
                                              ? QString()
                                              : QStringLiteral("not an https address: ") + files_.first().url)
                                       : UpdateFilesRefusal(files_);
  if (!refusal.isEmpty()) {
    qWarning() << "update check: the update is refused:" << refusal;
    return;
  }
  // Without a view no one can be asked, so the check ends.
  if (!view_)
    return;
  const QPointer<TauAutoUpgrader> self(this);
  const bool agreed = view_->ShowUpgradeMessage(GetInfoValue(text, QStringLiteral("message"), true),
                                                settings_.InfoFileFiles, settings_.HomePage);
  if (!self || !agreed)
    return;
  // After the browser, mode is still Info, so onFinished ends the run.
  if (method_ == 2)
    view_->openInBrowser(QUrl(browserAddress(files_.first().url)));
  else
    DownloadNextFile(true);
}

// start begins at the first file; otherwise it moves past the file just finished.
void TauAutoUpgrader::DownloadNextFile(bool start) {
  if (start) {
    mode_ = Mode::File;
    index_ = 0;
    downloaded_ = 0;
    // The updater renames its files over the program's: without a folder it
    // may write in, nothing is downloaded.
    const QString programFolder = QFileInfo(settings_.programFile).absolutePath();
    // A program installed in a folder it may not write to stops here, before anything is
    // downloaded, with that folder named.
    if (!QFileInfo(programFolder).isWritable()) {
      endUpdate(kUpgradeFolderReadOnly + QLatin1Char('\n') + programFolder);
      return;
    }
    // A fresh folder, locked while this run owns it.
    folder_ = std::make_unique<UpdateFolder>(settings_.downloadParent);
    if (!folder_->isValid()) {
      endUpdate(kUpgradeWriteFailed);
      return;
    }
    view_->showWizard();
  } else {
    ++index_;
  }

  // Kept copies are taken in this loop; the first file without one starts a transfer and returns,
  // and onFileFinished comes back with start false.
  while (index_ < files_.size()) {
    const UpdateFile &file = files_.at(index_);
    view_->showFile(file.url, index_ + 1, int(files_.size()));
    // The same file, kept by an updater that could not install it, is not
    // downloaded again.
    if (!CopyKeptDownload(settings_.downloadParent, file.name, file.sha256.toLatin1(),
                          folder_->filePath(file.name))) {
      transfer_->start(file.url, folder_->filePath(file.name), settings_.fileLimits, settings_.caFile);
      return;
    }
    // downloaded_ counts files in the folder, copied or fetched; a file skipped as missing is not
    // counted.
    ++downloaded_;
    ++index_;
  }
  // Every file skipped: there is nothing to install.
  if (downloaded_ == 0) {
    endUpdate();
    return;
  }
  // The updater waits for wizardClosed; until then the run stays busy.
  mode_ = Mode::Completed;
  PostWindowMessage(tag_, WM_UPGRADEDONE);
  view_->showCompleted();
}

void TauAutoUpgrader::onProgress(const FetchProgress &progress) {
  if (mode_ != Mode::File)
    return;
  UpgradeProgress shown;
  shown.fileNumber = index_ + 1;
  shown.fileCount = int(files_.size());
  shown.received = progress.received;
  shown.fileSize = progress.total;
  // For example 30 MB of 120 MB gives 25; the min caps it at 100 should more come than announced.
  // An unknown size leaves it 0 and secondsLeft -1.
  shown.filePercent =
      progress.total > 0 ? int(std::min<qint64>(100, progress.received * 100 / progress.total)) : 0;
  // Each finished file counts 100: as the second of four files (index_ 1) at 25%, (100 + 25) / 4 =
  // 31.
  shown.allPercent = (index_ * 100 + shown.filePercent) / shown.fileCount;
  shown.bytesPerSecond = progress.bytesPerSecond;
  if (progress.total > 0 && progress.bytesPerSecond > 0)
    shown.secondsLeft = int(std::ceil(double(progress.total - progress.received) / progress.bytesPerSecond));
  view_->showProgress(shown);
}

void TauAutoUpgrader::onFileFinished(const FetchResult &result) {
  // After a cancel, whatever the transfer reports, the run ends without a message.
  if (aborted_) {
    endUpdate();
    return;
  }
  // The file whose transfer has just ended.
  const UpdateFile file = files_.at(index_);
  switch (result.outcome) {
  case FetchOutcome::Done:
    // The expected hash is lower-cased because the fetched one is lower-case hexadecimal, so
    // "AB12…" in the information file matches "ab12…".
    if (result.sha256 != file.sha256.toLower().toLatin1()) {
      QFile::remove(folder_->filePath(file.name));
      endUpdate(kUpgradeHashDiffers + QLatin1Char('\n') + file.url);
      return;
    }
    ++downloaded_;
    DownloadNextFile(false);
    return;
  case FetchOutcome::NotFound: {
    const QPointer<TauAutoUpgrader> self(this);
    const bool skip = view_->askSkipMissing(file.url);
    if (!self)
      return;
    // A cancel while the question was open has set aborted_, so even a "skip" answer then ends the
    // run.
    if (skip && !aborted_) {
      DownloadNextFile(false);
    } else {
      aborted_ = true;
      endUpdate();
    }
    return;
  }
  // Both end with no message shown.
  case FetchOutcome::Unreachable:
  case FetchOutcome::Cancelled:
    endUpdate();
    return;
  case FetchOutcome::TooLarge:
    endUpdate(kUpgradeTooLarge + QLatin1Char('\n') + file.url);
    return;
  case FetchOutcome::WriteFailed:
    endUpdate(kUpgradeWriteFailed);
    return;
  // A redirect off https is told as a lost connection.
  case FetchOutcome::NotHttps:
  case FetchOutcome::ConnectionLost:
    endUpdate(kUpgradeConnLost);
    return;
  }
}

void TauAutoUpgrader::abort() {
  if (mode_ == Mode::Idle)
    return;
  // Set first, so the end the cancel brings reaches onFileFinished as an abort.
  aborted_ = true;
  // A transfer under way answers with its end; endUpdate follows from there.
  if (transfer_->isRunning())
    transfer_->cancel();
  else
    endUpdate();
}

void TauAutoUpgrader::wizardClosed() {
  // Closing the wizard before it is done is a cancel.
  if (mode_ != Mode::Completed) {
    abort();
    return;
  }
  if (aborted_) {
    endUpdate();
    return;
  }
  // An empty value becomes one space; the default gives "+/afterupgrade1" for method 1, an empty
  // one "+ 1".
  const QString restartParams =
      settings_.RestartParams.isEmpty() ? QStringLiteral(" ") : settings_.RestartParams;
  // After WM_UPGRADEDONE has reached the main window, so that it closes
  // without its backup question.
  QMetaObject::invokeMethod(
      this,
      [this, restartParams] { RunUpdater(QLatin1Char('+') + restartParams + QString::number(method_)); },
      Qt::QueuedConnection);
}

void TauAutoUpgrader::RunUpdater(const QString &parameters) {
  // The queued call may come after an abort has ended the run; then nothing starts.
  if (mode_ != Mode::Completed || !folder_)
    return;
  const UpdaterCommand command{settings_.programFile, folder_->path(), QCoreApplication::applicationPid(),
                               parameters};
  // On failure folder_ is still held, so endUpdate removes the downloads.
  if (!starter_(settings_.updaterFile, UpdaterArguments(command))) {
    endUpdate(kUpgradeUpdaterFailed + QLatin1Char('\n') + settings_.updaterFile);
    return;
  }
  // With the lock released, the reset below destroys the folder object without removing the
  // folder.
  folder_->handOver();
  folder_.reset();
  // This update has all its files: what an earlier run kept is of no more use.
  RemoveLeftoverUpdateFolders(settings_.downloadParent);
  // Set before endUpdate so that anything reacting to ended sees isRestarting.
  restarting_ = true;
  endUpdate();
  if (programEnd_)
    programEnd_();
}

void TauAutoUpgrader::endUpdate(const QString &message) {
  mode_ = Mode::Idle;
  // Removes the download folder and its files, unless it was handed over.
  folder_.reset();
  if (view_ && !message.isEmpty()) {
    const QPointer<TauAutoUpgrader> self(this);
    view_->showError(message);
    if (!self)
      return;
  }
  // Reached also when no message was shown, so the prompt and the wizard always close.
  if (view_)
    view_->closeWindows();
  emit ended();
}
