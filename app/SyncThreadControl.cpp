#include "app/SyncThreadControl.h"

#include "data/Clock.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "sync/ReUploadRequest.h"
#include "sync/ServerSettings.h"
#include "sync/SyncData.h"

namespace {

// What a new thread takes with it: the server and the local file as they
// are set now.
SyncThreadSettings CurrentSyncThreadSettings() {
  SyncThreadSettings settings;
  settings.remote = OnlineQueryServerSettings();
  settings.localFile = LocalConnStr;
  if (MyDataModule)
    settings.localKey = MyDataModule->localDBPassword();
  return settings;
}

} // namespace

SyncThreadControl::SyncThreadControl() = default;

SyncThreadControl::~SyncThreadControl() { stopAndJoin(); }

bool SyncThreadControl::exists() const { return thread_ && !thread_->Finished(); }

void SyncThreadControl::createSuspended() {
  if (exists())
    return;
  thread_.reset(); // an ended thread is joined here
  thread_ = std::make_unique<TThreadQuery>(CurrentSyncThreadSettings());
}

void SyncThreadControl::run() {
  // A thread that never ran takes the settings as they are now (the window
  // creates it before the login has applied them).
  if (thread_ && !thread_->Started())
    thread_.reset();
  createSuspended();
  thread_->Resume();
}

void SyncThreadControl::pause() {
  if (exists())
    thread_->Suspend();
}

void SyncThreadControl::stopAndJoin() {
  if (!thread_)
    return;
  thread_->Terminate();
  thread_->WaitFor();
  thread_.reset();
}

void SyncThreadControl::requestReUpload() {
  // A new thread clears the request, so the thread comes first.
  if (!exists() || !thread_->Started()) {
    thread_.reset();
    createSuspended();
  }
  RequestReUpload(Now().addMonths(-3));
  thread_->Resume();
}
