#include "ui/common/RefusalPrompt.h"
