// GBK byte widths, padding and cutting, and the pinyin initials built on them.
#include "common/Gbk.h"
#include "common/PinYin.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <cctype>

namespace {

// ToGbk encodes as GB18030, so characters with a GBK code take two bytes and all others take four,
// as the emoji shows. Empty text gives an empty array.
TEST(GbkTest, BytesAreGb18030) {
  EXPECT_EQ(ToGbk("￥"), QByteArray("\xA3\xA4"));
  EXPECT_EQ(ToGbk("a牙刷"), QByteArray("a\xD1\xC0\xCB\xA2"));
  EXPECT_EQ(ToGbk("😀"), QByteArray("\x94\x39\xFC\x36")); // outside GBK: four bytes
  EXPECT_TRUE(ToGbk("").isEmpty());
}

// The text mixes ASCII, characters with two-byte codes and characters outside GBK. It comes back
// unchanged because GB18030 can encode every Unicode character.
TEST(GbkTest, TextSurvivesTheRoundTrip) {
  const QString text = "牙刷 ￥12.5 €·—丂😀 Zahnbürste";
  EXPECT_EQ(FromGbk(ToGbk(text)), text);
}

// A byte that cannot start a character becomes one U+FFFD and decoding carries on with the next
// byte. A lead byte left with no trail byte at the end also becomes U+FFFD.
TEST(GbkTest, MalformedBytesBecomeReplacementsWithoutLosingTheRest) {
  EXPECT_EQ(FromGbk(QByteArray("a\xFF") + "b"), QString("a\uFFFDb"));
  EXPECT_EQ(FromGbk(QByteArray("a\xD1")), QString("a\uFFFD")); // cut after the lead byte
}

// The width is the number of bytes in the GB18030 encoding: 1 for ASCII, 2 for a two-byte
// character, 4 for a four-byte one. For example, "a牙" is 1 + 2 = 3.
TEST(GbkTest, Width) {
  const struct {
    const char *text;
    int width;
  } cases[] = {
      {"", 0}, {"a", 1}, {"牙刷", 4}, {"￥", 2}, {"a牙", 3}, {"€", 2}, {"😀", 4}, {"丂", 2},
  };
  for (const auto &c : cases)
    EXPECT_EQ(GbkWidth(c.text), c.width) << c.text;
}

// Pads with spaces to a width in bytes, not in characters: "￥" is 2 wide, so padding it to 3 adds
// one space. Text already wider than the column is returned as it is.
TEST(GbkTest, Padding) {
  EXPECT_EQ(GbkPadRight("a牙", 6), "a牙   ");
  EXPECT_EQ(GbkPadLeft("a牙", 6), "   a牙");
  EXPECT_EQ(GbkPadRight("￥", 3), "￥ ");
  EXPECT_EQ(GbkPadRight("牙刷", 3), "牙刷"); // wider than the column: unchanged
  EXPECT_EQ(GbkPadLeft("", 2), "  ");
}

// GbkLeft keeps as many whole characters as fit in the byte width. For "a牙刷" at width 4, "a牙"
// takes 3 bytes and "刷" would bring it to 5, so the cut falls at 3. The four-byte emoji likewise
// needs width 5 after "a". A width of zero or less gives empty text.
TEST(GbkTest, CuttingNeverSplitsACharacter) {
  const struct {
    const char *text;
    int width;
    const char *expected;
  } cases[] = {
      {"a牙刷", 4, "a牙"},   {"a牙刷", 3, "a牙"},   {"a牙刷", 2, "a"},
      {"a牙刷", 5, "a牙刷"}, {"a牙刷", 9, "a牙刷"}, {"a😀b", 4, "a"},
      {"a😀b", 5, "a😀"},      {"abc", 0, ""},        {"abc", -1, ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(GbkLeft(c.text, c.width), QString(c.expected)) << c.text << " " << c.width;
}

// Length of the character starting at each byte offset: one byte at 0, two at 1, four at 3, a
// single byte for the lone lead byte at 7, and 0 at offset 8, which is the end of the array.
TEST(GbkTest, CharLength) {
  const QByteArray bytes("a\xD1\xC0\x94\x39\xFC\x36\xD1");
  EXPECT_EQ(GbkCharLength(bytes, 0), 1);
  EXPECT_EQ(GbkCharLength(bytes, 1), 2);
  EXPECT_EQ(GbkCharLength(bytes, 3), 4);
  EXPECT_EQ(GbkCharLength(bytes, 7), 1); // a lead byte with nothing after it
  EXPECT_EQ(GbkCharLength(bytes, 8), 0);
}

// Each case is split into its lead byte (code >> 8) and trail byte (code & 0xFF). For example,
// 0xB0A1 gives lead 0xB0 and trail 0xA1. Codes outside the GB2312 character area give 0, not an
// initial.
TEST(PinYinTest, InitialOfOneCharacter) {
  const struct {
    unsigned code;
    char expected;
  } cases[] = {
      {0xB0A1, 'A'},
      {0xB0C4, 'A'},
      {0xB0C5, 'B'},
      {0xB2CD, 'C'},
      {0xB2CE, 'S'},
      {0xB2CF, 'C'},
      {0xB4EE, 'D'},
      {0xC5B6, 'O'},
      {0xD7F9, 'Z'},
      {0xD8A1, 'C'},
      {0xD9A1, 'T'},
      {0xF6CE, 'X'},
      {0xF7FE, 'Z'},
      // not a GB2312 Chinese character
      {0xA3C1, 0},
      {0xA1EA, 0},
      {0xB0A0, 0},
      {0xB0FF, 0},
      {0x8140, 0},
      {0xF8A1, 0},
      {0xAFA1, 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(GetPYChar(c.code >> 8, c.code & 0xFF), c.expected) << std::hex << c.code;
}

// Walks every lead byte from 0xD8 to 0xF7 with every trail byte from 0xA1 to 0xFE. Each code must
// give either a blank or an upper-case letter, never 0 or any other byte.
TEST(PinYinTest, EverySecondLevelCharacterHasAnInitialOrABlank) {
  for (int lead = 0xD8; lead <= 0xF7; ++lead)
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      const char initial = GetPYChar(lead, trail);
      EXPECT_TRUE(initial == ' ' || std::isupper(static_cast<unsigned char>(initial)))
          << std::hex << lead << trail << " gives " << int(initial);
    }
}

// Chinese characters become their initials and ASCII is kept as it is. Full-width symbols, GBK
// extension characters and four-byte characters are dropped whole, so none of their bytes leaks
// into the result.
TEST(PinYinTest, SearchCodeOfText) {
  const struct {
    const char *text;
    const char *expected;
  } cases[] = {
      {"中国abc", "ZGabc"},
      {"牙刷 12-3", "YS 12-3"},
      {"鑫琪璐淼", "XQLM"}, // second-level characters
      {"￥5元", "5Y"},      // full-width symbols vanish
      {"丂a", "a"},         // a GBK extension character vanishes whole, its trail byte too
      {"a©b😀c", "abc"},     // four-byte characters vanish whole
      {"", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(GetPYStr(c.text), QString(c.expected)) << c.text;
}

// Works on raw bytes. A character cut off at the end, whether a two-byte one or a four-byte one,
// is dropped without adding anything, and complete characters before and after it still count.
TEST(PinYinTest, SearchCodeOfBytesDropsCutCharacters) {
  EXPECT_EQ(GetPYStrOfGbk(QByteArray("ab\xD6")), "ab");
  EXPECT_EQ(GetPYStrOfGbk(QByteArray("a\x81\x30")), "a");
  EXPECT_EQ(GetPYStrOfGbk(QByteArray("\xD6\xD0z")), "Zz");
}

} // namespace
