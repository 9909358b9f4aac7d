#include "commandwords.h"
