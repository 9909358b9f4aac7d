#include "notification.h"

#include <cstdint>
#include <memory>
#include <string>

#include <systemd/sd-bus.h>

namespace sampler {

namespace {

// Long enough for a busy desktop, short enough that a failing play from the pad never seems to hang.
constexpr std::uint64_t callTimeoutMicroseconds = 2'000'000;

struct BusDeleter
{
    void operator()(sd_bus *bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageDeleter
{
    void operator()(sd_bus_message *message) const { sd_bus_message_unref(message); }
};

} // namespace

bool notifyDesktop(std::string_view summary, std::string_view body)
{
    sd_bus *rawBus = nullptr;
    if (sd_bus_open_user(&rawBus) < 0)
        return false;
    std::unique_ptr<sd_bus, BusDeleter> bus(rawBus);

    sd_bus_message *rawCall = nullptr;
    if (sd_bus_message_new_method_call(bus.get(), &rawCall, "org.freedesktop.Notifications",
                                       "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                       "Notify") < 0)
        return false;
    std::unique_ptr<sd_bus_message, MessageDeleter> call(rawCall);

    const std::string summaryText(summary);
    const std::string bodyText(body);
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
    if (sd_bus_message_append(call.get(), "susss", "quorvane", 0u, "quorvane", summaryText.c_str(),
                              bodyText.c_str()) < 0
        || sd_bus_message_append_strv(call.get(), nullptr) < 0
        || sd_bus_message_append(call.get(), "a{sv}", 1, "desktop-entry", "s", "quorvane") < 0
        || sd_bus_message_append(call.get(), "i", -1) < 0)
        return false;

    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message *reply = nullptr;
    const int result = sd_bus_call(bus.get(), call.get(), callTimeoutMicroseconds, &error, &reply);
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return result >= 0;
}

} // namespace sampler
