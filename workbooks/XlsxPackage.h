#pragma once
// The zip of a workbook as the reader opens it: its parts by name, each read
// whole (the small ones) or streamed, everything counted against the
// reading's limits (XlsxLimits).
//
//   XlsxPackage package(path);
//   package.expect({sharedStringsPart, sheetPart}); // refused by the declared sizes
//   std::unique_ptr<XlsxPartStream> part = package.stream(sheetPart);
//   QXmlStreamReader xml(part.get());
//   while (part->next(xml)) ...
//   part->finish(xml);                               // throws what stopped it

#include "workbooks/XlsxReader.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <memory>

struct zip;
struct zip_file;

// What a reading has taken so far; each step throws XlsxError (too large)
// past its limit.
class XlsxBudget {
public:
  explicit XlsxBudget(const XlsxLimits &limits) : limits_(limits) {}
  const XlsxLimits &limits() const { return limits_; }
  qint64 bytes() const { return bytes_; }
  void addBytes(qint64 bytes);
  void addCells(qint64 cells);
  void addText(qint64 characters);
  void addXmlElement();

private:
  XlsxLimits limits_;
  qint64 bytes_ = 0;
  qint64 cells_ = 0;
  qint64 texts_ = 0;
  qint64 characters_ = 0;
  qint64 elements_ = 0;
};

// One part, unpacked as the XML reader asks for it.
class XlsxPartStream : public QIODevice {
public:
  ~XlsxPartStream() override;
  bool isSequential() const override { return true; }
  const XlsxLimits &limits() const { return budget_.limits(); }

  // The next XML token; false at the end of the part or when reading
  // stopped (finish() tells why).
  bool next(QXmlStreamReader &xml);
  // Throws XlsxError when the part was cut short, unpacked past a limit or
  // is no well-formed XML.
  void finish(const QXmlStreamReader &xml) const;
  // Throws XlsxError when reading stopped before the end of the part.
  void throwIfStopped() const;

protected:
  qint64 readData(char *data, qint64 size) override;
  qint64 writeData(const char *, qint64) override { return -1; }

private:
  friend class XlsxPackage;
  XlsxPartStream(zip_file *file, const QString &path, const QString &part, quint64 declaredSize,
                 XlsxBudget &budget);

  zip_file *file_;
  QString path_;
  QString part_;
  quint64 declaredSize_;
  XlsxBudget &budget_;
  quint64 read_ = 0;
  quint64 pieceStart_ = 0; // where the XML token being read began
  bool whole_ = false;     // read whole, not token by token
  QString failure_;        // why reading stopped early
  bool tooLarge_ = false;
};

class XlsxPackage {
public:
  // Throws XlsxError when the file is missing or no zip.
  explicit XlsxPackage(const QString &path, const XlsxLimits &limits = XlsxLimits());
  ~XlsxPackage();
  XlsxPackage(const XlsxPackage &) = delete;
  XlsxPackage &operator=(const XlsxPackage &) = delete;

  QString path() const { return path_; }
  bool has(const QString &part) const;
  // Refuses, before any of them is unpacked, parts whose declared sizes
  // together pass what is left of XlsxLimits::unpackedBytes (a part named
  // twice counts twice: it is read twice). Parts the package lacks count
  // nothing.
  void expect(const QStringList &parts) const;
  // A part of at most XlsxLimits::smallPartBytes, whole.
  QByteArray read(const QString &part);
  std::unique_ptr<XlsxPartStream> stream(const QString &part);

  XlsxBudget &budget() { return budget_; }
  // A damaged part: "工作簿 … 已损坏（part）".
  [[noreturn]] void damaged(const QString &part, const QString &detail = QString()) const;

private:
  quint64 declaredSize(const QString &part) const;

  QString path_;
  zip *archive_ = nullptr;
  XlsxBudget budget_;
};

// Fails with the XML reader's error, where it is, for a part read whole.
void FailOnXmlError(const QXmlStreamReader &xml, const XlsxPackage &package, const QString &part);
