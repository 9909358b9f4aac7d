#include "userfolder.h"

#include <cstdlib>

namespace sampler {

std::string userFolder(const char *variable, std::string_view fallback)
{
    const char *set = std::getenv(variable);
    if (set && *set == '/')
        return set;
    const char *home = std::getenv("HOME");
    return std::string(home ? home : "") + '/' + std::string(fallback);
}

} // namespace sampler
