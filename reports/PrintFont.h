#pragma once
// The font of every text that reports and labels paint, on screen, on paper
// and into PDF files.
//
// Qt's PDF writer, which also carries every print job, embeds the glyphs a
// page uses and records for each the character it stands for: the lowest
// character that the font's character map gives that glyph. Two things broke
// that record with the program's Chinese font (Noto Sans CJK), so the text a
// reader extracted, searched or copied was not what the page showed:
// - the font draws the Kangxi radicals and the ideographs they look like with
//   one glyph, and the radicals come first: "金额" came back as "⾦额", and a
//   search for "金额" found nothing;
// - text shaping gives digits that follow Latin letters other glyphs that no
//   character maps to at all: cubby "A01" came back as "A".
// So reports and labels paint with a copy of the font whose character map
// leaves out every character that only shares an ideograph's glyph (the copy
// is built in memory once and draws exactly like the font), and ask for
// unshaped glyphs, taken straight from the character map, which Chinese and
// the Latin texts of a shop's reports do not need.

#include <QFont>
#include <QString>

// The font of that family (the program's Chinese font stands in for any
// character it lacks) in that size and style, ready to paint.
QFont PrintFont(const QString &family, double pointSize, bool bold = false, bool italic = false);

// The print font standing in for a font of the screen: its family, size
// (in points or pixels, as the font has it) and style.
QFont PrintFontLike(const QFont &font);
