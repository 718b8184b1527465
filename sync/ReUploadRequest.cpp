/*
 * Keeps one process-wide ReUploadRequest in a function-local PublishedValue, created on first use;
 * each setter edits it in place through change(), and CurrentReUploadRequest returns a copy of
 * current().
 */
#include "sync/ReUploadRequest.h"

#include "data/PublishedValue.h"

#include <QTime>

namespace {

PublishedValue<ReUploadRequest> &published() {
  static PublishedValue<ReUploadRequest> request;
  return request;
}

} // namespace

ReUploadRequest CurrentReUploadRequest() { return *published().current(); }

void RequestReUpload(const QDateTime &defaultBeginDt) {
  published().change([&](ReUploadRequest &r) {
    r.pending = true;
    ++r.number;
    if (!r.beginDt.isValid())
      r.beginDt = defaultBeginDt;
  });
}

void SetReUploadBeginDt(const QDate &date) {
  published().change([&](ReUploadRequest &r) { r.beginDt = QDateTime(date, QTime(0, 0)); });
}

void ReUploadServed(quint64 number) {
  published().change([&](ReUploadRequest &r) {
    // A request made after the served one raised number, so it stays pending; for example, serving
    // 3 while number is 4 leaves pending true.
    if (r.number == number)
      r.pending = false;
  });
}

void CancelReUpload() {
  published().change([](ReUploadRequest &r) { r.pending = false; });
}
