/*
 * Shows a failed run to a user who sees no terminal. libsystemd is opened at run time and a Notify
 * call is sent over the user's session bus. When that cannot be done, a marked message goes to
 * standard error for the pad instead. Both paths first turn the port names C1, C2, … into COM1,
 * COM2, … through inPadWords.
 */
#include "notification.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

#include <dlfcn.h>
#include <systemd/sd-bus.h>

namespace sampler {

namespace {

// Long enough for a busy desktop, short enough that a failing play from the pad never seems to hang.
constexpr std::uint64_t callTimeoutMicroseconds = 2'000'000;

// sd-bus is loaded only when a failure is to be shown: a play that works never pays for loading
// libsystemd and the libraries behind it.
struct SdBus
{
    // Pointers into libsystemd; load fills them, and none may be called unless it returned true.
    decltype(&sd_bus_open_user) openUser;
    decltype(&sd_bus_message_new_method_call) newMethodCall;
    decltype(&sd_bus_message_append) append;
    decltype(&sd_bus_message_append_strv) appendStrv;
    decltype(&sd_bus_call) call;
    decltype(&sd_bus_error_free) errorFree;
    decltype(&sd_bus_message_unref) messageUnref;
    decltype(&sd_bus_flush_close_unref) flushCloseUnref;

    bool load()
    {
        void *library = dlopen("libsystemd.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!library)
            return false;
        // The chain stops at the first symbol not found, so a false result can leave later
        // pointers unset.
        return resolve(library, openUser, "sd_bus_open_user")
               && resolve(library, newMethodCall, "sd_bus_message_new_method_call")
               && resolve(library, append, "sd_bus_message_append")
               && resolve(library, appendStrv, "sd_bus_message_append_strv") && resolve(library, call, "sd_bus_call")
               && resolve(library, errorFree, "sd_bus_error_free")
               && resolve(library, messageUnref, "sd_bus_message_unref")
               && resolve(library, flushCloseUnref, "sd_bus_flush_close_unref");
    }

    template<typename Function>
    static bool resolve(void *library, Function &function, const char *name)
    {
        // dlsym yields a plain pointer, cast here to the function's own type; it is null when the
        // library lacks the name.
        function = reinterpret_cast<Function>(dlsym(library, name));
        return function != nullptr;
    }
};

} // namespace

bool notifyDesktop(std::string_view summary, std::string_view body)
{
    SdBus sd;
    if (!sd.load())
        return false;

    sd_bus *bus = nullptr;
    // sd-bus reports failure with a negative number; the bus is then not opened and there is
    // nothing to close.
    if (sd.openUser(&bus) < 0)
        return false;
    sd_bus_message *call = nullptr;
    bool shown = false;
    // Copies made because the views need not end in a null character, while c_str always does.
    const std::string summaryText(summary);
    const std::string bodyText(body);
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
    if (sd.newMethodCall(bus, &call, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                         "org.freedesktop.Notifications", "Notify")
                >= 0
        && sd.append(call, "susss", "quorvane", 0u, "quorvane", summaryText.c_str(), bodyText.c_str()) >= 0
        && sd.appendStrv(call, nullptr) >= 0
        && sd.append(call, "a{sv}", 1, "desktop-entry", "s", "quorvane") >= 0 && sd.append(call, "i", -1) >= 0) {
        sd_bus_error error = {};
        sd_bus_message *reply = nullptr;
        // This waits at most callTimeoutMicroseconds for a reply, and counts as shown only when
        // the call succeeded. The error and reply are released whatever the outcome.
        shown = sd.call(bus, call, callTimeoutMicroseconds, &error, &reply) >= 0;
        sd.errorFree(&error);
        sd.messageUnref(reply);
    }
    sd.messageUnref(call);
    sd.flushCloseUnref(bus);
    return shown;
}

namespace {

// An '=' or ';' is not an end, so "C2=/dev/lirc0" and "C2;x" stay as they are.
bool isPortEnd(std::string_view text, std::size_t at)
{
    return at == text.size() || std::isspace(static_cast<unsigned char>(text[at])) || text[at] == ':'
           || text[at] == ',' || text[at] == '.' || text[at] == ')';
}

// A C right behind one of these characters is inside a word, as in "ABC1", and is not a port.
bool isWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '/' || c == '-';
}

} // namespace

std::string inPadWords(std::string_view reason)
{
    std::string words;
    for (std::size_t at = 0; at < reason.size();) {
        // digits ends just past the run of digits behind the character at `at`.
        std::size_t digits = at + 1;
        while (digits < reason.size() && std::isdigit(static_cast<unsigned char>(reason[digits])))
            ++digits;
        // For "on C12, then", at the C digits moves past "12" and finds ','. The text becomes "on
        // COM12, then".
        const bool port = reason[at] == 'C' && digits > at + 1 && (at == 0 || !isWordCharacter(reason[at - 1]))
                          && isPortEnd(reason, digits);
        if (port) {
            words += "COM";
            words += reason.substr(at + 1, digits - at - 1);
            at = digits;
        } else {
            words += reason[at++];
        }
    }
    return words;
}

void notifyOrTellThePad(std::string_view summary, std::string_view reason)
{
    const std::string body = inPadWords(reason);
    if (notifyDesktop(summary, body))
        return;
    std::string told(notShownMarker);
    told.append(summary).append("\n");
    // Each body line is indented. A final line end adds no empty line, since the loop stops once
    // start reaches the size.
    for (std::size_t start = 0; start < body.size();) {
        const std::size_t end = std::min(body.find('\n', start), body.size());
        told.append(notShownIndent).append(body.substr(start, end - start)).append("\n");
        start = end + 1;
    }
    std::fputs(told.c_str(), stderr);
}

} // namespace sampler
