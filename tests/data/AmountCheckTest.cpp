/*
 * Tests CheckedAmount and CheckedWholeNumber. Each takes a text (or, for CheckedAmount, a stored
 * double) and a range. It gives back the number when the input parses as a plain decimal, is
 * finite and lies within the range. Otherwise it gives back an empty optional. The cases below pin
 * down which spellings count as a number.
 */
#include "data/AmountCheck.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// One row of the table: the input text, the column range it is checked against, and the expected
// result, where nullopt means the text is refused.
struct TextCase {
  const char *text;
  AmountRange range;
  std::optional<double> expected;
};

TEST(AmountCheck, TextsOutsideTheColumnOrNoNumberAreRefused) {
  const TextCase cases[] = {
      {"12.5", kGoodsPriceRange, 12.5},
      {" 7 ", kGoodsPriceRange, 7},
      {".5", kGoodsPriceRange, 0.5},
      {"1e3", kGoodsPriceRange, 1000},
      {"65535", kGoodsPriceRange, 65535},
      {"65535.01", kGoodsPriceRange, std::nullopt},
      {"-1", kGoodsPriceRange, std::nullopt},
      {"-1", kSignedMoneyRange, -1},
      {"99999999999999999999", kSignedMoneyRange, std::nullopt},
      {"1e300", kMoneyRange, std::nullopt},
      {"inf", kMoneyRange, std::nullopt},
      {"-inf", kSignedMoneyRange, std::nullopt},
      {"nan", kMoneyRange, std::nullopt},
      {"0x10", kMoneyRange, std::nullopt},
      {"1,000", kMoneyRange, std::nullopt},
      {"", kMoneyRange, std::nullopt},
      {".", kMoneyRange, std::nullopt},
      {"abc", kMoneyRange, std::nullopt},
      {"100", kPercentRange, 100},
      {"100.5", kPercentRange, std::nullopt},
      {"1e308", kPercentRange, std::nullopt},
  };
  // The input text is streamed after each failed expectation so a failing row names itself.
  for (const TextCase &c : cases)
    EXPECT_EQ(CheckedAmount(QString::fromUtf8(c.text), c.range), c.expected) << c.text;
}

TEST(AmountCheck, StoredValuesThatAreNotFiniteAreRefused) {
  EXPECT_EQ(CheckedAmount(50.0, kMoneyRange), 50.0);
  EXPECT_FALSE(CheckedAmount(std::numeric_limits<double>::infinity(), kMoneyRange));
  EXPECT_FALSE(CheckedAmount(std::numeric_limits<double>::quiet_NaN(), kSignedMoneyRange));
  // 1e308 is finite, but it lies outside kMoneyRange, so it is refused just as infinity and NaN
  // are.
  EXPECT_FALSE(CheckedAmount(1e308, kMoneyRange));
}

TEST(AmountCheck, WholeNumbers) {
  EXPECT_EQ(CheckedWholeNumber(" 12 ", 0, 1000), 12);
  EXPECT_FALSE(CheckedWholeNumber("12.5", 0, 1000));
  EXPECT_FALSE(CheckedWholeNumber("abc", 0, 1000));
  // Twenty digits overflow and are refused, not wrapped or clamped to the upper bound.
  EXPECT_FALSE(CheckedWholeNumber("99999999999999999999", 0, 1000));
  EXPECT_FALSE(CheckedWholeNumber("1001", 0, 1000));
}

} // namespace
