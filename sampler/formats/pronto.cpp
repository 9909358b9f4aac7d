#include "formats/pronto.h"

#include "formats/formats.h"
#include "formats/text.h"

#include <algorithm>
#include <cmath>

namespace sampler::formats {
namespace {

// Behind the last pulse of a signal that a format writes in pairs: long enough for any receiver to see
// the end of a frame.
constexpr std::uint32_t trailingGap = 100000;

bool isWord(std::string_view word)
{
    return word.size() == 4 && hexadecimal(word).has_value();
}

Result<Scancode> shortForm(std::uint32_t form, std::span<const std::uint32_t> data)
{
    if (form == 0x900a && data.size() > 1 && (data[1] & 0xff) != ((data[1] >> 8) ^ 0xff))
        return unreadable("NEC command " + hexDigits(data[1], 4) + ": the second byte is not the first one's complement");
    // A short form's name is its form word; its data words are its fields, as the protocols' table has them.
    ForeignCode code{hexDigits(form, 4), {}};
    for (std::size_t index = 0; index < data.size(); ++index)
        code.fields.emplace_back("w" + std::to_string(index), data[index]);
    const std::optional<Scancode> scancode = fromForeign("pronto", code);
    if (!scancode)
        return unreadable("the values of short form " + hexDigits(form, 4) + " are out of range");
    return *scancode;
}

Result<Entry> readCode(std::span<const std::string_view> words)
{
    if (words.size() < 4)
        return unreadable("a Pronto code needs at least 4 words, this has " + std::to_string(words.size()));
    std::vector<std::uint32_t> values;
    for (const std::string_view word : words) {
        if (!isWord(word))
            return unreadable("\"" + std::string(word.substr(0, 20)) + "\" is not a word of 4 hexadecimal digits");
        values.push_back(*hexadecimal(word));
    }
    const std::uint32_t form = values[0], frequency = values[1];
    const std::size_t pairs = std::size_t(values[2]) + values[3];
    if (values.size() != 4 + 2 * pairs)
        return unreadable(std::to_string(values.size()) + " words, but the counts " + hexDigits(values[2], 4) + " and "
                          + hexDigits(values[3], 4) + " call for " + std::to_string(4 + 2 * pairs));
    if (pairs == 0)
        return unreadable("no burst pairs");
    const std::span<const std::uint32_t> data = std::span(values).subspan(4);
    Entry entry;
    if (form == 0x0000 || form == 0x0100) {
        const double period = frequency * prontoUnit;
        if (frequency == 0 || (form == 0x0000 && 1e6 / period > maxCarrier))
            return unreadable("frequency word " + hexDigits(frequency, 4) + " is no carrier from 1 to " + std::to_string(maxCarrier) + " Hz");
        TimingsBuilder timings;
        for (const std::uint32_t count : data) {
            if (auto failure = timings.add(roundedMicroseconds(count, period)))
                return std::move(*failure);
        }
        auto durations = timings.finish();
        if (auto *failure = std::get_if<Failure>(&durations))
            return std::move(*failure);
        Signal signal{std::get<Durations>(std::move(durations)), std::nullopt, std::nullopt};
        if (form == 0x0000)
            signal.carrier = std::uint32_t(std::lround(1e6 / period));
        entry.content = std::move(signal);
        return entry;
    }
    auto scancode = shortForm(form, data);
    if (auto *failure = std::get_if<Failure>(&scancode))
        return std::move(*failure);
    entry.content = std::get<Scancode>(std::move(scancode));
    return entry;
}

// The short form's words: the form, the frequency word of its protocol's carrier, the pair counts, and its
// data words, padded to whole pairs.
std::vector<std::uint32_t> shortFormWords(const Scancode &scancode)
{
    const std::optional<ForeignCode> code = toForeign("pronto", scancode);
    if (!code)
        return {};
    std::vector<std::uint32_t> data;
    for (const auto &field : code->fields)
        data.push_back(std::uint32_t(field.second));
    if (data.size() % 2)
        data.push_back(0);
    const std::uint32_t frequency = std::uint32_t(std::lround(1e6 / (*protocolCarrier(scancode.protocol) * prontoUnit)));
    std::vector<std::uint32_t> words{std::uint32_t(std::stoul(code->name, nullptr, 16)), frequency, 0,
                                     std::uint32_t(data.size() / 2)};
    words.insert(words.end(), data.begin(), data.end());
    return words;
}

std::vector<std::uint32_t> learnedWords(const Entry &entry)
{
    const std::uint32_t carrier = carrierOf(entry);
    // The fastest carrier that a word names and a reader takes is word 5's, 829 kHz: word 4's is above 1 MHz.
    const long fastest = long(std::ceil(1e6 / (maxCarrier * prontoUnit)));
    const std::uint32_t frequency = std::uint32_t(std::clamp<long>(std::lround(1e6 / (carrier * prontoUnit)), fastest, 0xffff));
    const double period = frequency * prontoUnit;
    Durations timings = timingsOf(entry).value_or(Durations{});
    timings.push_back(trailingGap);
    std::vector<std::uint32_t> words{0x0000, frequency, std::uint32_t(timings.size() / 2), 0};
    // A count as long as a reader takes: a word, and no more than maxDuration.
    const long most = std::min<long>(0xffff, long(maxDuration / period));
    for (const std::uint32_t value : timings)
        words.push_back(std::uint32_t(std::clamp<long>(std::lround(value / period), 1, most)));
    return words;
}

// A name line that reads back as a name, not as the start of a code.
std::string prontoName(std::string_view name)
{
    std::string word = oneWord(name);
    std::replace(word.begin(), word.end(), ':', '_');
    // A name that reads as a code of irdb's, whatever its first field: its commas go.
    if (lineFormat(word) == Format::irdb)
        std::replace(word.begin(), word.end(), ',', '_');
    if (isWord(word) || lineFormat(word))
        word = '_' + word;
    return word;
}

} // namespace

bool isProntoLine(std::string_view line)
{
    const std::vector<std::string_view> found = words(line);
    if (found.size() < 4 || !std::all_of(found.begin(), found.end(), isWord))
        return false;
    // Other tools' files of hexadecimal words (dumps, tables) rarely hold the counts of a whole code.
    const std::size_t pairs = *hexadecimal(found[2]) + *hexadecimal(found[3]);
    return found.size() == 4 + 2 * pairs;
}

Imported readPronto(std::string_view text, std::string_view file)
{
    Imported imported;
    Lines lines(text);
    std::string_view line;
    std::string_view name;
    while (!imported.full && lines.next(line)) {
        if (line.empty()) {
            name = {};
            continue;
        }
        std::string_view code = line;
        std::string_view codeName = name;
        if (const std::optional<Named> named = namePrefix(line); named && !words(named->rest).empty()
                                                                  && isWord(words(named->rest)[0])) {
            code = named->rest;
            codeName = named->name;
        }
        const std::vector<std::string_view> found = words(code);
        if (!isWord(found[0])) {
            name = line;
            continue;
        }
        name = {};
        auto read = readCode(found);
        if (auto *failure = std::get_if<Failure>(&read)) {
            imported.fail(file, lines.number(), std::move(failure->message));
            continue;
        }
        Entry &entry = std::get<Entry>(read);
        entry.name = std::string(codeName);
        entry.file = std::string(file);
        entry.line = lines.number();
        imported.add(std::move(entry));
    }
    return imported;
}

std::string writePronto(std::span<const Entry> entries)
{
    std::string out;
    const std::vector<std::string> names = uniqueNames(entries, prontoName);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const Entry &entry = entries[index];
        std::vector<std::uint32_t> words;
        if (const auto *scancode = std::get_if<Scancode>(&entry.content))
            words = shortFormWords(*scancode);
        if (words.empty())
            words = learnedWords(entry);
        out += names[index] + '\n';
        for (std::size_t at = 0; at < words.size(); ++at)
            out += hexDigits(words[at], 4) + (at + 1 < words.size() ? " " : "\n");
    }
    return out;
}

} // namespace sampler::formats
