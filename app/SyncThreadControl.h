#pragma once
// The main window's hold on the background upload to the online-query
// server: it creates the upload thread, lets it run while the online query
// is on and the shop account is known, pauses it while the window closes,
// and stops and joins it before the connections close. Work on the whole
// database file (backup, restore, compaction, the upgrade) pauses it
// through data/ConnectionPause.h instead.
//
// A thread that ended by itself (no shop number, a failure) is replaced by a
// new one at the next run(); a new thread reads the server settings and the
// local file as they are at that moment.

#include <memory>

class TThreadQuery;

class SyncThreadControl {
public:
  SyncThreadControl();
  ~SyncThreadControl(); // stops and joins
  SyncThreadControl(const SyncThreadControl &) = delete;
  SyncThreadControl &operator=(const SyncThreadControl &) = delete;

  bool exists() const;

  // Creates the thread paused when there is none.
  void createSuspended();
  // Lets the thread run (creating it first when there is none).
  void run();
  // Pauses the thread and waits until it has let go of its connection.
  void pause();
  // Ends the thread and waits for it.
  void stopAndJoin();
  // "重新上传数据": the next pass uploads everything again
  // (sync/ReUploadRequest.h); the begin date picked says from when dated
  // rows go again (three months back when none was picked).
  void requestReUpload();

private:
  std::unique_ptr<TThreadQuery> thread_;
};
