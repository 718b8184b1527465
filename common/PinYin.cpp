#include "common/PinYin.h"

#include "common/Gbk.h"
#include "common/PinYinTable.h"

#include <array>
#include <utility>

namespace {

// First-level characters (lead bytes B0 to D7) are ordered by pinyin, so each
// initial covers one range of codes; these are the ranges' last codes.
constexpr std::array<std::pair<int, char>, 23> kFirstLevelEnds{{
    {0xB0C4, 'A'}, {0xB2C0, 'B'}, {0xB4ED, 'C'}, {0xB6E9, 'D'}, {0xB7A1, 'E'}, {0xB8C0, 'F'},
    {0xB9FD, 'G'}, {0xBBF6, 'H'}, {0xBFA5, 'J'}, {0xC0AB, 'K'}, {0xC2E7, 'L'}, {0xC4C2, 'M'},
    {0xC5B5, 'N'}, {0xC5BD, 'O'}, {0xC6D9, 'P'}, {0xC8BA, 'Q'}, {0xC8F5, 'R'}, {0xCBF9, 'S'},
    {0xCDD9, 'T'}, {0xCEF3, 'W'}, {0xD1B8, 'X'}, {0xD4D0, 'Y'}, {0xD7FE, 'Z'},
}};

// 参 sits in the C range by its reading cān but has always been indexed by shēn.
constexpr int kShenCode = 0xB2CE;

} // namespace

char GetPYChar(unsigned char lead, unsigned char trail) {
  if (trail < 0xA1 || trail > 0xFE)
    return 0;
  if (lead >= 0xB0 && lead <= 0xD7) {
    const int code = lead * 256 + trail;
    if (code == kShenCode)
      return 'S';
    for (const auto &[last, initial] : kFirstLevelEnds)
      if (code <= last)
        return initial;
    return 0;
  }
  const int row = lead - kSecondLevelFirstLead;
  if (row >= 0 && row < kSecondLevelRows)
    return kSecondLevelInitials[row][trail - 0xA1];
  return 0;
}

QString GetPYStrOfGbk(const QByteArray &gbk) {
  QString result;
  qsizetype pos = 0;
  while (pos < gbk.size()) {
    const auto lead = static_cast<unsigned char>(gbk[pos]);
    const int length = GbkCharLength(gbk, pos);
    if (lead < 0x80) {
      result += QChar(lead);
    } else if (length == 2) {
      if (const char initial = GetPYChar(lead, static_cast<unsigned char>(gbk[pos + 1])))
        result += QChar(initial);
    }
    pos += length;
  }
  return result;
}

QString GetPYStr(const QString &text) { return GetPYStrOfGbk(ToGbk(text)); }
