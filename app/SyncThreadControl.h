#pragma once
// The main window's hold on the background upload to the online-query
// server: it creates the upload thread, lets it run while the online query
// is on and the shop account is known, pauses it while the window closes,
// and stops and joins it before the connections close. Work on the whole
// database file (backup, restore, compaction, the upgrade) pauses it
// through data/ConnectionPause.h instead.
//
// The upload thread itself comes with the online sync; until then no thread
// exists and each step finds nothing to do.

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
  // "重新上传数据": the next pass uploads everything again.
  void requestReUpload();
};
