// Importing a published remote collection: a 1 MB Flipper library file of thousands of entries, parsed
// codes and raw captures mixed as such libraries hold them; and 1 MB of a home automation collection's
// JSON, a climate device's Broadlink codes nested by mode, fan speed and temperature.

#include "formats/formats.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr std::size_t librarySize = 1024 * 1024;

std::string hexByte(unsigned value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    return {digits[(value >> 4) & 15], digits[value & 15]};
}

// Parsed entries of four protocols and a raw capture of a NEC frame in turn, until the file holds 1 MB.
std::string flipperLibrary()
{
    static constexpr const char *protocols[] = {"NEC", "Samsung32", "RC5", "SIRC"};
    std::string necData;
    for (int bit = 0; bit < 32; ++bit)
        necData += bit % 3 ? " 560 560" : " 560 1690";
    std::string text = "Filetype: IR library file\nVersion: 1\n# Collected remotes\n";
    for (unsigned entry = 0; text.size() < librarySize; ++entry) {
        text += "# \nname: Key_" + std::to_string(entry) + '\n';
        if (entry % 5 == 4) {
            text += "type: raw\nfrequency: 38000\nduty_cycle: 0.330000\ndata: 9024 4512" + necData + " 560\n";
        } else {
            text += "type: parsed\nprotocol: " + std::string(protocols[entry % 5]) + "\naddress: " + hexByte(entry % 31)
                  + " 00 00 00\ncommand: " + hexByte(entry % 63) + " 00 00 00\n";
        }
    }
    return text;
}

void importFlipperLibrary(benchmark::State &state)
{
    const std::string library = flipperLibrary();
    const sampler::formats::Imported imported = sampler::formats::importSignals(library, "library.ir");
    if (!imported.errors.empty() || imported.entries.size() < 1000)
        state.SkipWithError("the library does not import whole");
    for (auto _ : state)
        benchmark::DoNotOptimize(sampler::formats::importSignals(library, "library.ir"));
    state.SetBytesProcessed(std::int64_t(state.iterations() * library.size()));
    state.counters["entries"] = double(imported.entries.size());
}
BENCHMARK(importFlipperLibrary)->Unit(benchmark::kMillisecond);

// An NEC frame as a Broadlink code, in base64, under mode / fan / temperature keys.
std::string climateJson()
{
    const std::string code = "JgBKAAABEokRERERETMRERERERERERERETMRMxERETMRMxEzETMRMxEREREREREzERERERERERERMxEzETMREREzETMRMxEzEQAL5Q0F";
    std::string text = "{\n  \"manufacturer\": \"Example\",\n  \"commandsEncoding\": \"Base64\",\n  \"commands\": {\n";
    for (unsigned mode = 0; text.size() < librarySize; ++mode) {
        text += std::string(mode ? ",\n" : "") + "    \"mode" + std::to_string(mode) + "\": {\n";
        for (unsigned fan = 0; fan < 4; ++fan) {
            text += std::string(fan ? ",\n" : "") + "      \"fan" + std::to_string(fan) + "\": {";
            for (unsigned degrees = 16; degrees <= 30; ++degrees)
                text += std::string(degrees > 16 ? ", " : "") + "\"" + std::to_string(degrees) + "\": \"" + code + '"';
            text += "}";
        }
        text += "\n    }";
    }
    return text + "\n  }\n}\n";
}

void importClimateJson(benchmark::State &state)
{
    const std::string json = climateJson();
    const sampler::formats::Imported imported = sampler::formats::importSignals(json, "climate.json");
    if (!imported.errors.empty() || imported.entries.size() < 1000)
        state.SkipWithError("the JSON file does not import whole");
    for (auto _ : state)
        benchmark::DoNotOptimize(sampler::formats::importSignals(json, "climate.json"));
    state.SetBytesProcessed(std::int64_t(state.iterations() * json.size()));
    state.counters["entries"] = double(imported.entries.size());
}
BENCHMARK(importClimateJson)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
