#pragma once
// The parts of a workbook file (a zip archive) held in memory to be
// changed: a part is read, replaced, added or removed, and the changed file
// is built with every other part's compressed bytes as they were.
//
//   XlsxParts parts(path);
//   QByteArray sheet = parts.read("xl/worksheets/sheet1.xml");
//   parts.put("xl/worksheets/sheet1.xml", changed);
//   const QByteArray file = parts.archive();

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>

#include <memory>

struct zip;
struct zip_source;

class XlsxParts {
public:
  // Reads the file. Throws XlsxError when it is missing or no zip archive.
  explicit XlsxParts(const QString &path);
  ~XlsxParts();
  XlsxParts(const XlsxParts &) = delete;
  XlsxParts &operator=(const XlsxParts &) = delete;

  QString path() const { return path_; }
  bool has(const QString &part) const;
  // The part as it stands, changes included. Throws XlsxError when it is
  // missing or damaged.
  QByteArray read(const QString &part) const;
  void put(const QString &part, const QByteArray &contents);
  void remove(const QString &part);
  bool isChanged() const { return !changed_.isEmpty() || !removed_.isEmpty(); }

  // The whole file with the changes. Throws WorkbookError.
  QByteArray archive() const;

private:
  bool inArchive(const QString &part) const;

  QString path_;
  QByteArray file_;
  zip_source *source_ = nullptr; // over file_, for reading
  zip *archive_ = nullptr;
  QMap<QString, QByteArray> changed_;
  QSet<QString> removed_;
};
