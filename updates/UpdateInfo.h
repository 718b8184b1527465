#pragma once
// The information file of the update check: the small UTF-8 text the
// maker's web server offers about the newest version. Settings are written
// "#" + key + "=" + value; a key is found without regard to case, and its
// value is taken as written, up to the end of its line. The message is
// braced and may span lines. A missing key gives an empty value.
//
//   #version=9.44
//   #url=https://example.com/tsy/9.44/TSYManager
//   #sha256=<the SHA-256 of that file, 64 hexadecimal digits>
//   #url0=https://example.com/tsy/9.44/tsy-updater
//   #sha2560=<...>
//   #url3=https://example.com/tsy/9.44/TSYData_QuanXian.mdb
//   #sha2563=<...>
//   #message={本次更新：
//   1、……}
//   #method=0
//
// The files to download are read in the order of UpdateFiles: "url", then
// "url0", then "url" + n numbered on from the count of entries read so far.
// Every file names its SHA-256 under the key of its address with "url"
// written "sha256" ("#sha256" beside "#url", "#sha2560" beside "#url0",
// "#sha256" + n beside "#url" + n): a file whose download has another hash
// is never installed, and a list with a file without one is refused whole.
//
// An address is taken only over HTTPS. The file's name, the last element of
// its address's path (with "\" read as "/"), is the name of the program's
// file it replaces: a plain name, never empty, "." or "..".
//
//   const QString info = <the information file as text>;
//   if (IsNewerVersion(GetInfoValue(info, "version"), version)) {
//     const QList<UpdateFile> files = UpdateFiles(info);
//     if (!files.isEmpty() && UpdateFilesRefusal(files).isEmpty()) ... ask, download
//   }

#include <QList>
#include <QString>

// The value of "#" + key + "=": up to the first control character (the end
// of its line) or the end of the text; braced, from behind the "{" that
// follows the "=" to the first "}" or the end of the text.
QString GetInfoValue(const QString &info, const QString &key, bool braced = false);

// The update check's version rule: both versions are split at "." into four
// parts (missing parts are "0") and compared part by part as whole numbers;
// the first difference decides. When any part of either is not a whole
// number, the texts are compared as strings. True when offered is the newer.
bool IsNewerVersion(const QString &offered, const QString &current);

struct UpdateFile {
  QString url;    // as written, without the blanks around it
  QString sha256; // as written, without the blanks around it; may be empty
  QString name;   // DownloadName(url); empty when the address gives no plain name
};

// The download list of the information file, in its order (see above).
QList<UpdateFile> UpdateFiles(const QString &info);

// The install method: "1" or "2" as the value's first character, 0 for
// anything else. 2 opens the first file's address in the browser instead of
// downloading.
int UpdateMethod(const QString &info);

// An absolute https address with a host.
bool IsHttpsAddress(const QString &address);

// The plain file name an address names; empty when its last path element is
// empty, ".", "..", or holds a "/", a "\" or a control character once
// percent-decoded.
QString DownloadName(const QString &url);

// Why the list cannot be downloaded and installed, for the log; empty when
// every file has an https address, a plain name of its own and a SHA-256.
QString UpdateFilesRefusal(const QList<UpdateFile> &files);
