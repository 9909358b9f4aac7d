#include "firstfield.h"
