#pragma once

#include "clock.h"
#include "irdevice.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <linux/lirc.h>

// Time that moves only when the code under test waits or sleeps.
class FakeClock : public sampler::Clock
{
public:
    std::chrono::steady_clock::time_point now() override { return m_now; }
    void sleepFor(Duration duration) override
    {
        sleeps.push_back(duration);
        m_now += duration;
    }
    void advance(std::chrono::microseconds duration) { m_now += duration; }
    std::chrono::microseconds elapsed() const
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(m_now - m_start);
    }

    std::vector<Duration> sleeps;

private:
    std::chrono::steady_clock::time_point m_start{std::chrono::hours(1)};
    std::chrono::steady_clock::time_point m_now = m_start;
};

// A device whose MODE2 samples arrive at set times on a fake clock. Like the kernel, it can wake a waiter
// when samples arrive; like umockdev's fake nodes, it can also never report itself readable, so that
// every wait lasts its whole limit.
class FakeIrDevice : public sampler::IrDevice
{
public:
    FakeIrDevice(FakeClock &clock, std::uint32_t features) : m_clock(clock), m_features(features) {}

    // Samples that become readable `at` after the start.
    void arrive(std::chrono::microseconds at, std::vector<std::uint32_t> samples)
    {
        auto &queued = m_arrivals[at];
        queued.insert(queued.end(), samples.begin(), samples.end());
    }

    bool wakesOnArrival = true;
    int readError = 0;  // a read fails with this errno once the queued samples are gone
    int writeError = 0;
    bool refusesMode2 = false;       // the switch to MODE2 fails
    bool refusesSendCarrier = false; // every send carrier is refused
    std::uint32_t timeout = 125000, minimum = 1000, maximum = 1250000;
    std::vector<std::string> calls;                   // "SET_REC_TIMEOUT 100000", ...
    std::vector<std::vector<std::uint32_t>> writes;
    std::vector<std::chrono::microseconds> writtenAt;

    const std::string &path() const override { return m_path; }
    std::uint32_t features() const override { return m_features; }
    bool setReceiveMode2() override { return call("SET_REC_MODE", LIRC_MODE_MODE2) && !refusesMode2; }
    std::optional<std::uint32_t> receiveTimeout() override { return timeout; }
    std::optional<std::uint32_t> minimumTimeout() override { return minimum; }
    std::optional<std::uint32_t> maximumTimeout() override { return maximum; }
    bool setReceiveTimeout(std::uint32_t microseconds) override
    {
        if (microseconds < minimum || microseconds > maximum) {
            call("SET_REC_TIMEOUT refused", microseconds);
            return false;
        }
        timeout = microseconds;
        return call("SET_REC_TIMEOUT", microseconds);
    }
    bool setMeasureCarrier(bool on) override { return call("SET_MEASURE_CARRIER_MODE", on); }
    bool setWideband(bool on) override { return call("SET_WIDEBAND_RECEIVER", on); }
    bool setSendCarrier(std::uint32_t hertz) override { return call("SET_SEND_CARRIER", hertz) && !refusesSendCarrier; }

    sampler::Result<std::size_t> read(std::span<std::uint32_t> buffer) override
    {
        std::size_t count = 0;
        while (count < buffer.size() && !m_arrivals.empty() && m_arrivals.begin()->first <= m_clock.elapsed()) {
            auto &queued = m_arrivals.begin()->second;
            buffer[count++] = queued.front();
            queued.erase(queued.begin());
            if (queued.empty())
                m_arrivals.erase(m_arrivals.begin());
        }
        if (count == 0 && m_arrivals.empty() && readError)
            return sampler::ioFailure(readError);
        return count;
    }

    void waitReadable(std::chrono::milliseconds limit) override
    {
        ++waits;
        std::chrono::microseconds wait = limit;
        if (wakesOnArrival && !m_arrivals.empty())
            wait = std::clamp(m_arrivals.begin()->first - m_clock.elapsed(), std::chrono::microseconds(0), wait);
        m_clock.advance(wait);
    }

    sampler::Result<void> write(std::span<const std::uint32_t> values) override
    {
        if (writeError)
            return sampler::ioFailure(writeError);
        writes.emplace_back(values.begin(), values.end());
        writtenAt.push_back(m_clock.elapsed());
        std::uint64_t total = 0;
        for (const std::uint32_t value : values)
            total += value;
        m_clock.advance(std::chrono::microseconds(total)); // the kernel returns once the signal is out
        return std::nullopt;
    }

    int waits = 0;

private:
    bool call(const char *name, std::uint32_t value)
    {
        calls.push_back(std::string(name) + " " + std::to_string(value));
        return true;
    }

    FakeClock &m_clock;
    std::uint32_t m_features;
    std::string m_path = "/dev/lirc0";
    std::map<std::chrono::microseconds, std::vector<std::uint32_t>> m_arrivals;
};

inline std::uint32_t pulse(std::uint32_t value) { return LIRC_PULSE(value); }
inline std::uint32_t space(std::uint32_t value) { return LIRC_SPACE(value); }
inline std::uint32_t timeoutReport(std::uint32_t value) { return LIRC_TIMEOUT(value); }
