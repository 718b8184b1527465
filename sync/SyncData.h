#pragma once
// The upload thread TThreadQuery: it keeps the online-query server's copy of
// the shop's data current. Every poll cycle it counts the rows that wait
// (sync/UploadSteps.h) and, as soon as a table has any, runs a pass: the
// account check, every table's step, the deletion journal.
//
// The road:
//   TThreadQuery thread(settings);  // created suspended; clears the status and the re-upload request
//   thread.Resume();                // Execute runs on a thread of its own
//   thread.Suspend();               // waits until it has let go of its connection
//   thread.Terminate(); thread.WaitFor();
//
// It speaks to the main window only through the status text (SetSyncStateText)
// and WM_NETSTATE (1 when its server connection opens, 0 when it is lost or
// closed). At the start of every cycle it copies the values it shares with
// the main thread, each published as a whole: the shop's account
// (sync/ShopAccount.h), the re-upload request (sync/ReUploadRequest.h) and
// the five upload options from one settings snapshot (data/ShopSettings.h).
// A re-upload pass that ends marks only the request it served as done.
//
// A lost connection, an error of SQLSTATE class 08 or a time-out ends the
// pass, not the thread: the status says the network has a problem and the
// thread tries again after retryMs, so it catches up when the server comes
// back. Any other failure ends the thread ("同步过程中出现问题，已经停止同步~").
//
// Its local connection is registered with the connection pause
// (data/ConnectionPause.h): a backup, a restore or the upgrade pauses it like
// Suspend() does. A pause or a stop also cancels the network call under way,
// so neither waits for the network.

#include "sync/RemoteServer.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// What a thread keeps from its creation.
struct SyncThreadSettings {
  RemoteSettings remote;
  QString localFile;   // the shop's database file
  QByteArray localKey; // and its key
  int pollMs = 2000;   // the sleep of a poll cycle
  int retryMs = 30000; // the wait after the network failed
  // Hears every status text as it is set, on the thread (a log, a test).
  std::function<void(const QString &)> onStatus;
};

// The status texts of the thread itself (the steps have their own).
namespace SyncTexts {
inline const QString NoShop = QStringLiteral("如果需要网络查询请先提交申请~ ");
inline const QString NoServer = QStringLiteral("还没有设置网络查询服务器，不能同步数据到网络~");
inline const QString ReUploading = QStringLiteral("正在处理重新上传 ");
inline const QString NoAccount = QStringLiteral("没有查到相关信息，如果需要网络查询请先申请~");
inline const QString AccountClosed = QStringLiteral("该网络查询账号还没有开通~");
inline const QString LoginBarred = QStringLiteral("登录网络失败的次数太多，15分钟以后再同步~");
inline const QString PassDone = QStringLiteral("数据同步完成~");
inline const QString PassFailed = QStringLiteral("数据同步过程中发生错误~");
inline const QString ThreadStopped = QStringLiteral("同步过程中出现问题，已经停止同步~");
inline const QString NetworkDown = QStringLiteral("网络链接有问题，不能同步数据到网络！请测试网络连接~");
} // namespace SyncTexts

// Whether the settings name a server at all (an address, a database and a
// login); without them no pass runs.
bool NamesAServer(const RemoteSettings &settings);

class TThreadQuery {
public:
  // Create: clears the status text and a pending re-upload, registers the local
  // connection with the connection pause. Main thread.
  explicit TThreadQuery(SyncThreadSettings settings);
  // Stops, joins and unregisters. Main thread.
  ~TThreadQuery();
  TThreadQuery(const TThreadQuery &) = delete;
  TThreadQuery &operator=(const TThreadQuery &) = delete;

  // Starts Execute the first time, later lets a suspended thread go on.
  void Resume();
  // Halts the thread at its next check point, cancels its network call and
  // returns once its local connection is closed.
  void Suspend();
  // The stop request; the network call under way is cancelled.
  void Terminate();
  // Waits until Execute has returned (at once when it never started).
  void WaitFor();

  bool Started() const;
  bool Suspended() const;
  // Execute has returned (by a stop, a failure or with no shop number).
  bool Finished() const;

  // Called on the thread when Execute returns (before Finished() is true).
  void setOnTerminate(std::function<void()> onTerminate);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
