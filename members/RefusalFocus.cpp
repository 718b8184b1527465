#include "members/RefusalFocus.h"
