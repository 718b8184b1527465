#pragma once
// The layout every receipt-printer print-out shares: lines 32 GBK bytes wide
// (a Chinese character and "￥" take two), headed by the shop name and the
// kind of print-out, closed by the footer under a rule when one is set.

#include <QString>
#include <QStringList>

inline constexpr int kXiaoPiaoWidth = 32;

// A full-width rule: 32 × ch ("=" under the head and over the footer, "-"
// between item lines and totals, "*" on settlement print-outs).
QString XiaoPiaoRule(QChar ch);

// The head line: the shop name (PiaoTitle) followed by the kind, e.g.
// XiaoPiaoTitle("购物小票").
QString XiaoPiaoTitle(const QString &kind);

// A label-and-amount line whose value ends in column 32: the value is padded
// on the left to 32 − the label's byte width. A value too wide is not cut.
QString XiaoPiaoAmountLine(const QString &label, const QString &value);

// "经手人：" + the operator's login name.
QString XiaoPiaoOperatorLine(const QString &operatorName);

// Appends a rule of ruleChar and the footer text (PiaoWei) when the footer
// is set; a footer of several lines stays one entry.
void AppendXiaoPiaoFooter(QStringList &lines, QChar ruleChar = QLatin1Char('='));
