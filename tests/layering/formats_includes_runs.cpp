#include "commands/record.h"
