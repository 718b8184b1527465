#pragma once
// The operator's request to upload everything again ("重新上传数据"), which
// the main window gives the upload thread. One value, replaced as a whole;
// the thread reads it once a cycle.
//
// Each request has a number of its own. The thread marks the one it served
// as done, and that clears only that request: one the operator gives while
// a pass is under way is served by the next cycle instead of being lost.
//
//   RequestReUpload(Now().addMonths(-3));  // main window
//   const ReUploadRequest request = CurrentReUploadRequest();  // thread
//   if (request.pending) { ...; ReUploadServed(request.number); }

#include <QDate>
#include <QDateTime>
#include <QtGlobal>

struct ReUploadRequest {
  bool pending = false; // the next cycle uploads everything again
  QDateTime beginDt;    // dated tables from here on
  quint64 number = 0;   // which request
};

// A copy of the request as it stands. Any thread.
ReUploadRequest CurrentReUploadRequest();

// A new request; the begin date stays when one was set, otherwise
// defaultBeginDt.
void RequestReUpload(const QDateTime &defaultBeginDt);

// The begin date of the next request: the date at midnight.
void SetReUploadBeginDt(const QDate &date);

// The request with this number was served: it is no longer pending unless a
// newer one came meanwhile.
void ReUploadServed(quint64 number);

// Drops a pending request (a new upload thread starts without one); the
// begin date stays.
void CancelReUpload();
