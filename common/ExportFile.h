#pragma once
// A file that the program exports (a workbook, a web page, a PDF), written
// the way any file the user saves is written:
// - into a temporary file beside the target, renamed over it only when it is
//   complete, so a failed export never leaves half a file or spoils the one
//   it was to replace;
// - with the mode a new file of the user gets (0666 less the umask, the
//   folder's default ACL), also when it replaces an existing file, so a
//   workbook saved to a shop's shared folder opens under another account;
//   a file changed in place (KeepMode) keeps the mode and group it had, so
//   a workbook its owner made private stays private.
//
//   ExportFile file(path);
//   if (!file.open())
//     fail(file.errorString());
//   write everything to file.temporaryPath() (by name, or through a QFile);
//   if (!file.commit())
//     fail(file.errorString());
//
// An export that is abandoned (commit never called) removes its temporary;
// one killed half-way leaves it listed for the next start to remove
// (PartialFiles.h).

#include <QByteArray>
#include <QString>

class ExportFile {
public:
  enum class Mode {
    NewFile,  // the mode a new file of the user gets
    KeepMode, // the mode and group of the file it replaces
  };

  explicit ExportFile(const QString &path, Mode mode = Mode::NewFile) : path_(path), mode_(mode) {}
  ~ExportFile();
  ExportFile(const ExportFile &) = delete;
  ExportFile &operator=(const ExportFile &) = delete;

  // Creates the empty temporary file. False when the folder cannot be
  // written (errorString() says why).
  bool open();
  QString temporaryPath() const { return temporary_; }
  // Writes the whole contents into the temporary file.
  bool write(const QByteArray &contents);
  // Flushes the temporary file to disk and renames it over the target.
  bool commit();
  QString errorString() const { return error_; }

private:
  bool fail(const QString &what);

  bool takeTargetsMode(int fd);

  QString path_;
  Mode mode_;
  QString temporary_;
  QString error_;
};
