/*
 * Reads, checks, adds and edits owner rows, and manages the owner's photo files. AddKeHu and
 * UpdateKeHu run CheckKeHuInput first and turn a refusal into a throw, then write inside a
 * transaction. An update also rewrites the owner's name in every table listed in kNameCopies and
 * brings the sell sums up to date before it commits. KeHuPhoto tracks three things: the stored
 * photo name, the current one, and the files made during the edit. Call reset when the editor
 * opens, adoptShot or adoptFile for each new photo, and then either saved or abandon.
 */
#include "cubbies/OwnerEdit.h"

#include "common/PinYin.h"
#include "common/Util.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/Prompts.h"
#include "data/SellSums.h"
#include "data/SyncFlag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using Field = CubbyField;

const QString kInvalidChar = QStringLiteral("格主信息中含有非法字符，不能用英文的单引号！");

// A table keeping a copy of owner names: its name column, and whether it is
// uploaded (those rows take the sync flag rule).
struct NameCopy {
  const char *table;
  const char *column;
  // When true, the cascade update also sets kResyncFlag ahead of the name column.
  bool syncFlag;
};
// The order here is the order in which the cascade runs and in which KeHuNameCopyTables lists the
// tables.
const NameCopy kNameCopies[] = {
    {"ZuLin", "KeHu", true},          {"WuPin", "KeHu", true},       {"TuiHuo", "KeHu", false},
    {"ShangHuoCheHuo", "KeHu", true}, {"Sell_GuaQi", "KeHu", false}, {"Sell", "KeHu", true},
    {"JieSuanXSK", "KeHuName", true},
};

constexpr int kICOIndex = 66;

// The fields as they are stored: trimmed, but the ID card number as typed.
void bindFields(Query &q, const KeHuInput &in) {
  // Every parameter except :Pwd is bound here, so each caller binds the key itself. The name is
  // stored trimmed, which matches the trimmed name that AddKeHu compares for duplicates.
  q.bind(":Name", in.name.trimmed())
      .bind(":Sex", in.sex)
      .bind(":Phone", in.phone.trimmed())
      .bind(":QQ", in.qq.trimmed())
      .bind(":MSN", in.msn.trimmed())
      .bind(":Email", in.email.trimmed())
      .bind(":BeiZhu", in.beiZhu.trimmed())
      .bind(":ICOIndex", kICOIndex)
      .bind(":PIC", KeHuPicName(in.pic))
      .bind(":ShenFenZheng", in.shenFenZheng);
}

// Lets AddKeHu and UpdateKeHu share the editor's checks but refuse by throwing.
void refuseIf(const std::optional<Refusal> &refusal) {
  if (refusal)
    throw *refusal;
}

// Keeps only what is safe in a file name: a name's initials may carry any
// ASCII character the operator typed.
QString safeFilePart(const QString &text) {
  // An example: initials "Z'S" give "ZS", and a suffix "b.mp" gives "bmp", because dots, spaces
  // and quotes are dropped.
  QString safe;
  for (QChar c : text)
    if (c.isLetterOrNumber() || c == u'_' || c == u'-')
      safe += c;
  return safe;
}

} // namespace

// Only the first row that has the key is read, and the photo name is reduced to a bare file name.
std::optional<KeHuRecord> LoadKeHu(Db &db, const QString &pwd) {
  Query q(db, "Select * from KeHu where Pwd = :Pwd");
  if (!q.bind(":Pwd", pwd).next())
    return std::nullopt;
  KeHuRecord r;
  r.id = q.value("ID").toLongLong();
  r.pwd = q.value("Pwd").toString();
  KeHuInput &f = r.fields;
  f.name = q.value("Name").toString();
  // Any stored sex other than "男", including an empty one, is read as "女".
  f.sex = q.value("Sex").toString() == QStringLiteral("男") ? QStringLiteral("男") : QStringLiteral("女");
  f.shenFenZheng = q.value("ShenFenZheng").toString();
  f.phone = q.value("Phone").toString();
  f.qq = q.value("QQ").toString();
  f.msn = q.value("MSN").toString();
  f.email = q.value("Email").toString();
  f.beiZhu = q.value("BeiZhu").toString();
  f.pic = KeHuPicName(q.value("PIC").toString());
  return r;
}

// The checks stop at the first failure. A missing name focuses the name field, while an invalid
// character names no field.
std::optional<Refusal> CheckKeHuInput(const KeHuInput &in) {
  if (in.name.trimmed().isEmpty())
    return Refusal(QStringLiteral("请填写格主姓名！"), Field::Name);
  for (const QString *text : {&in.name, &in.shenFenZheng, &in.phone, &in.qq, &in.msn, &in.email, &in.beiZhu})
    if (HasInvalidChar(*text))
      return Refusal(kInvalidChar, Field::None, TiShi_IconError);
  return std::nullopt;
}

qint64 AddKeHu(Db &db, const QString &pwd, const KeHuInput &input) {
  refuseIf(CheckKeHuInput(input));
  Transaction adding(db);
  // The duplicate check runs inside the same transaction as the insert, and the throw leaves
  // before commit.
  Query same(db, "Select ID from KeHu where Name = :Name Limit 1");
  if (same.bind(":Name", input.name.trimmed()).next())
    throw Refusal(QStringLiteral("格主姓名不能重复，请重新填写！"), Field::Name);
  Query insert(db, "Insert into KeHu(Name, Flag, Pwd, Sex, Phone, QQ, MSN, Email, BeiZhu, ICOIndex, PIC, "
                   "ShenFenZheng) Values(:Name, 0, :Pwd, :Sex, :Phone, :QQ, :MSN, :Email, :BeiZhu, "
                   ":ICOIndex, :PIC, :ShenFenZheng)");
  bindFields(insert, input);
  insert.bind(":Pwd", pwd).exec();
  // The ID is read before the commit, while it still belongs to this insert.
  const qint64 id = db.lastInsertId();
  adding.commit();
  return id;
}

int UpdateKeHu(Db &db, const QString &pwd, const KeHuInput &input) {
  refuseIf(CheckKeHuInput(input));
  Transaction renaming(db);
  Query update(db, "Update KeHu Set Name = :Name, Sex = :Sex, Phone = :Phone, QQ = :QQ, MSN = :MSN, "
                   "Email = :Email, BeiZhu = :BeiZhu, ICOIndex = :ICOIndex, PIC = :PIC, " +
                       kResyncFlag + ", ShenFenZheng = :ShenFenZheng where Pwd = :Pwd");
  bindFields(update, input);
  // The result is 0 when no owner has the key, but the cascade below still runs for that key.
  const int updated = update.bind(":Pwd", pwd).exec();
  for (const NameCopy &copy : kNameCopies) {
    // An example: TuiHuo gets "Update TuiHuo Set KeHu = :KeHu where Pwd = :Pwd", while ZuLin gets
    // kResyncFlag followed by ", KeHu = :KeHu".
    const QString flag = copy.syncFlag ? kResyncFlag + QStringLiteral(", ") : QString();
    Query(db, QStringLiteral("Update %1 Set %2%3 = :KeHu where Pwd = :Pwd")
                  .arg(QLatin1String(copy.table), flag, QLatin1String(copy.column)))
        .bind(":KeHu", input.name.trimmed())
        .bind(":Pwd", pwd.trimmed())
        .exec();
  }
  // A renamed owner's years of sale lines reach the sums within the
  // rename's wait, not in an idle moment later.
  BringSellSumsUpToDate(db);
  renaming.commit();
  return updated;
}

QStringList KeHuNameCopyTables() {
  QStringList tables;
  for (const NameCopy &copy : kNameCopies)
    tables << QLatin1String(copy.table);
  return tables;
}

QString QQMailAddress(const QString &qq) { return qq.trimmed() + QStringLiteral("@QQ.COM"); }

QString KeHuPicFolder() {
  const QString folder = AppPath + QStringLiteral("Files/KeHu_Pic/");
  // The folder is created on every call, so any path built from it has an existing folder.
  QDir().mkpath(folder);
  return folder;
}

QString KeHuPicName(const QString &name) {
  QString normalised = name.trimmed();
  normalised.replace(u'\\', u'/');
  return QFileInfo(normalised).fileName();
}

QString KeHuPicPath(const QString &name) {
  const QString file = KeHuPicName(name);
  // An empty name gives an empty path without creating the folder.
  return file.isEmpty() ? QString() : KeHuPicFolder() + file;
}

QString KeHuPhotoName(const QString &ownerName, const QDateTime &at, const QString &suffix) {
  QString time = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // The time keeps no ASCII colon. Only the initials and the suffix pass through safeFilePart, and
  // the time text does not.
  time.replace(u':', QStringLiteral("："));
  return safeFilePart(GetPYStr(ownerName.trimmed())) + u'_' + time + u'.' + safeFilePart(suffix);
}

void KeHuPhoto::reset(const QString &storedName) {
  stored_ = current_ = KeHuPicName(storedName);
  made_.clear();
}

// Each new name is recorded once in made_, so that abandon or saved can delete it later.
bool KeHuPhoto::adopt(const QString &name) {
  if (!QFileInfo::exists(KeHuPicPath(name)))
    return false;
  if (!made_.contains(name))
    made_ << name;
  current_ = name;
  return true;
}

bool KeHuPhoto::adoptShot(const QString &ownerName, const QDateTime &now,
                          const std::function<bool(const QString &path)> &write) {
  const QString name = KeHuPhotoName(ownerName, now);
  // A shot taken in the same second as the stored photo would get the stored name, so it is
  // refused rather than overwriting the stored file.
  if (name == stored_)
    return false;
  // A file left by an earlier shot in the same second is removed, and write then starts from
  // nothing.
  QFile::remove(KeHuPicPath(name));
  return write(KeHuPicPath(name)) && adopt(name);
}

bool KeHuPhoto::adoptFile(const QString &ownerName, const QDateTime &now, const QString &source) {
  const QString suffix = QFileInfo(source).suffix();
  // A source without a suffix is stored as "bmp".
  const QString name = KeHuPhotoName(ownerName, now, suffix.isEmpty() ? QStringLiteral("bmp") : suffix);
  if (name == stored_)
    return false;
  // QFile::copy does not overwrite an existing file, so any file with the target name is removed
  // first.
  QFile::remove(KeHuPicPath(name));
  return QFile::copy(source, KeHuPicPath(name)) && adopt(name);
}

void KeHuPhoto::saved() {
  // After the save, the made files and the old stored file are deleted, except the file now in
  // use.
  QStringList obsolete = made_;
  if (!stored_.isEmpty())
    obsolete << stored_;
  for (const QString &name : obsolete)
    if (name != current_)
      QFile::remove(KeHuPicPath(name));
  stored_ = current_;
  made_.clear();
}

void KeHuPhoto::abandon() {
  // Files made during the edit are deleted, but the stored file is kept even if it was adopted
  // again.
  for (const QString &name : made_)
    if (name != stored_)
      QFile::remove(KeHuPicPath(name));
  current_ = stored_;
  made_.clear();
}
