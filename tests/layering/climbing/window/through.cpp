#include "core/../window/form1.h"
