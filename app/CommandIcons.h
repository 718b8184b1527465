#pragma once
// The pictures of the tool bar and the navigation bar: a rounded tile in the
// command's colour with one Chinese character on it, drawn at run time so
// they stay sharp at any size and need no picture files.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

QIcon CommandIcon(const QString &glyph, const QColor &colour);

// One tile of that size in pixels.
QImage CommandTile(const QString &glyph, const QColor &colour, int size);

// The program's own picture: its windows, the task bar, the desktop's menu.
inline const QString kProgramGlyph = QStringLiteral("格");
inline QColor ProgramColour() { return QColor(0x3b, 0x5f, 0xa8); }
