#include "pad/buttonfiles.h"
