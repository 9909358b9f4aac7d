#pragma once

#include <string>
#include <string_view>

namespace sampler {

// Shows a desktop notification through the freedesktop notification service on the session bus, as the
// pad (application name, icon and desktop entry "quorvane"). Gives up at once when libsystemd or the
// session bus is missing, and after a short bounded wait when no service answers; returns whether the
// notification was shown.
bool notifyDesktop(std::string_view summary, std::string_view body);

// The first line of what the sampler writes on standard error, after its usual lines, for the pad that
// started it when no notification could be shown: this marker, then the summary; then each line of the
// body behind notShownIndent. The pad reads it (core/launcher.cpp) and shows the message itself.
inline constexpr std::string_view notShownMarker = "notification not shown: ";
inline constexpr std::string_view notShownIndent = "  ";

// Tells a user who sees no terminal why a run failed: a desktop notification, or where none can be shown,
// the same on standard error in the form above, for the pad to show.
void notifyOrTellThePad(std::string_view summary, std::string_view reason);

// The reason as the pad's window says it: the ports C1, C2, ... are COM1, COM2, ... there. A port in a
// settings line (C2=/dev/lirc0) and a word that only begins like one (C2;x) stay as they are.
std::string inPadWords(std::string_view reason);

} // namespace sampler
