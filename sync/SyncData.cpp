#include "sync/SyncData.h"

#include "common/SyncState.h"
#include "common/WindowMessages.h"
#include "data/Clock.h"
#include "data/ConnectionPause.h"
#include "data/Db.h"
#include "data/ShopSettings.h"
#include "members/JobConnection.h"
#include "sync/ReUploadRequest.h"
#include "sync/ShopAccount.h"
#include "sync/UploadSteps.h"

#include <QDebug>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

bool NamesAServer(const RemoteSettings &settings) {
  return !settings.host.trimmed().isEmpty() && !settings.dbName.trimmed().isEmpty() &&
         !settings.user.trimmed().isEmpty();
}

namespace {

// What one cycle works with: the shop's account, the re-upload request and
// the upload options, each one published value copied at the cycle's start.
struct CycleGlobals {
  QString bianHao;
  QString queryPwd;
  ReUploadRequest reUpload;
  UploadOptions options;
};

CycleGlobals CopyGlobals() {
  const auto settings = CurrentSettings();
  CycleGlobals g;
  g.options.huiYuan = settings->SyncHuiYuanOn;
  g.options.chongZhiJiLu = settings->SyncChongZhiJiLuOn;
  g.options.jieSuanXSK = settings->SyncJieSuanXSKOn;
  g.options.shangHuoCheHuo = settings->SyncShangHuoCheHuoOn;
  g.options.zhangWu = settings->SyncZhangWuOn;
  const ShopAccount account = CurrentShopAccount();
  g.bianHao = account.bianHao;
  g.queryPwd = account.pwd;
  g.reUpload = CurrentReUploadRequest();
  return g;
}

// How a pass, or the part of it that failed, ended.
enum class PassResult {
  Done,
  Stopped,     // a stop or a pause ended it quietly
  NetworkDown, // the connection is gone: try again later
  Failed,      // anything else: the thread ends
};

} // namespace

struct TThreadQuery::Impl : PausableConnectionOwner {
  explicit Impl(SyncThreadSettings s)
      : settings(std::move(s)), local(settings.localFile, settings.localKey) {}

  SyncThreadSettings settings;
  JobConnection local;
  RemoteServer remote;
  std::thread thread;
  std::function<void()> onTerminate;

  std::mutex mutex; // guards the waits below; the flags are read anywhere
  std::condition_variable wake;
  std::atomic<bool> stop{false};
  std::atomic<bool> suspended{false};   // Suspend()
  std::atomic<bool> guardPaused{false}; // the connection pause
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
  // A cancel() reached the server connection since it was opened: the next
  // pass opens it again instead of tripping over it.
  std::atomic<bool> cancelIssued{false};
  int netReported = -1; // the last WM_NETSTATE posted; thread only

  bool paused() const { return suspended || guardPaused; }
  bool haltRequested() const { return stop || paused(); }

  // ---- control, from the main thread

  void setPause(std::atomic<bool> &source, bool on) {
    bool before = false, after = false;
    {
      std::lock_guard lock(mutex);
      before = paused();
      source = on;
      after = paused();
    }
    if (!before && after) {
      cancelRemote();
      local.pauseAndRelease(); // waits for a local use under way
    } else if (before && !after) {
      local.resume();
    }
    wake.notify_all();
  }

  void requestStop() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    cancelRemote();
    local.stop();
    wake.notify_all();
  }

  void cancelRemote() {
    cancelIssued = true;
    remote.cancel();
  }

  void pauseAndRelease() override { setPause(guardPaused, true); }
  void resume() override { setPause(guardPaused, false); }

  // ---- check points, on the thread

  // Waits while paused; false once a stop was requested.
  bool checkPoint() {
    std::unique_lock lock(mutex);
    wake.wait(lock, [this] { return stop || !paused(); });
    return !stop;
  }

  // Sleeps ms, longer while paused; false once a stop was requested.
  bool sleepFor(int ms) {
    std::unique_lock lock(mutex);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    wake.wait_until(lock, until, [this] { return stop.load(); });
    wake.wait(lock, [this] { return stop || !paused(); });
    return !stop;
  }

  // ---- status and connection state

  void status(const QString &text) {
    SetSyncStateText(text);
    if (settings.onStatus)
      settings.onStatus(text);
  }

  void reportNet(int state) {
    if (netReported == state)
      return;
    netReported = state;
    PostToMainWindow(WM_NETSTATE, state, state);
  }

  void closeRemote() {
    cancelIssued = false;
    remote.close();
  }

  UploadContext context(const CycleGlobals &g) {
    return UploadContext{local, remote, g.bianHao, [this] { return haltRequested(); },
                         [this](const QString &text) { status(text); }};
  }

  // ---- the work

  void run() {
    try {
      Execute();
    } catch (const JobStopped &) {
    } catch (const std::exception &e) {
      qWarning() << "upload thread:" << e.what();
      status(SyncTexts::ThreadStopped);
    }
    closeRemote();
    if (netReported == 1)
      reportNet(0);
    local.close();
    if (onTerminate)
      onTerminate();
    finished = true;
  }

  void Execute() {
    CycleGlobals g = CopyGlobals();
    if (g.bianHao.isEmpty()) {
      status(SyncTexts::NoShop);
      return;
    }
    if (!NamesAServer(settings.remote)) {
      status(SyncTexts::NoServer);
      return;
    }
    for (;;) {
      g = CopyGlobals();
      PassResult result = PassResult::Done;
      if (g.reUpload.pending) {
        status(SyncTexts::ReUploading);
        result = ReUpload(g);
        if (result == PassResult::Failed)
          return; // the failing routine's text stays
      }
      if (stop)
        return;
      if (result != PassResult::NetworkDown) {
        if (!sleepFor(settings.pollMs))
          return;
        result = PollCycle(g);
        if (result == PassResult::Failed) {
          status(SyncTexts::ThreadStopped);
          return;
        }
      }
      if (result == PassResult::NetworkDown) {
        // The status keeps saying so until a pass gets through.
        if (!sleepFor(settings.retryMs))
          return;
        continue;
      }
      status(QString());
      if (stop)
        return;
    }
  }

  // The counts in their order; a pass whenever one is above 0.
  PassResult PollCycle(const CycleGlobals &g) {
    QList<UploadTable> tables = PolledTables(g.options);
    for (int i = 0; i <= tables.size(); ++i) {
      if (!checkPoint())
        return PassResult::Stopped;
      const int waiting = i < tables.size() ? WaitingRows(local, tables[i]) : WaitingDeletions(local);
      if (waiting > 0) {
        const PassResult result = SyncAll(g);
        if (result == PassResult::Failed || result == PassResult::NetworkDown)
          return result;
      }
      if (stop)
        return PassResult::Stopped;
    }
    return PassResult::Done;
  }

  // Opens the server connection when needed and checks the account, which
  // binds the connection to the shop. Throws RemoteError.
  PassResult OpenAndLogin(const CycleGlobals &g) {
    if (cancelIssued.exchange(false))
      remote.close();
    if (!remote.isOpen()) {
      remote.open(settings.remote);
      reportNet(1);
    }
    if (haltRequested())
      return PassResult::Stopped;
    const int flag = remote.login(g.bianHao, g.queryPwd);
    if (flag != 1) {
      status(flag == -1             ? SyncTexts::NoAccount
             : flag == kLoginBarred ? SyncTexts::LoginBarred
                                    : SyncTexts::AccountClosed);
      status(SyncTexts::PassFailed);
      return PassResult::Failed;
    }
    return PassResult::Done;
  }

  PassResult SyncAll(const CycleGlobals &g) {
    try {
      if (const PassResult opened = OpenAndLogin(g); opened != PassResult::Done)
        return opened;
      UploadContext ctx = context(g);
      for (const UploadTable &table : UploadTables(g.options)) {
        if (haltRequested())
          return PassResult::Stopped;
        if (const PassResult step = FromStep(UploadTableStep(ctx, table)); step != PassResult::Done)
          return step;
      }
      if (haltRequested())
        return PassResult::Stopped;
      if (const PassResult step = FromStep(UploadDeleteRecords(ctx)); step != PassResult::Done)
        return step;
      status(SyncTexts::PassDone);
      return PassResult::Done;
    } catch (const RemoteError &e) {
      return OnRemoteError(e);
    } catch (const DbError &e) {
      qWarning() << "upload pass:" << e.what();
      status(SyncTexts::PassFailed);
      return PassResult::Failed;
    }
  }

  PassResult FromStep(StepResult step) {
    switch (step) {
    case StepResult::Done:
      return PassResult::Done;
    case StepResult::Stopped:
      return PassResult::Stopped;
    case StepResult::Failed:
      break;
    }
    status(SyncTexts::PassFailed);
    return PassResult::Failed;
  }

  // Upload again: the account check, then the local flags, the server's rows
  // and the journal (ReUploadAll keeps that order), then a pass at once.
  PassResult ReUpload(const CycleGlobals &g) {
    try {
      if (const PassResult opened = OpenAndLogin(g); opened != PassResult::Done)
        return opened;
      const QDateTime beginDt = g.reUpload.beginDt.isValid() ? g.reUpload.beginDt : Now().addMonths(-3);
      UploadContext ctx = context(g);
      ReUploadAll(ctx, beginDt);
      ReUploadServed(g.reUpload.number);
    } catch (const RemoteError &e) {
      return OnRemoteError(e);
    } catch (const DbError &e) {
      qWarning() << "upload again:" << e.what();
      status(SyncTexts::PassFailed);
      return PassResult::Failed;
    }
    return SyncAll(g);
  }

  PassResult OnRemoteError(const RemoteError &e) {
    if (!e.endsThePass()) {
      qWarning() << "upload pass refused:" << e.what();
      status(SyncTexts::PassFailed);
      return PassResult::Failed;
    }
    closeRemote();
    // Our own cancel (a pause or a stop): the pass simply ends here and the
    // rows go with a later one.
    if (haltRequested() || e.kind == RemoteError::Kind::Cancelled)
      return PassResult::Stopped;
    qWarning() << "upload pass: the server connection failed:" << e.what();
    reportNet(0);
    status(SyncTexts::NetworkDown);
    return PassResult::NetworkDown;
  }
};

TThreadQuery::TThreadQuery(SyncThreadSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {
  CancelReUpload();
  SetSyncStateText(QString());
  RegisterConnectionOwner(impl_.get());
}

TThreadQuery::~TThreadQuery() {
  Terminate();
  WaitFor();
  UnregisterConnectionOwner(impl_.get());
}

void TThreadQuery::Resume() {
  impl_->setPause(impl_->suspended, false);
  if (!impl_->started.exchange(true))
    impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

void TThreadQuery::Suspend() { impl_->setPause(impl_->suspended, true); }

void TThreadQuery::Terminate() { impl_->requestStop(); }

void TThreadQuery::WaitFor() {
  if (impl_->thread.joinable())
    impl_->thread.join();
}

bool TThreadQuery::Started() const { return impl_->started; }
bool TThreadQuery::Suspended() const { return impl_->suspended; }
bool TThreadQuery::Finished() const { return impl_->finished; }

void TThreadQuery::setOnTerminate(std::function<void()> onTerminate) {
  impl_->onTerminate = std::move(onTerminate);
}
