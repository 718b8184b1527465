#pragma once
// The period of the sales page, from its two forms: a month ("2024-05"), or
// a first and a last day ("2024-05-03", "2024-05-20", both days included).
// Without either it is the current month. The server takes it as
// [from, to): from the first day's midnight to the midnight after the last.

#include <string>

struct SalesPeriod {
  std::string month;             // "yyyy-MM" when a month was asked for
  std::string firstDay, lastDay; // "yyyy-MM-dd", as the date fields show them
  std::string from, to;          // "yyyy-MM-dd 00:00:00", for the server
  std::string error;             // the message for a period that is none; empty when fine
};

// today: "yyyy-MM-dd". A month or day that is no calendar date, and a last
// day before the first, give the current month with an error.
SalesPeriod ReadSalesPeriod(const std::string &month, const std::string &firstDay, const std::string &lastDay,
                            const std::string &today);

// Today's date on this machine's clock and time zone, "yyyy-MM-dd".
std::string LocalToday();
