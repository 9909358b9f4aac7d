#include "irdevice.h"
