#include "receivesettings.h"

#include "decimal.h"
#include "textfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>

#include <linux/lirc.h>
#include <unistd.h>

namespace sampler {

std::string formatSavedSettings(const SavedSettings &saved)
{
    std::string text = "process " + std::to_string(saved.process) + '\n';
    if (saved.timeout)
        text += "timeout " + std::to_string(*saved.timeout) + '\n';
    if (saved.measuring)
        text += "measuring 1\n";
    if (saved.wideband)
        text += "wideband 1\n";
    return text;
}

std::optional<SavedSettings> parseSavedSettings(std::string_view text)
{
    SavedSettings saved;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt; // cut short
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const auto blank = line.find(' ');
        if (blank == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = line.substr(0, blank);
        const auto value = positiveDecimal(line.substr(blank + 1), UINT32_MAX);
        if (!value)
            return std::nullopt;
        if (key == "process" && *value <= INT_MAX)
            saved.process = static_cast<pid_t>(*value);
        else if (key == "timeout")
            saved.timeout = *value;
        else if (key == "measuring" && *value == 1)
            saved.measuring = true;
        else if (key == "wideband" && *value == 1)
            saved.wideband = true;
        else
            return std::nullopt;
    }
    if (saved.process == 0)
        return std::nullopt;
    return saved;
}

void restoreSettings(IrDevice &device, const SavedSettings &saved)
{
    if (saved.timeout)
        device.setReceiveTimeout(*saved.timeout);
    if (saved.measuring)
        device.setMeasureCarrier(false);
    if (saved.wideband)
        device.setWideband(false);
}

namespace {

bool processLives(pid_t process)
{
    return process != getpid() && (kill(process, 0) == 0 || errno == EPERM);
}

} // namespace

Result<void> healDevice(IrDevice &device, const std::string &stateFile, std::string_view where)
{
    const auto text = readWholeFile(stateFile);
    if (!std::holds_alternative<std::string>(text))
        return std::nullopt;
    if (const auto saved = parseSavedSettings(std::get<std::string>(text))) {
        if (processLives(saved->process))
            return Failure{EX_TEMPFAIL, std::string(where) + " is in use by process "
                                            + std::to_string(saved->process) + "; close it and try again"};
        restoreSettings(device, *saved);
    }
    unlink(stateFile.c_str());
    return std::nullopt;
}

ReceiveSettings::ReceiveSettings(IrDevice &device, std::string stateFile)
    : m_device(device), m_stateFile(std::move(stateFile))
{
}

ReceiveSettings::~ReceiveSettings()
{
    if (!m_changed)
        return;
    restoreSettings(m_device, m_saved);
    unlink(m_stateFile.c_str());
}

Result<void> ReceiveSettings::change(std::uint32_t timeoutMicroseconds, std::string_view where)
{
    const std::uint32_t features = m_device.features();
    SavedSettings planned{getpid(), std::nullopt, bool(features & LIRC_CAN_MEASURE_CARRIER),
                          bool(features & LIRC_CAN_USE_WIDEBAND_RECEIVER)};
    std::optional<std::uint32_t> timeout;
    if (features & LIRC_CAN_SET_REC_TIMEOUT) {
        const auto old = m_device.receiveTimeout();
        const auto lowest = m_device.minimumTimeout();
        const auto highest = m_device.maximumTimeout();
        if (old && lowest && highest && *lowest <= *highest) {
            planned.timeout = old;
            timeout = std::clamp(timeoutMicroseconds, *lowest, *highest);
        }
    }
    if (!planned.timeout && !planned.measuring && !planned.wideband)
        return std::nullopt;

    if (auto failure = writeFileAtomically(m_stateFile, formatSavedSettings(planned)))
        return Failure{failure->status, std::string(where) + ": cannot keep the device's settings: "
                                            + failure->message};
    m_changed = true;
    m_saved.process = planned.process;
    if (timeout && m_device.setReceiveTimeout(*timeout))
        m_saved.timeout = planned.timeout;
    if (planned.measuring)
        m_saved.measuring = m_device.setMeasureCarrier(true);
    if (planned.wideband)
        m_saved.wideband = m_device.setWideband(true);
    return std::nullopt;
}

} // namespace sampler
