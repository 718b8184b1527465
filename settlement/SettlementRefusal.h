#include "common/Refusal.h"
