#pragma once
// Adding and editing an owner (a KeHu row). Names are unique when an owner
// is added; an edit carries the name into every table that copies it (the
// rename cascade), in one transaction.

#include "cubbies/Refusal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Db;

// The editor's fields as typed.
struct KeHuInput {
  QString name;
  QString sex; // "男" or "女"
  QString shenFenZheng;
  QString phone;
  QString qq;
  QString msn;
  QString email;
  QString beiZhu;
  QString pic; // the photo's file name, empty for none
};

struct KeHuRecord {
  qint64 id = 0;
  QString pwd;
  KeHuInput fields;
};
// The owner with this key; nothing when there is none.
std::optional<KeHuRecord> LoadKeHu(Db &db, const QString &pwd);

// The editor's checks in their order: a name ("请填写格主姓名！"), then no
// quote or percent sign in the name, ID card number, phone, QQ, MSN, e-mail
// and remark.
std::optional<Refusal> CheckKeHuInput(const KeHuInput &input);

// Adds the owner under the key (Flag 0, ICOIndex 66) and returns his ID.
// Throws Refused for a refused input and for a name (trimmed) that another
// owner has.
qint64 AddKeHu(Db &db, const QString &pwd, const KeHuInput &input);

// Stores the edited owner and rewrites his name in his leases, goods,
// returns, stock movements, held sales, sales and settlements, all or
// nothing. Returns the owner rows updated (0 when the key names none).
// Throws Refused for a refused input.
int UpdateKeHu(Db &db, const QString &pwd, const KeHuInput &input);

// The tables the rename cascade rewrites, in its order.
QStringList KeHuNameCopyTables();

// The e-mail address of a QQ number.
QString QQMailAddress(const QString &qq);

// ---- photos: files in "Files/KeHu_Pic/" under the program folder; the
// owner row stores only the file's name.

// AppPath + "Files/KeHu_Pic/", created when missing.
QString KeHuPicFolder();
// The file name of a stored or chosen name ("a/b\\c.bmp" gives "c.bmp").
QString KeHuPicName(const QString &name);
// The file of a photo name inside the folder; empty for an empty name.
QString KeHuPicPath(const QString &name);
// The name of a photo taken now: the pinyin initials of the owner's name,
// "_", the date and the time with full-width colons, and the suffix
// ("ZS_2024-05-06 13：45：12.bmp").
QString KeHuPhotoName(const QString &ownerName, const QDateTime &at, const QString &suffix = "bmp");

// The owner's photo while the editor is open. A new photo is a new file;
// the stored file it replaces is deleted only once the owner was saved
// with the new one, and the files of an abandoned edit are deleted again.
class KeHuPhoto {
public:
  // The photo the owner has stored; empty for none.
  void reset(const QString &storedName);

  QString name() const { return current_; } // what a save stores
  QString path() const { return KeHuPicPath(current_); }

  // A photo written by write(path) becomes the owner's photo. False when no
  // file was written: the name is kept only for a file that exists.
  bool adoptShot(const QString &ownerName, const QDateTime &now,
                 const std::function<bool(const QString &path)> &write);
  // A copy of the chosen picture file becomes the owner's photo. False when
  // it cannot be copied.
  bool adoptFile(const QString &ownerName, const QDateTime &now, const QString &source);

  // The owner was saved with name(): the files it replaced are deleted.
  void saved();
  // The edit ends without a save: the files it made are deleted.
  void abandon();

private:
  bool adopt(const QString &name);

  QString stored_;
  QString current_;
  QStringList made_;
};
