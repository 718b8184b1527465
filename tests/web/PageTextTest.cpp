// The texts of the owners' pages that are worked out rather than copied:
// the sales period from its forms, and stored figures and times as shown.
#include "Html.h"
#include "SalesPeriod.h"

#include <gtest/gtest.h>

namespace {

// ReadSalesPeriod gives a half-open period: a month runs to the first day of the next, e.g.
// 2024-12 ends at 2025-01-01; days run to the day after last. Any error falls back to the month of
// today and sets the message. The error cases are a 13th month, an unpadded month, a 29 February
// that does not exist, a missing last day, and a start after the end.
TEST(SalesPeriod, MonthsAndDaysBecomeAHalfOpenPeriod) {
  struct Case {
    std::string month, first, last, from, to, error;
  };
  // A fixed today makes the fallback known: 2024-02-20 gives 2024-02-01 to 2024-03-01.
  const std::string today = "2024-02-20";
  for (const Case &c : {
           Case{"", "", "", "2024-02-01 00:00:00", "2024-03-01 00:00:00", ""},
           Case{"2023-02", "", "", "2023-02-01 00:00:00", "2023-03-01 00:00:00", ""},
           Case{"2024-12", "", "", "2024-12-01 00:00:00", "2025-01-01 00:00:00", ""},
           Case{"", "2024-02-29", "2024-02-29", "2024-02-29 00:00:00", "2024-03-01 00:00:00", ""},
           Case{"", "2023-12-31", "2024-01-01", "2023-12-31 00:00:00", "2024-01-02 00:00:00", ""},
           Case{"2024-13", "", "", "2024-02-01 00:00:00", "2024-03-01 00:00:00", "请选择正确的月份！"},
           Case{"2024-5", "", "", "2024-02-01 00:00:00", "2024-03-01 00:00:00", "请选择正确的月份！"},
           Case{"", "2023-02-29", "2023-03-01", "2024-02-01 00:00:00", "2024-03-01 00:00:00",
                "请输入正确的开始日期和结束日期！"},
           Case{"", "2024-03-01", "", "2024-02-01 00:00:00", "2024-03-01 00:00:00",
                "请输入正确的开始日期和结束日期！"},
           Case{"", "2024-03-02", "2024-03-01", "2024-02-01 00:00:00", "2024-03-01 00:00:00",
                "开始日期不能晚于结束日期！"},
       }) {
    SCOPED_TRACE(c.month + "|" + c.first + "|" + c.last);
    const SalesPeriod period = ReadSalesPeriod(c.month, c.first, c.last, today);
    EXPECT_EQ(period.from, c.from);
    EXPECT_EQ(period.to, c.to);
    EXPECT_EQ(period.error, c.error);
  }
}

TEST(PageText, StoredFiguresAndTimesAreShownAsTheProgramShowsThem) {
  // ShowNumber rounds to two places, halves away from zero (0.125 to 0.13, -2.005 to -2.01), drops
  // trailing zeros, shows -0.001 as 0 without a sign, and leaves empty as empty.
  for (const auto &[stored, shown] :
       std::vector<std::pair<std::string, std::string>>{{"12.50", "12.5"},
                                                        {"7.25", "7.25"},
                                                        {"0.125", "0.13"},
                                                        {"-0.001", "0"},
                                                        {"65535.00", "65535"},
                                                        {"19.9000000001", "19.9"},
                                                        {"-2.005", "-2.01"},
                                                        {"", ""}}) {
    EXPECT_EQ(ShowNumber(stored), shown) << stored;
  }
  EXPECT_EQ(ShowMoney(59.4L), "￥59.4");
  EXPECT_EQ(ShowTime("2024-05-01 09:05:00"), "2024-05-01 09:05:00");
  // ShowTime drops fractional seconds and leaves a value not in full form unchanged.
  EXPECT_EQ(ShowTime("2024-12-31 23:59:59.5"), "2024-12-31 23:59:59");
  EXPECT_EQ(ShowTime("2024-5-1"), "2024-5-1");
  EXPECT_EQ(ShowDate("2024-05-01 00:00:00"), "2024-05-01");
  EXPECT_EQ(Escape("<a href='x'>&\"</a>"), "&lt;a href=&#39;x&#39;&gt;&amp;&quot;&lt;/a&gt;");
  // Escaping comes first, so the tag brackets become entities while the \r\n becomes a real <br>.
  EXPECT_EQ(Multiline("一\r\n<二>"), "一<br>&lt;二&gt;");
}

} // namespace
