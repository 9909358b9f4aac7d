#include "protocols.h"
