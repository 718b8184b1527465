#pragma once
// The pictures of the tool bar and the navigation bar: a rounded tile in the
// command's colour with one Chinese character on it, drawn at run time so
// they stay sharp at any size and need no picture files.

#include <QColor>
#include <QIcon>
#include <QString>

QIcon CommandIcon(const QString &glyph, const QColor &colour);
