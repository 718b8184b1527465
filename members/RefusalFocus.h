#include "common/RefusalPrompt.h"
