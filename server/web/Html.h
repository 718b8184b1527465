#pragma once
// Text for the pages: every value that reaches HTML goes through Escape (or
// Multiline), and the server's stored texts are shown in the pages' formats
// (times "yyyy-MM-dd HH:mm:ss" and dates "yyyy-MM-dd", padded so that a list
// reads in columns; figures without trailing zeros, money with "￥").

#include <string>
#include <string_view>

// The text with & < > " ' as character references: safe in an element and
// in a quoted attribute.
std::string Escape(std::string_view text);
// Escape, with each line break a <br>.
std::string Multiline(std::string_view text);

// A stored time "2024-05-10 09:05:00.5" as "2024-05-10 09:05:00"; anything
// else as it is (escaped by the caller).
std::string ShowTime(std::string_view stored);
// Its date alone, "2024-05-10".
std::string ShowDate(std::string_view stored);

// A number as at most `decimals` decimals, rounded half away from zero,
// without trailing zeros and never "-0".
std::string ShowNumber(long double value, int decimals = 2);
// A stored decimal text as ShowNumber shows it; an empty text stays empty.
std::string ShowNumber(std::string_view stored, int decimals = 2);
// "￥" and the amount.
std::string ShowMoney(std::string_view stored);
std::string ShowMoney(long double value);

// A stored decimal text as a number (0 for an empty or unreadable text).
long double NumberOf(std::string_view stored);
