#include "core/tokens.h"
