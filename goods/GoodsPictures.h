#pragma once
// Goods pictures. The files live in "Files/WuPin_Pic/" under the program
// folder and an item stores only the file's name (WuPin.PIC). A name read
// from the database is reduced to its file name before a path is built from
// it, so no stored text can point outside the folder.
//
// While an editor is open its picture changes only there: a new picture is
// a new file, and the file it replaces (or removes) is deleted only once the
// save has committed. An editor closed without saving deletes just the files
// it made itself, so the stored item never points at a missing file.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// AppPath + "Files/WuPin_Pic/", created when missing.
QString WuPinPicFolder();
// The file name of a stored or chosen name ("a/b\\c.bmp" gives "c.bmp").
QString WuPinPicName(const QString &name);
// The file of a picture name inside the folder; empty for an empty name.
QString WuPinPicPath(const QString &name);

class WuPinPicture {
public:
  // The picture the item has stored; empty for none.
  void reset(const QString &storedName);

  QString name() const { return current_; } // what a save stores
  QString path() const { return WuPinPicPath(current_); }

  // A copy of the chosen file becomes the picture, named by the time and the
  // file's extension. False when it cannot be copied (nothing changes).
  bool adoptFile(const QString &source, const QDateTime &now);
  // A new .bmp file named by the time, written by write(path), becomes the
  // picture. False when nothing was written (nothing changes).
  bool adoptShot(const std::function<bool(const QString &path)> &write, const QDateTime &now);
  // No picture.
  void remove();

  // The save committed: the stored file it replaced is deleted, and the
  // picture is the stored one from now on.
  void saved();
  // The editor closes without saving: the files it made are deleted.
  void abandon();

private:
  QString freshName(const QString &suffix, const QDateTime &now) const;
  void replaceWith(const QString &name);

  QString stored_;
  QString current_;
  QStringList made_;
};
