// The lease arithmetic: where terms end, the days a fee covers, the rent and
// the rounding of amounts.
#include "cubbies/LeaseTerms.h"
#include "data/ShopSettings.h"

#include <gtest/gtest.h>

namespace {

QDateTime at(int y, int m, int d, int hour = 10) { return QDateTime(QDate(y, m, d), QTime(hour, 30, 0)); }

TEST(LeaseTerms, ANewLeaseCountsItsFirstDay) {
  struct Case {
    QDateTime start;
    int months, bonus;
    QDate end;
    qint64 feeDays;
  } cases[] = {
      {at(2010, 1, 15), 1, 0, QDate(2010, 2, 14), 31},
      {at(2010, 1, 31), 1, 0, QDate(2010, 2, 27), 28}, // a month from the 31st is the 28th of February
      {at(2010, 1, 15), 1, 10, QDate(2010, 2, 24), 41},
      {at(2010, 1, 1), 3, 0, QDate(2010, 3, 31), 90},
      {at(2010, 1, 15), 0, 0, QDate(2010, 1, 14), 0},  // ends the day before it starts: no fee
      {at(2012, 1, 30), 1, 0, QDate(2012, 2, 28), 30}, // leap year: the 29th, less one day
  };
  for (const Case &c : cases) {
    const QDateTime end = ZuGeZiEndDt(c.start, c.months, c.bonus);
    EXPECT_EQ(end.date(), c.end) << c.start.toString().toStdString() << " +" << c.months << " " << c.bonus;
    EXPECT_EQ(end.time(), c.start.time()) << "a new lease keeps the time of day of renting";
    EXPECT_EQ(ZuGeZiFeeDays(c.start, end), c.feeDays);
  }
}

TEST(LeaseTerms, ARenewalRunsFromTheDayAfterTheOldEnd) {
  struct Case {
    QDateTime end;
    int months, bonus;
    QDate newEnd;
    qint64 feeDays;
  } cases[] = {
      {at(2010, 2, 14), 1, 0, QDate(2010, 3, 14), 28},
      {at(2010, 2, 14), 1, 5, QDate(2010, 3, 19), 33},
      {at(2010, 1, 31), 1, 0, QDate(2010, 2, 28), 28},
      {at(2010, 12, 20, 0), 2, 0, QDate(2011, 2, 20), 62},
  };
  for (const Case &c : cases) {
    const QDate newEnd = XuZuEndDate(c.end, c.months, c.bonus);
    EXPECT_EQ(newEnd, c.newEnd) << c.end.toString().toStdString();
    EXPECT_EQ(XuZuFeeDays(c.end, newEnd), c.feeDays);
  }
}

TEST(LeaseTerms, AmountsInTheMoneyFormat) {
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });
  EXPECT_EQ(LeaseRent(100, 3, 8.5), "255");
  EXPECT_EQ(LeaseRent(100, 1, 8.75), "87.5");
  EXPECT_EQ(LeaseRent(33.3, 1, 10), "33.3");
  EXPECT_EQ(LeaseGuanLiFei(90, 1), "90");
  EXPECT_EQ(LeaseGuanLiFei(31, 0.35), "10.9"); // 10.85 half away from zero
  EXPECT_EQ(LeaseGuanLiFei(0, 2), "0");
  EXPECT_DOUBLE_EQ(GuanLiFeePerDay("0.35"), 0.4);
  EXPECT_DOUBLE_EQ(GuanLiFeePerDay("abc"), 0);
  EXPECT_EQ(SheQuLingTou(87.5), "87");
  EXPECT_EQ(SiSheWuRu(87.5), "88");
  EXPECT_EQ(SiSheWuRu(87.4), "87");
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.##"; });
  EXPECT_EQ(LeaseRent(100, 1, 8.75), "87.5");
  EXPECT_EQ(LeaseRent(99.99, 1, 8.8), "87.99"); // 87.9912
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });
}

// The rent the dialogs fill in, from the texts they hold.
TEST(LeaseTerms, TermRentFromTheDialogsTexts) {
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });
  struct Case {
    const char *monthlyRent, *months, *zheKou;
    std::optional<QString> rent;
  } cases[] = {
      {"100", "3", "8.5", "255"},          {" 100 ", " 3 ", " 10 ", "300"},
      {"33.3", "1", "10", "33.3"},         {"100", "0", "10", "0"},
      {"100", "1200", "10", "120000"}, // the longest term
      {"100", "1201", "10", std::nullopt}, {"100", "1.5", "10", std::nullopt},
      {"100", "", "10", std::nullopt},     {"100", "1", "", std::nullopt},
      {"100", "1", "101", std::nullopt}, // a discount above 100 tenths
      {"", "1", "10", std::nullopt},     // no cubby shown
      {"abc", "1", "10", std::nullopt},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TermRent(c.monthlyRent, c.months, c.zheKou), c.rent)
        << c.monthlyRent << " × " << c.months << " × " << c.zheKou;
  // A row's amount is taken at money precision, as its rent and fee show.
  EXPECT_DOUBLE_EQ(LeaseRowAmount(87.5, 10.85), 98.4); // 98.35 half away from zero
  EXPECT_DOUBLE_EQ(LeaseRowAmount(0.1, 0.2), 0.3);
}

TEST(LeaseTerms, WhatIsNotANumberReadsAsNothing) {
  for (const char *text : {"", ".", "abc", "1.2.3", "-", " "})
    EXPECT_FALSE(AmountOf(text).has_value()) << text;
  EXPECT_EQ(AmountOf(" 12.5 "), 12.5);
  EXPECT_EQ(AmountOf("-20"), -20);
  for (const char *text : {"", "1.5", "x", ".", "-1", "13", "99999999999999999999"})
    EXPECT_FALSE(ReadCount(text, 12).has_value()) << text;
  EXPECT_EQ(ReadCount("3", 12), 3);
  EXPECT_EQ(ReadCount("12", 12), 12);
}

} // namespace
