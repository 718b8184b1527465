#pragma once
// The update check (TauAutoUpgrader): asks the maker's web server whether a
// newer version exists, and on the operator's agreement downloads it and
// hands it over to the updater (UpdateInstall.h), which puts it in place
// after the program has ended. The windows (ui/updates/UpgradeWindows.h)
// show it through UpgradeView.
//
// The road, once per run from the main window's first showing:
//   CheckUpdate()                    the information file (UpdateInfo.h) into memory
//   ProcessInfoFile(text)            a newer version with a download list?
//     view.ShowUpgradeMessage(...)   "自动更新"? else nothing more
//     method 2: the first address in the browser, nothing more
//   DownloadNextFile(true)           each file into a private folder (UpdateFolder.h),
//     view.show...                   the wizard shows the file, its progress, the questions
//     each download's SHA-256 is checked as it ends; a file that an updater
//     could not install and kept, with the same SHA-256, is taken instead
//   the information file read and no download under way, or the files
//   handed over: the folders of earlier runs are removed
//   completed: WM_UPGRADEDONE to Tag; the wizard shows it is done
//   wizardClosed() -> RunUpdater("+" + RestartParams + method)
//     starts the updater (QProcess::startDetached) and ends the program
//
// Only https is spoken. A list with a file that has no https address, no
// plain name or no SHA-256 is refused whole before the operator is asked;
// a download whose hash differs is removed, and nothing is installed. Every
// failure before the operator is asked passes in silence (it goes to the
// log); after that, the wizard tells it, except an unreachable server.

#include "updates/UpdateFetch.h"
#include "updates/UpdateInfo.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QSettings;
class UpdateFolder;
class UpdateTransfer;

struct AutoUpgraderSettings {
  QString InfoFileURL;       // the information file; no check without one
  QString VersionNumber;     // the program's version
  QStringList InfoFileFiles; // the complete installation package, for "手动下载"
  QString HomePage;          // the maker's web page, behind the prompt's text
  QString RestartParams = QStringLiteral("/afterupgrade");
  QString caFile; // PEM certificates the server's must chain to; empty: the system's

  QString programFile;    // the program the update replaces
  QString updaterFile;    // tsy-updater beside it
  QString downloadParent; // where the download folder is made; empty: the temporary folder
  FetchLimits infoLimits = kInfoFileLimits;
  FetchLimits fileLimits = kUpdateFileLimits;
};

// The program's settings: the addresses come with the installation, from
// the program INI, section "Config" (all empty unless set): "InfoFileURL",
// "UpdatePackageURL", "HomePage" and "UpdateCaFile". The version is the
// program's; the program and the updater are this executable and the
// tsy-updater beside it; the downloads go to the temporary folder.
AutoUpgraderSettings ProgramUpgraderSettings(QSettings &ini);
inline const QString kInfoFileUrlKey = QStringLiteral("Config/InfoFileURL");
inline const QString kUpdatePackageUrlKey = QStringLiteral("Config/UpdatePackageURL");
inline const QString kHomePageKey = QStringLiteral("Config/HomePage");
inline const QString kUpdateCaFileKey = QStringLiteral("Config/UpdateCaFile");

// What the wizard shows of a download under way.
struct UpgradeProgress {
  int fileNumber = 0; // from 1
  int fileCount = 0;
  qint64 received = 0;  // of this file
  qint64 fileSize = -1; // -1 while unknown
  int filePercent = 0;
  int allPercent = 0; // of all files, each file counting alike
  double bytesPerSecond = 0;
  int secondsLeft = -1; // of this file; -1 while unknown
};

// The messages of the update, in the wizard's language.
inline const QString kUpgradeConnLost = QStringLiteral("与服务器的连接已断开，软件升级没有完成。");
inline const QString kUpgradeHashDiffers =
    QStringLiteral("下载的文件与更新信息不符，已经删除，软件升级没有完成：");
inline const QString kUpgradeTooLarge =
    QStringLiteral("文件超过允许的大小，已经停止下载，软件升级没有完成：");
inline const QString kUpgradeWriteFailed = QStringLiteral("下载的文件无法保存，软件升级没有完成。");
inline const QString kUpgradeFolderReadOnly =
    QStringLiteral("程序所在的文件夹不能写入，无法自动更新，请用“手动下载”下载完整安装包：");
inline const QString kUpgradeUpdaterFailed = QStringLiteral("无法启动升级程序，软件升级没有完成：");
// "服务器上没有找到文件：" + address + "\n是否跳过这个文件继续更新？"
QString UpgradeMissingFileQuestion(const QString &url);

// The windows of the update. Questions are modal and answer at once; the
// wizard shows while the files come, and tells the upgrader when the
// operator cancels (TauAutoUpgrader::abort) or closes it once it is done
// (TauAutoUpgrader::wizardClosed).
class UpgradeView {
public:
  virtual ~UpgradeView() = default;
  // The prompt; true when the operator chose "自动更新".
  virtual bool ShowUpgradeMessage(const QString &message, const QStringList &packages,
                                  const QString &homePage) = 0;
  virtual void openInBrowser(const QUrl &url) = 0;
  virtual void showWizard() = 0;
  virtual void showFile(const QString &url, int number, int count) = 0;
  virtual void showProgress(const UpgradeProgress &progress) = 0;
  // The file is not on the server: true to skip it, false to abort.
  virtual bool askSkipMissing(const QString &url) = 0;
  virtual void showError(const QString &text) = 0;
  virtual void showCompleted() = 0;
  // Aborting or ending closes the prompt and the wizard.
  virtual void closeWindows() = 0;
};

class TauAutoUpgrader : public QObject {
  Q_OBJECT
public:
  explicit TauAutoUpgrader(const AutoUpgraderSettings &settings, QObject *parent = nullptr);
  ~TauAutoUpgrader() override;

  // The windows; the upgrader owns them.
  void setView(std::unique_ptr<UpgradeView> view);
  // The receiver of WM_UPGRADEDONE (the main window).
  void setTag(QObject *receiver) { tag_ = receiver; }
  // Ends the program once the updater runs (closes the main window).
  void setProgramEnd(std::function<void()> end) { programEnd_ = std::move(end); }
  // Starts the updater, detached; tests watch the command line instead.
  using Starter = std::function<bool(const QString &program, const QStringList &arguments)>;
  void setUpdaterStarter(Starter starter) { starter_ = std::move(starter); }

  // Starts a check; nothing happens while a transfer runs.
  void CheckUpdate();
  bool isBusy() const;
  bool isRestarting() const { return restarting_; }

  // From the wizard: the operator cancelled; or closed it once done.
  void abort();
  void wizardClosed();

signals:
  // The update has come to its end, whatever the end (tests wait for it).
  void ended();

private:
  enum class Mode { Idle, Info, File, Completed };

  void ProcessInfoFile(const QString &text);
  void DownloadNextFile(bool start);
  void RunUpdater(const QString &parameters);
  void onProgress(const FetchProgress &progress);
  void onFinished(const FetchResult &result);
  void onFileFinished(const FetchResult &result);
  void endUpdate(const QString &message = {});

  AutoUpgraderSettings settings_;
  std::unique_ptr<UpgradeView> view_;
  UpdateTransfer *transfer_;
  std::unique_ptr<UpdateFolder> folder_;
  QPointer<QObject> tag_;
  std::function<void()> programEnd_;
  Starter starter_;

  Mode mode_ = Mode::Idle;
  QList<UpdateFile> files_;
  int index_ = 0;
  int downloaded_ = 0;
  int method_ = 0;
  bool aborted_ = false;
  bool restarting_ = false;
};
