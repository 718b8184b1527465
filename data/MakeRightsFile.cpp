// tsy_make_rights_file OUTPUT [--key KEY] [FILE...]
//
// Writes the rights file that ships beside the program from the program's own
// rights tree. Each FILE (a report template) is stored in its MyFiles table
// under its base name. The build runs it into the program folder.
#include "data/RightsFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  // The key a new installation opens its database with (LocalDBPassword's
  // default), since the upgrade reads the file with the database key.
  parser.addOption({"key", "database key", "key", "vadrok"});
  parser.addPositionalArgument("output", "the rights file to write");
  parser.addPositionalArgument("files", "report templates to carry", "[file...]");
  parser.process(app);

  QStringList arguments = parser.positionalArguments();
  if (arguments.isEmpty())
    parser.showHelp(2);
  const QString output = arguments.takeFirst();

  QList<RightsFileEntry> files;
  for (const QString &name : arguments) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
      return 1;
    }
    files.append({QFileInfo(name).fileName(), file.readAll()});
  }
  try {
    WriteRightsFile(output, parser.value("key").toUtf8(), files);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
