#include "common/Rights.h"

#include "data/GlobalVar.h"
#include "data/RightsTree.h"

#include <QAction>
#include <QWidget>

const std::vector<RightCodeInfo> &AllRightCodes() {
#define TSY_RIGHT_ROW(name, code, guards) {code, #name, guards},
  static const std::vector<RightCodeInfo> codes = {TSY_RIGHT_CODES(TSY_RIGHT_ROW)};
#undef TSY_RIGHT_ROW
  return codes;
}

bool HasQuanXian(int code) { return HasRight(CurQuanXian, code); }

void HideCommand(QAction *action) {
  if (!action)
    return;
  action->setVisible(false);
  action->setEnabled(false);
}

void HideCommand(QWidget *control) {
  if (!control)
    return;
  control->setVisible(false);
  control->setEnabled(false);
}

bool HideWithoutRight(QAction *action, int code) {
  if (HasQuanXian(code))
    return false;
  HideCommand(action);
  return true;
}

bool HideWithoutRight(QWidget *control, int code) {
  if (HasQuanXian(code))
    return false;
  HideCommand(control);
  return true;
}
