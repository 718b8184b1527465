#pragma once
// One HTTPS transfer of the update check (libcurl): the information file
// into memory, or a file of the update to disk. Blocking; UpdateTransfer
// runs it in a thread of its own.
//
// Only https is spoken, redirects included, and the server's certificate
// is checked (against caFile when one is named, else the system's). A
// transfer is bounded: the body may not grow past maxBytes, connecting has
// its time, a transfer that brings nothing for stallSeconds ends, and the
// whole has totalSeconds. A cancel flag set by another thread ends it
// within about a second.
//
//   FetchResult info = FetchHttps(url, {}, kInfoFileLimits, caFile, &cancel, {});
//   if (info.outcome == FetchOutcome::Done) ... info.body ...

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>

struct FetchLimits {
  qint64 maxBytes = 0;
  int connectSeconds = 20;
  int stallSeconds = 60;
  int totalSeconds = 0;
};

// The information file is small; a file of the program may be large and
// slow to come.
inline constexpr FetchLimits kInfoFileLimits{64 * 1024, 20, 30, 60};
inline constexpr FetchLimits kUpdateFileLimits{256 * 1024 * 1024, 20, 60, 2 * 3600};

struct FetchProgress {
  qint64 received = 0;
  qint64 total = -1;         // the size the server announced; -1 when it did not
  double bytesPerSecond = 0; // on average since the transfer began
};

enum class FetchOutcome {
  Done,
  NotFound,       // the server has no such file (404, 410)
  Unreachable,    // no secure connection came about: name, connection, TLS, certificate
  ConnectionLost, // the connection broke, stalled or ran out of time, or the server failed
  TooLarge,       // the body would pass maxBytes
  NotHttps,       // the address, or a redirect, is not https
  WriteFailed,    // the target file could not be written
  Cancelled,
};

struct FetchResult {
  FetchOutcome outcome = FetchOutcome::ConnectionLost;
  QByteArray body;      // in memory: the body; into a file: empty
  QByteArray sha256;    // of the body, lower-case hexadecimal
  QDateTime serverTime; // the file's date as the server gave it; invalid when it did not
};

// Fetches the address into memory (targetFile empty) or into targetFile,
// which it creates anew. A target file is removed again unless the
// outcome is Done. progress is called from the transfer's thread.
FetchResult FetchHttps(const QString &url, const QString &targetFile, const FetchLimits &limits,
                       const QString &caFile, const std::atomic<bool> *cancel,
                       const std::function<void(const FetchProgress &)> &progress);
