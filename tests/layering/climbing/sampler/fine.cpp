#include "core/settings.h"
#include <vector>
// "../sampler/run.h" is only mentioned here
