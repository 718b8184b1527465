/*
 * Builds the code index from the one code list and tests a code against the logged-in session's
 * rights string.
 */
#include "common/Rights.h"

#include "data/RightsTree.h"
#include "data/Session.h"

const std::vector<RightCodeInfo> &AllRightCodes() {
#define TSY_RIGHT_ROW(name, code, guards) {code, #name, guards},
  static const std::vector<RightCodeInfo> codes = {TSY_RIGHT_CODES(TSY_RIGHT_ROW)};
#undef TSY_RIGHT_ROW
  return codes;
}

bool HasQuanXian(int code) { return HasRight(CurrentSession().quanXian, code); }
