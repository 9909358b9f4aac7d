#pragma once

#include <string_view>

namespace sampler {

// Shows a desktop notification through the freedesktop notification service on the session bus, as the
// pad (application name, icon and desktop entry "quorvane"). Gives up at once when libsystemd or the
// session bus is missing, and after a short bounded wait when no service answers; returns whether the
// notification was shown.
bool notifyDesktop(std::string_view summary, std::string_view body);

} // namespace sampler
