// The sampler's logic on a long recording: decoding 5000 values, and reading a 5000-value button file
// and planning its writes to the device; and writing one frame of each protocol from its description. A held key is the common long recording; noise that decodes to
// nothing makes every decoder try and give up.

#include "protocols.h"
#include "samplefile.h"
#include "writeplan.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr std::size_t recordingSize = 5000;

// Frames of a held key until the recording is full, each value a little off, as a receiver gives them.
sampler::Durations heldKey(const sampler::Scancode &code)
{
    const sampler::Durations frame = *sampler::encode(code);
    std::uint64_t frameLength = 0;
    for (const std::uint32_t value : frame)
        frameLength += value;
    sampler::Durations recording;
    while (recording.size() + frame.size() + 1 <= recordingSize) {
        if (!recording.empty())
            recording.push_back(std::uint32_t(*sampler::protocolPeriod(code.protocol) - frameLength));
        recording.insert(recording.end(), frame.begin(), frame.end());
    }
    std::mt19937 generator(1);
    for (std::uint32_t &value : recording)
        value = std::uint32_t(value * (0.9 + 0.2 * (generator() % 1000) / 1000.0));
    return recording;
}

// NEC sends its frame once, then a short repeat code for as long as the key is held.
sampler::Durations necHeldKey()
{
    sampler::Durations recording = *sampler::encode({"nec", 0x408});
    while (recording.size() + 4 <= recordingSize)
        recording.insert(recording.end(), {96000, 9000, 2250, 563});
    return recording;
}

sampler::Durations noise()
{
    std::mt19937 generator(2);
    sampler::Durations recording(recordingSize - 1);
    for (std::uint32_t &value : recording)
        value = 200 + generator() % 3000;
    return recording;
}

// Two codes in turn, as remotes that send two frames with every key do: each frame starts a new code.
sampler::Durations twoCodesInTurn()
{
    const sampler::Durations first = *sampler::encode({"nec", 0xa399}), second = *sampler::encode({"nec", 0xa3d1});
    sampler::Durations recording;
    for (bool which = false; recording.size() + first.size() + 1 <= recordingSize; which = !which) {
        if (!recording.empty())
            recording.push_back(40000);
        const sampler::Durations &frame = which ? second : first;
        recording.insert(recording.end(), frame.begin(), frame.end());
    }
    return recording;
}

// The dearest refusal: every frame reads, then a tail too long for a glitch spoils the signal, and the
// reading starts again behind the first silence.
sampler::Durations heldKeyThenNoise()
{
    sampler::Durations recording = heldKey({"rc6_mce", 0x800f040c});
    recording.resize(recordingSize - 101);
    recording.push_back(50000);
    const sampler::Durations tail = noise();
    recording.insert(recording.end(), tail.begin(), tail.begin() + 100);
    return recording;
}

void decode(benchmark::State &state, const sampler::Durations &recording, bool decodes)
{
    if (sampler::decode(recording).has_value() != decodes)
        state.SkipWithError("the recording does not decode as it should");
    for (auto _ : state)
        benchmark::DoNotOptimize(sampler::decode(recording));
    state.SetItemsProcessed(std::int64_t(state.iterations() * recording.size()));
}

std::string buttonFile(const sampler::Durations &durations, bool raw)
{
    std::string file = "NEC 08   NEC address 0x04 command 0x08; recorded 2026-12-12 22:40 from C2\n"
                       "# decoded: nec:0x408\ncarrier 38000\n";
    for (std::size_t i = 0; i < durations.size(); ++i) {
        if (raw)
            file += (i % 2 ? " -" : (i % 8 ? " +" : "\n+")) + std::to_string(durations[i]);
        else
            file += (i % 2 ? "space " : "pulse ") + std::to_string(durations[i]) + '\n';
    }
    return file;
}

void parseAndPlan(benchmark::State &state, bool raw)
{
    const sampler::Durations recording = heldKey({"nec", 0x408});
    const std::string file = buttonFile(recording, raw);
    for (auto _ : state) {
        const auto parsed = sampler::parseSampleFile(file, "butt7.but");
        const auto *sample = std::get_if<sampler::Signal>(&parsed);
        if (!sample || sample->durations.size() != recording.size()) {
            state.SkipWithError("the file does not read back");
            break;
        }
        benchmark::DoNotOptimize(sampler::planWrites(sample->durations));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * recording.size()));
    state.SetBytesProcessed(std::int64_t(state.iterations() * file.size()));
}

// A code of the protocol: each parameter that must be given at the least of its range, as the list of
// protocols writes them ("D=0..255 [S=0..255] F=0..255", those in brackets left out).
std::optional<sampler::Scancode> leastCode(std::string_view protocol)
{
    const std::string table = sampler::protocolTable();
    for (std::size_t start = 0; start < table.size();) {
        const std::size_t end = table.find('\n', start);
        const std::string line = table.substr(start, end - start);
        start = end + 1;
        if (line.substr(0, line.find(' ')) != protocol)
            continue;
        std::string code(protocol);
        std::size_t at = 0;
        while ((at = line.find("..", at)) != std::string::npos) {
            const std::size_t word = line.rfind(' ', at) + 1;
            if (line[word] != '[')
                code += " " + line.substr(word, at - word);
            at += 2;
        }
        const sampler::Result<sampler::Scancode> parsed = sampler::parseCodeText(code);
        if (const auto *scancode = std::get_if<sampler::Scancode>(&parsed))
            return *scancode;
    }
    return std::nullopt;
}

// One frame of a code of the protocol.
void encodeOneFrame(benchmark::State &state, std::string protocol)
{
    const std::optional<sampler::Scancode> code = leastCode(protocol);
    if (!code || !sampler::encode(*code)) {
        state.SkipWithError("no code of the protocol written");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(sampler::encode(*code));
}

const bool encodersRegistered = [] {
    for (const std::string_view protocol : sampler::protocolNames())
        benchmark::RegisterBenchmark(("encode/" + std::string(protocol)).c_str(), encodeOneFrame, std::string(protocol))
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace

BENCHMARK_CAPTURE(decode, nec_repeat_codes, necHeldKey(), true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decode, nec_frames, heldKey({"nec", 0x408}), true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decode, rc6_frames, heldKey({"rc6_0", 0x800c}), true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decode, sony_frames, heldKey({"sony20", 0x1a0b35}), true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decode, rc6_mce_frames, heldKey({"rc6_mce", 0x800f040c}), true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decode, rc5x_frames, heldKey({"rc5x_20", 0x010203}), true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decode, sharp_frames, heldKey({"sharp", 0x0102}), true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decode, two_nec_codes_in_turn, twoCodesInTurn(), true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decode, held_key_then_noise, heldKeyThenNoise(), false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decode, noise, noise(), false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(parseAndPlan, keyword_lines, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(parseAndPlan, raw_lines, true)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
