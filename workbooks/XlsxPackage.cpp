/*
 * Opens a workbook zip for reading and meters everything taken from it against one XlsxBudget.
 * XlsxPackage checks declared sizes before anything is unpacked (expect, read) and hands out
 * XlsxPartStream devices. Each stream counts every inflated byte and each counted XML token into
 * the package's budget as QXmlStreamReader pulls data. A refusal raised inside readData would have
 * to cross Qt's code, so the stream keeps it in failure_ and returns -1, and finish() or
 * throwIfStopped() turns it into an XlsxError afterwards. Streams hold the package's budget and an
 * entry of its archive, so the package must outlive them.
 */
#include "workbooks/XlsxPackage.h"

#include <QFile>

#include <zip.h>

namespace {

// Every budget check fails through here with the same TooLarge error; it never returns.
[[noreturn]] void tooLarge() { throw XlsxError(kWorkbookTooLarge, XlsxError::Reason::TooLarge); }

QString damagedText(const QString &path, const QString &detail) {
  return QStringLiteral("工作簿 %1 已损坏（%2）").arg(path, detail);
}

} // namespace

// ---------------------------------------------------------------- budget

void XlsxBudget::addBytes(qint64 bytes) {
  // The count is raised before the check, so the call that crosses the limit throws and leaves
  // bytes_ above it: with unpackedBytes 100, adding 60 and then 50 throws on the second call with
  // bytes_ at 110.
  bytes_ += bytes;
  if (bytes_ > limits_.unpackedBytes)
    tooLarge();
}

void XlsxBudget::addCells(qint64 cells) {
  cells_ += cells;
  if (cells_ > limits_.cells)
    tooLarge();
}

void XlsxBudget::addText(qint64 characters) {
  characters_ += characters;
  // Each call counts one text whatever its length, so a text of zero characters still counts once;
  // at most twice as many texts as cells are allowed, besides the limit on all characters.
  if (++texts_ > 2 * limits_.cells || characters_ > limits_.textCharacters)
    tooLarge();
}

void XlsxBudget::addXmlElement() {
  if (++elements_ > limits_.xmlElements)
    tooLarge();
}

// ---------------------------------------------------------------- part

XlsxPartStream::XlsxPartStream(zip_file *file, const QString &path, const QString &part, quint64 declaredSize,
                               XlsxBudget &budget)
    : file_(file), path_(path), part_(part), declaredSize_(declaredSize), budget_(budget) {
  // Unbuffered, so each read reaches readData at once and the counts follow what the reader has
  // asked for.
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

XlsxPartStream::~XlsxPartStream() { zip_fclose(file_); }

qint64 XlsxPartStream::readData(char *data, qint64 size) {
  // Once stopped, the device keeps refusing, so the reader cannot go on past a failure.
  if (!failure_.isEmpty())
    return -1;
  const zip_int64_t n = zip_fread(file_, data, zip_uint64_t(size));
  if (n < 0) {
    failure_ = damagedText(path_, part_);
    return -1;
  }
  // read_ counts every byte of the part so far; both the declared-size check and the per-token
  // limit measure from it.
  read_ += quint64(n);
  if (read_ > declaredSize_) { // the zip said it was smaller
    failure_ = damagedText(path_, part_);
    return -1;
  }
  // Qt's code stands between here and the reader: the refusal is kept and
  // thrown by finish().
  try {
    // Unless the part is read whole, the bytes read since the current token began must stay within
    // xmlPieceBytes: with a limit of 1000, pieceStart_ at 500 and read_ at 1600, this refuses.
    budget_.addBytes(n);
    if (!whole_ && qint64(read_ - pieceStart_) > limits().xmlPieceBytes)
      tooLarge();
  } catch (const XlsxError &error) {
    failure_ = error.text();
    tooLarge_ = true;
    return -1;
  }
  return n;
}

bool XlsxPartStream::next(QXmlStreamReader &xml) {
  if (xml.atEnd())
    return false;
  switch (xml.readNext()) {
  // Only these kinds count as elements; text and end tags count nothing here.
  case QXmlStreamReader::StartElement:
  case QXmlStreamReader::Comment:
  case QXmlStreamReader::ProcessingInstruction:
  case QXmlStreamReader::EntityReference:
    budget_.addXmlElement();
    break;
  default:
    break;
  }
  // The next token is measured from here, so xmlPieceBytes bounds what is unpacked while one token
  // is parsed.
  pieceStart_ = read_;
  // Also false when the reader stopped on an error, including one caused by readData returning -1.
  return !xml.atEnd() && !xml.hasError();
}

void XlsxPartStream::throwIfStopped() const {
  // A budget refusal is reported as TooLarge; a failed inflate or a part longer than declared as
  // Unreadable.
  if (!failure_.isEmpty())
    throw XlsxError(failure_, tooLarge_ ? XlsxError::Reason::TooLarge : XlsxError::Reason::Unreadable);
}

void XlsxPartStream::finish(const QXmlStreamReader &xml) const {
  // The device's own failure comes first, so it is reported rather than the XML error that the
  // cut-off data leaves behind.
  throwIfStopped();
  if (xml.hasError())
    throw XlsxError(damagedText(
        path_, QStringLiteral("%1 第 %2 行：%3").arg(part_).arg(xml.lineNumber()).arg(xml.errorString())));
}

// ---------------------------------------------------------------- package

XlsxPackage::XlsxPackage(const QString &path, const XlsxLimits &limits) : path_(path), budget_(limits) {
  // Checked apart from zip_open so that a missing file gets its own message rather than "not a
  // workbook".
  if (!QFile::exists(path))
    throw XlsxError(QStringLiteral("找不到文件 %1").arg(path));
  int error = 0;
  archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!archive_)
    throw XlsxError(QStringLiteral("%1 不是 Excel 工作簿（.xlsx）").arg(path));
}

XlsxPackage::~XlsxPackage() { zip_discard(archive_); }

bool XlsxPackage::has(const QString &part) const {
  return !part.isEmpty() && zip_name_locate(archive_, part.toUtf8().constData(), 0) >= 0;
}

quint64 XlsxPackage::declaredSize(const QString &part) const {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat(archive_, part.toUtf8().constData(), 0, &stat) != 0)
    throw XlsxError(QStringLiteral("工作簿 %1 缺少 %2").arg(path_, part));
  if (!(stat.valid & ZIP_STAT_SIZE))
    damaged(part);
  return stat.size;
}

void XlsxPackage::expect(const QStringList &parts) const {
  // Starts from what the reading has already taken, and checks after each part: with 40 already
  // read, parts of 30 and 50 and a limit of 100, the second part brings the total to 120 and
  // throws.
  quint64 total = quint64(budget_.bytes());
  for (const QString &part : parts)
    if (has(part)) {
      total += declaredSize(part);
      if (total > quint64(budget_.limits().unpackedBytes))
        tooLarge();
    }
}

QByteArray XlsxPackage::read(const QString &part) {
  if (declaredSize(part) > quint64(budget_.limits().smallPartBytes))
    tooLarge();
  const std::unique_ptr<XlsxPartStream> file = stream(part);
  // Read whole, so the per-token limit is skipped; the byte budget and the declared size still
  // apply.
  file->whole_ = true;
  const QByteArray contents = file->readAll();
  // readAll returns what was read before a failure, so the kept failure must be thrown here or a
  // cut-off part would pass as complete.
  file->throwIfStopped();
  return contents;
}

std::unique_ptr<XlsxPartStream> XlsxPackage::stream(const QString &part) {
  // Taken first so that a missing or sizeless part throws before any entry is opened.
  const quint64 size = declaredSize(part);
  zip_file_t *file = zip_fopen(archive_, part.toUtf8().constData(), 0);
  if (!file)
    damaged(part);
  // The stream owns the entry and closes it when destroyed.
  return std::unique_ptr<XlsxPartStream>(new XlsxPartStream(file, path_, part, size, budget_));
}

void XlsxPackage::damaged(const QString &part, const QString &detail) const {
  throw XlsxError(damagedText(path_, detail.isEmpty() ? part : part + ' ' + detail));
}

void FailOnXmlError(const QXmlStreamReader &xml, const XlsxPackage &package, const QString &part) {
  if (xml.hasError())
    package.damaged(part, QStringLiteral("第 %1 行：%2").arg(xml.lineNumber()).arg(xml.errorString()));
}
