// A tool of the build: writes the program's picture into the desktop's icon
// theme folders, <folder>/<N>x<N>/apps/tsymanager.png for each size.
#include "app/CommandIcons.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <hicolor folder>\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QDir theme(QString::fromLocal8Bit(argv[1]));
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    const QString folder = theme.filePath(QStringLiteral("%1x%1/apps").arg(size));
    if (!QDir().mkpath(folder) ||
        !CommandTile(kProgramGlyph, ProgramColour(), size).save(folder + QStringLiteral("/tsymanager.png"))) {
      std::fprintf(stderr, "cannot write the %dx%d icon\n", size, size);
      return 1;
    }
  }
  return 0;
}
