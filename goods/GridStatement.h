#pragma once
// The former name of a list's statement, now data/Statement.h.
#include "data/Statement.h"
using GridStatement = Statement;
