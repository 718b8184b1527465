/*
 * Composes receipt lines from the shop settings, measuring widths in GBK bytes so amounts end at
 * column 32.
 */
#include "devices/ReceiptLines.h"

#include "common/Gbk.h"
#include "data/ShopSettings.h"

QString XiaoPiaoRule(QChar ch) { return QString(kXiaoPiaoWidth, ch); }

QString XiaoPiaoTitle(const QString &kind) { return CurrentSettings()->PiaoTitle + kind; }

QString XiaoPiaoAmountLine(const QString &label, const QString &value) {
  // "合计：" is 6 GBK bytes, so "12.50" is padded to 26, with 21 spaces before it.
  return label + GbkPadLeft(value, kXiaoPiaoWidth - GbkWidth(label));
}

QString XiaoPiaoOperatorLine(const QString &operatorName) {
  return QStringLiteral("经手人：") + operatorName;
}

void AppendXiaoPiaoFooter(QStringList &lines, QChar ruleChar) {
  // An empty footer adds neither the rule nor the text.
  if (CurrentSettings()->PiaoWei.isEmpty())
    return;
  lines << XiaoPiaoRule(ruleChar) << CurrentSettings()->PiaoWei;
}
