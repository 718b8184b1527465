#include "ui/members/RefusalFocus.h"
