/*
 * Keeps a workbook's zip in memory so its parts can be read, replaced, added and removed, then
 * rebuilt as one file. The constructor reads the whole file into file_ and opens a read-only
 * archive over that buffer. read() serves a part from changed_ when put() stored it there, refuses
 * it when remove() marked it in removed_, and otherwise inflates it from the archive. archive()
 * leaves the read-only archive alone: it opens a writable archive over a copy of the original
 * bytes, applies the removals and changes, closes it, and copies the written bytes out of its
 * source.
 */
#include "workbooks/XlsxParts.h"

#include "workbooks/WorkbookCell.h"
#include "workbooks/XlsxReader.h"

#include <QFile>

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A part larger than this is refused rather than read into memory, as the
// reader does.
constexpr zip_uint64_t kMaxPartBytes = 256ull * 1024 * 1024;

QString zipError(zip_t *archive) { return QString::fromLocal8Bit(zip_strerror(archive)); }

} // namespace

XlsxParts::XlsxParts(const QString &path) : path_(path) {
  QFile file(path);
  if (!file.exists())
    throw XlsxError(QStringLiteral("找不到文件 %1").arg(path));
  if (!file.open(QIODevice::ReadOnly))
    throw XlsxError(QStringLiteral("不能读取文件 %1：%2").arg(path, file.errorString()));
  // The buffer source is made with freep 0 and reads these bytes in place, so file_ must live as
  // long as archive_.
  file_ = file.readAll();
  zip_error_t error;
  zip_error_init(&error);
  source_ = zip_source_buffer_create(file_.constData(), zip_uint64_t(file_.size()), 0, &error);
  if (source_)
    archive_ = zip_open_from_source(source_, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  // A source from which no archive was opened is still owned here and must be freed; once an
  // archive opens it, the archive owns it.
  if (!archive_) {
    if (source_)
      zip_source_free(source_);
    throw XlsxError(QStringLiteral("%1 不是 Excel 工作簿（.xlsx）").arg(path));
  }
}

XlsxParts::~XlsxParts() {
  // The archive owns its source.
  zip_discard(archive_);
}

bool XlsxParts::inArchive(const QString &part) const {
  // The archive matches names without case, while changed_ and removed_ compare them exactly.
  return zip_name_locate(archive_, part.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

bool XlsxParts::has(const QString &part) const {
  return changed_.contains(part) || (!removed_.contains(part) && inArchive(part));
}

QByteArray XlsxParts::read(const QString &part) const {
  if (changed_.contains(part))
    return changed_.value(part);
  const QByteArray name = part.toUtf8();
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (removed_.contains(part) || zip_stat(archive_, name.constData(), ZIP_FL_NOCASE, &stat) != 0)
    throw XlsxError(QStringLiteral("工作簿 %1 缺少 %2").arg(path_, part));
  // A part with no recorded size, or one above kMaxPartBytes, is refused before a buffer of that
  // size is allocated.
  if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > kMaxPartBytes)
    throw XlsxError(QStringLiteral("工作簿 %1 太大").arg(path_));
  zip_file_t *file = zip_fopen(archive_, name.constData(), ZIP_FL_NOCASE);
  if (!file)
    throw XlsxError(QStringLiteral("工作簿 %1 已损坏（%2）").arg(path_, part));
  QByteArray contents(qsizetype(stat.size), Qt::Uninitialized);
  const zip_int64_t read = zip_fread(file, contents.data(), stat.size);
  zip_fclose(file);
  // A short read counts as damage, so a partly filled buffer is never returned.
  if (read < 0 || zip_uint64_t(read) != stat.size)
    throw XlsxError(QStringLiteral("工作簿 %1 已损坏（%2）").arg(path_, part));
  return contents;
}

void XlsxParts::put(const QString &part, const QByteArray &contents) {
  // Putting a removed part undoes its removal.
  removed_.remove(part);
  changed_.insert(part, contents);
}

void XlsxParts::remove(const QString &part) {
  changed_.remove(part);
  // Only names the archive holds are marked removed; a part that was only put is just dropped.
  if (inArchive(part))
    removed_.insert(part);
}

QByteArray XlsxParts::archive() const {
  zip_error_t error;
  zip_error_init(&error);
  // The source is written over when the archive closes; libzip frees the
  // buffer it was made from then, so it gets a copy of its own.
  void *copy = std::malloc(size_t(std::max<qsizetype>(file_.size(), 1)));
  if (!copy)
    throw WorkbookError(QStringLiteral("不能写入工作簿 %1：内存不足").arg(path_));
  std::memcpy(copy, file_.constData(), size_t(file_.size()));
  zip_source_t *target = zip_source_buffer_create(copy, zip_uint64_t(file_.size()), 1, &error);
  // With freep 1 the source frees copy, but only once it exists; otherwise copy is freed here.
  if (!target)
    std::free(copy);
  zip_t *archive = target ? zip_open_from_source(target, 0, &error) : nullptr;
  const QString openError = QString::fromLocal8Bit(zip_error_strerror(&error));
  zip_error_fini(&error);
  if (!archive) {
    if (target)
      zip_source_free(target);
    throw WorkbookError(QStringLiteral("不能写入工作簿 %1：%2").arg(path_, openError));
  }
  // The new archive is written into the source, which outlives the archive.
  zip_source_keep(target);
  // Every failure from here on discards the archive without writing and frees the source kept
  // above.
  const auto fail = [&](const QString &why) {
    zip_discard(archive);
    zip_source_free(target);
    throw WorkbookError(QStringLiteral("不能写入工作簿 %1：%2").arg(path_, why));
  };
  for (const QString &part : removed_) {
    const zip_int64_t index = zip_name_locate(archive, part.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index >= 0 && zip_delete(archive, zip_uint64_t(index)) != 0)
      fail(zipError(archive));
  }
  for (auto it = changed_.cbegin(); it != changed_.cend(); ++it) {
    // The buffer source reads the value in place; changed_ does not change during this const call,
    // so the bytes stay valid until zip_close below writes them.
    zip_source_t *contents =
        zip_source_buffer(archive, it.value().constData(), zip_uint64_t(it.value().size()), 0);
    if (!contents)
      fail(zipError(archive));
    const QByteArray name = it.key().toUtf8();
    const zip_int64_t index = zip_name_locate(archive, name.constData(), ZIP_FL_NOCASE);
    // An existing entry, matched without case, is replaced where it stands; otherwise the part is
    // added, its name marked as UTF-8.
    const bool done = index >= 0
                          ? zip_file_replace(archive, zip_uint64_t(index), contents, ZIP_FL_ENC_UTF_8) == 0
                          : zip_file_add(archive, name.constData(), contents, ZIP_FL_ENC_UTF_8) >= 0;
    if (!done) {
      // A source that a failed replace or add did not take is still owned here.
      zip_source_free(contents);
      fail(zipError(archive));
    }
  }
  if (zip_close(archive) != 0)
    fail(zipError(archive));

  QByteArray bytes;
  zip_stat_t stat;
  zip_stat_init(&stat);
  // After the close the source holds the written archive; it is opened again and its size read so
  // the bytes can be copied out.
  if (zip_source_open(target) != 0 || zip_source_stat(target, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
    zip_source_free(target);
    throw WorkbookError(QStringLiteral("不能写入工作簿 %1").arg(path_));
  }
  bytes.resize(qsizetype(stat.size));
  const zip_int64_t read = zip_source_read(target, bytes.data(), stat.size);
  zip_source_close(target);
  zip_source_free(target);
  // A read shorter than the stated size fails rather than returning a truncated file.
  if (read < 0 || zip_uint64_t(read) != stat.size)
    throw WorkbookError(QStringLiteral("不能写入工作簿 %1").arg(path_));
  return bytes;
}
