#pragma once
// Pinyin initials of the second-level characters of GB2312 (lead bytes D8 to
// F7), which are ordered by radical rather than by pinyin and so need a table.

inline constexpr int kSecondLevelFirstLead = 0xD8;
inline constexpr int kSecondLevelRows = 32;
inline constexpr int kTrailsPerRow = 94; // trail bytes A1 to FE

// One row per lead byte; entry t - 0xA1 is the upper-case initial of the
// character (lead, t), or a blank for a character without one.
extern const char kSecondLevelInitials[kSecondLevelRows][kTrailsPerRow + 1];
