/*
 * Keeps a goods item's picture file in step with an open editor. WuPinPicture holds stored_ (the
 * name in the database), current_ (what a save would store) and made_ (files this editor created).
 * adoptFile and adoptShot create a new file under freshName and hand it to replaceWith. saved() or
 * abandon() ends the editing, deleting either the replaced stored file or the made ones. reset
 * sets the stored name before any of these.
 */
#include "goods/GoodsPictures.h"

#include "common/Util.h"
#include "data/GlobalVar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString WuPinPicFolder() {
  const QString folder = AppPath + QStringLiteral("Files/WuPin_Pic/");
  // mkpath runs on every call, so the folder exists before any copy or write into it.
  QDir().mkpath(folder);
  return folder;
}

QString WuPinPicName(const QString &name) {
  // Backslashes become slashes so that fileName also strips Windows-style paths; "." and ".." give
  // an empty name.
  QString file = QFileInfo(QString(name).replace(u'\\', u'/')).fileName();
  return file == QLatin1String("..") || file == QLatin1String(".") ? QString() : file;
}

QString WuPinPicPath(const QString &name) {
  const QString file = WuPinPicName(name);
  return file.isEmpty() ? QString() : WuPinPicFolder() + file;
}

void WuPinPicture::reset(const QString &storedName) {
  stored_ = WuPinPicName(storedName);
  current_ = stored_;
  made_.clear();
}

QString WuPinPicture::freshName(const QString &suffix, const QDateTime &now) const {
  const QString stamp = GetTimeStampStr(now);
  const QString dotted = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
  // With time stamp S and suffix "jpg", the candidates run "S.jpg", "S_1.jpg", "S_2.jpg" until one
  // does not exist.
  QString name = stamp + dotted;
  // Two pictures within one second must not share a file.
  for (int n = 1; QFileInfo::exists(WuPinPicPath(name)); ++n)
    name = stamp + QLatin1Char('_') + QString::number(n) + dotted;
  return name;
}

void WuPinPicture::replaceWith(const QString &name) {
  // A file made here and replaced again is referred to by nothing.
  if (made_.contains(current_)) {
    // Only files in made_ are deleted here; the stored file stays until saved().
    QFile::remove(WuPinPicPath(current_));
    made_.removeAll(current_);
  }
  current_ = name;
  if (!name.isEmpty())
    made_ << name;
}

bool WuPinPicture::adoptFile(const QString &source, const QDateTime &now) {
  const QString name = freshName(QFileInfo(source).suffix(), now);
  if (!QFile::copy(source, WuPinPicPath(name)))
    return false;
  replaceWith(name);
  return true;
}

bool WuPinPicture::adoptShot(const std::function<bool(const QString &path)> &write, const QDateTime &now) {
  const QString name = freshName(QStringLiteral("bmp"), now);
  const QString path = WuPinPicPath(name);
  // A write that reports success but leaves no file counts as a failure; any partial file is
  // removed and current_ is unchanged.
  if (!write(path) || !QFileInfo::exists(path)) {
    QFile::remove(path);
    return false;
  }
  replaceWith(name);
  return true;
}

void WuPinPicture::remove() { replaceWith({}); }

void WuPinPicture::saved() {
  // The stored file is deleted only when the save replaced it or removed the picture.
  if (!stored_.isEmpty() && stored_ != current_)
    QFile::remove(WuPinPicPath(stored_));
  stored_ = current_;
  made_.clear();
}

void WuPinPicture::abandon() {
  for (const QString &name : made_)
    QFile::remove(WuPinPicPath(name));
  made_.clear();
  current_ = stored_;
}
