#include "formats/flipper.h"

#include "formats/text.h"

#include <array>
#include <charconv>

namespace sampler::formats {
namespace {

constexpr std::string_view signalsFile = "Filetype: IR signals file";
constexpr std::string_view libraryFile = "Filetype: IR library file";

// Flipper's address and command fields for a protocol, and how they make our scancode. A row whose
// protocol we do not encode (yet) is tried all the same: encode() decides, so that a protocol added to
// ours works here at once.
struct Mapping
{
    std::string_view flipper;
    std::uint32_t maxAddress;
    std::uint32_t maxCommand;
    Scancode (*scancode)(std::uint32_t address, std::uint32_t command);
};

std::uint32_t byteOf(std::uint32_t value, unsigned index)
{
    return (value >> (8 * index)) & 0xff;
}

Scancode addressThenCommand(std::string_view protocol, std::uint32_t address, std::uint32_t command)
{
    return {std::string(protocol), address << 8 | command};
}

// NECext sends two address bytes and two command bytes as they stand: Linux's NEC-X when the second
// command byte is the first one inverted, its 32-bit NEC otherwise.
Scancode necExtended(std::uint32_t address, std::uint32_t command)
{
    const std::uint32_t a0 = byteOf(address, 0), a1 = byteOf(address, 1);
    const std::uint32_t c0 = byteOf(command, 0), c1 = byteOf(command, 1);
    if ((c0 ^ c1) == 0xff)
        return {"necx", a0 << 16 | a1 << 8 | c0};
    return {"nec32", a1 << 24 | a0 << 16 | c1 << 8 | c0};
}

// Sony sends the command, then the address; Linux keeps SIRC20's 13 address bits as a 5-bit device and
// an 8-bit extension.
Scancode sony(std::string_view protocol, std::uint32_t address, std::uint32_t command)
{
    if (protocol == "sony20")
        return {"sony20", (address & 0x1f) << 16 | (address >> 5) << 8 | command};
    return {std::string(protocol), address << 16 | command};
}

const std::array mappings{
    Mapping{"NEC", 0xff, 0xff, [](std::uint32_t a, std::uint32_t c) { return addressThenCommand("nec", a, c); }},
    Mapping{"NECext", 0xffff, 0xffff, necExtended},
    Mapping{"NEC42", 0x1fff, 0xff, [](std::uint32_t a, std::uint32_t c) { return addressThenCommand("nec42", a, c); }},
    Mapping{"Samsung32", 0xff, 0xff, [](std::uint32_t a, std::uint32_t c) { return addressThenCommand("samsung32", a, c); }},
    Mapping{"RC5", 0x1f, 0x3f, [](std::uint32_t a, std::uint32_t c) { return addressThenCommand("rc5", a, c); }},
    // RC5X is RC-5 with a seventh command bit in place of the second start bit, which Linux's RC-5
    // scancode already holds.
    Mapping{"RC5X", 0x1f, 0x7f, [](std::uint32_t a, std::uint32_t c) { return addressThenCommand("rc5", a, c); }},
    Mapping{"RC6", 0xff, 0xff, [](std::uint32_t a, std::uint32_t c) { return addressThenCommand("rc6_0", a, c); }},
    Mapping{"SIRC", 0x1f, 0x7f, [](std::uint32_t a, std::uint32_t c) { return sony("sony12", a, c); }},
    Mapping{"SIRC15", 0xff, 0x7f, [](std::uint32_t a, std::uint32_t c) { return sony("sony15", a, c); }},
    Mapping{"SIRC20", 0x1fff, 0x7f, [](std::uint32_t a, std::uint32_t c) { return sony("sony20", a, c); }},
};

// "04 00 00 00": four bytes, least significant first.
std::optional<std::uint32_t> fourBytes(std::string_view text)
{
    const std::vector<std::string_view> bytes = words(text);
    if (bytes.size() != 4)
        return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t index = 0; index < 4; ++index) {
        const std::optional<std::uint32_t> byte = hexadecimal(bytes[index], 0xff);
        if (!byte || bytes[index].size() != 2)
            return std::nullopt;
        value |= *byte << (8 * index);
    }
    return value;
}

std::string fourBytesText(std::uint32_t value)
{
    std::string text;
    for (unsigned index = 0; index < 4; ++index)
        text += hexDigits(byteOf(value, index), 2) + (index < 3 ? " " : "");
    return text;
}

// An entry's fields as the file gives them.
struct Fields
{
    std::size_t line = 0;
    std::string_view name, type, protocol, address, command, frequency, dutyCycle, data;
};

Result<Entry> readEntry(const Fields &fields, std::string_view file)
{
    Entry entry{std::string(fields.name), std::string(file), fields.line, Signal{}};
    if (fields.type == "parsed") {
        const std::optional<std::uint32_t> address = fourBytes(fields.address);
        const std::optional<std::uint32_t> command = fourBytes(fields.command);
        if (fields.protocol.empty() || !address || !command)
            return unreadable("a parsed entry needs protocol, and address and command as 4 hexadecimal bytes");
        auto scancode = fromFlipper({std::string(fields.protocol), *address, *command});
        if (auto *failure = std::get_if<Failure>(&scancode))
            return std::move(*failure);
        entry.content = std::get<Scancode>(scancode);
        return entry;
    }
    if (fields.type == "raw") {
        const std::optional<std::uint32_t> frequency = decimal(fields.frequency, maxCarrier);
        if (!frequency || *frequency == 0)
            return unreadable("a raw entry needs a frequency from 1 to " + std::to_string(maxCarrier) + " Hz");
        TimingsBuilder timings;
        for (const std::string_view word : words(fields.data)) {
            const std::optional<std::uint32_t> value = decimal(word);
            if (!value)
                return unreadable("data: \"" + std::string(word.substr(0, 20)) + "\" is not a number");
            if (auto failure = timings.add(*value))
                return unreadable("data: " + failure->message);
        }
        auto durations = timings.finish();
        if (auto *failure = std::get_if<Failure>(&durations))
            return unreadable("data: " + failure->message);
        entry.content = Signal{std::get<Durations>(std::move(durations)), *frequency, std::nullopt};
        return entry;
    }
    return unreadable("type \"" + std::string(fields.type.substr(0, 20)) + "\" is neither parsed nor raw");
}

void finishEntry(const Fields &fields, std::string_view file, Imported &imported)
{
    auto entry = readEntry(fields, file);
    if (auto *failure = std::get_if<Failure>(&entry))
        imported.fail(file, fields.line, "\"" + std::string(fields.name.substr(0, 40)) + "\": " + failure->message);
    else
        imported.add(std::get<Entry>(std::move(entry)));
}

} // namespace

bool looksLikeFlipper(std::string_view text)
{
    Lines lines(text);
    std::string_view line;
    while (lines.next(line) && line.empty()) {
    }
    return line == signalsFile || line == libraryFile;
}

Imported readFlipper(std::string_view text, std::string_view file)
{
    Imported imported;
    Lines lines(text);
    std::string_view line;
    bool versionSeen = false;
    std::optional<Fields> entry;
    while (lines.next(line)) {
        if (line.empty() || line.starts_with('#') || line == signalsFile || line == libraryFile)
            continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            imported.fail(file, lines.number(), "a line that is not \"key: value\"");
            continue;
        }
        const std::string_view key = trimmed(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (key == "Version") {
            if (value != "1") {
                imported.fail(file, lines.number(), "version " + std::string(value.substr(0, 20)) + " is not 1");
                return imported;
            }
            versionSeen = true;
            continue;
        }
        if (key == "name") {
            if (entry)
                finishEntry(*entry, file, imported);
            if (imported.full)
                return imported;
            entry.emplace();
            entry->line = lines.number();
            entry->name = value;
            continue;
        }
        if (!entry) {
            imported.fail(file, lines.number(), "\"" + std::string(key.substr(0, 20)) + "\" before the first name");
            continue;
        }
        std::string_view Fields::*field = nullptr;
        if (key == "type")
            field = &Fields::type;
        else if (key == "protocol")
            field = &Fields::protocol;
        else if (key == "address")
            field = &Fields::address;
        else if (key == "command")
            field = &Fields::command;
        else if (key == "frequency")
            field = &Fields::frequency;
        else if (key == "duty_cycle")
            field = &Fields::dutyCycle;
        else if (key == "data")
            field = &Fields::data;
        if (field)
            (*entry).*field = value;
    }
    if (!versionSeen) {
        // Flipper's own firmware refuses such a file: what its entries would mean is not known.
        Imported refused;
        refused.fail(file, 1, "no \"Version: 1\" line; the file is not read");
        return refused;
    }
    if (entry)
        finishEntry(*entry, file, imported);
    return imported;
}

Result<Scancode> fromFlipper(const FlipperCode &code)
{
    for (const Mapping &mapping : mappings) {
        if (mapping.flipper != code.protocol)
            continue;
        if (code.address > mapping.maxAddress || code.command > mapping.maxCommand)
            return unreadable("address or command too large for " + code.protocol);
        Scancode scancode = mapping.scancode(code.address, code.command);
        if (!encode(scancode))
            return unreadable("protocol \"" + code.protocol + "\" cannot be sent here");
        return scancode;
    }
    // We send Kaseikyo, but the format does not say how its address and command fields hold the vendor,
    // device and function: a guess could send another key.
    if (code.protocol == "Kaseikyo")
        return unreadable("protocol \"Kaseikyo\": how the fields hold vendor, device and function is not documented");
    return unreadable("protocol \"" + code.protocol.substr(0, 20) + "\" cannot be sent here");
}

std::optional<FlipperCode> toFlipper(const Scancode &scancode)
{
    const std::uint32_t code = scancode.code;
    std::optional<FlipperCode> found;
    const std::string_view protocol = scancode.protocol;
    if (protocol == "nec")
        found = FlipperCode{"NEC", code >> 8, code & 0xff};
    else if (protocol == "necx")
        found = FlipperCode{"NECext", byteOf(code, 2) | byteOf(code, 1) << 8, byteOf(code, 0) | (byteOf(code, 0) ^ 0xff) << 8};
    else if (protocol == "nec32")
        found = FlipperCode{"NECext", byteOf(code, 2) | byteOf(code, 3) << 8, code & 0xffff};
    else if (protocol == "nec42")
        found = FlipperCode{"NEC42", code >> 8, code & 0xff};
    else if (protocol == "samsung32")
        found = FlipperCode{"Samsung32", code >> 8, code & 0xff};
    else if (protocol == "rc5")
        found = FlipperCode{(code & 0x40) ? "RC5X" : "RC5", code >> 8, code & 0x7f};
    else if (protocol == "rc6_0")
        found = FlipperCode{"RC6", code >> 8, code & 0xff};
    else if (protocol == "sony12")
        found = FlipperCode{"SIRC", code >> 16, code & 0x7f};
    else if (protocol == "sony15")
        found = FlipperCode{"SIRC15", code >> 16, code & 0x7f};
    else if (protocol == "sony20")
        found = FlipperCode{"SIRC20", (code >> 16 & 0x1f) | byteOf(code, 1) << 5, code & 0x7f};
    // Only what reads back as the same scancode: a code that does not fit Flipper's fields goes raw.
    if (!found)
        return std::nullopt;
    const auto back = fromFlipper(*found);
    if (const auto *same = std::get_if<Scancode>(&back); !same || *same != scancode)
        return std::nullopt;
    return found;
}

std::string writeFlipper(std::span<const Entry> entries)
{
    std::string out = std::string(signalsFile) + "\nVersion: 1\n";
    const std::vector<std::string> names = uniqueNames(entries, oneWord);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const Entry &entry = entries[index];
        out += "# \nname: " + names[index] + '\n';
        if (const auto *scancode = std::get_if<Scancode>(&entry.content)) {
            if (const std::optional<FlipperCode> code = toFlipper(*scancode)) {
                out += "type: parsed\nprotocol: " + code->protocol + "\naddress: " + fourBytesText(code->address)
                    + "\ncommand: " + fourBytesText(code->command) + '\n';
                continue;
            }
        }
        out += "type: raw\nfrequency: " + std::to_string(carrierOf(entry)) + "\nduty_cycle: 0.330000\ndata:";
        for (const std::uint32_t value : timingsOf(entry).value_or(Durations{}))
            out += ' ' + std::to_string(value);
        out += '\n';
    }
    return out;
}

} // namespace sampler::formats
