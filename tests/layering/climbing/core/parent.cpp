#include "../pad/buttonfiles.h"
