#include "formats/irdb.h"

#include "formats/text.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace sampler::formats {
namespace {

std::string lowered(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool isHeader(std::string_view line)
{
    std::string lower = lowered(line);
    std::replace(lower.begin(), lower.end(), '\t', ',');
    return lower == "functionname,protocol,device,subdevice,function" || lower == "function,protocol,device,subdevice,function";
}

// The fields of a CSV line: a field in double quotes may hold commas, and "" stands for one quote.
std::vector<std::string> csvFields(std::string_view line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (quoted && c == '"' && at + 1 < line.size() && line[at + 1] == '"') {
            fields.back() += '"';
            ++at;
        } else if (c == '"' && (quoted || fields.back().empty())) {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// irdb's spellings that hold a parameter of their own: Tivo's unit, and NEC1-Yamaha's Y as NEC1-y1 to y3.
std::string codeProtocol(std::string_view spelling)
{
    const std::string lower = lowered(spelling);
    if (lower.size() == 7 && lower.starts_with("nec1-y"))
        return "NEC1-Yamaha Y=" + std::string(1, lower[6]);
    // "Tivo unit=2": a word NAME=VALUE behind the name gives the parameter of NAME's first letter.
    const std::size_t blank = spelling.find(' ');
    if (blank == std::string_view::npos)
        return std::string(spelling);
    std::string code(spelling.substr(0, blank));
    for (const std::string_view word : words(spelling.substr(blank))) {
        const std::size_t equals = word.find('=');
        if (equals == 0 || equals == std::string_view::npos)
            return std::string(spelling);
        code += ' ' + std::string(1, char(std::toupper(static_cast<unsigned char>(word[0])))) + std::string(word.substr(equals));
    }
    return code;
}

// A code line's words for a row's protocol and its parameters; -1 leaves a parameter out.
Result<std::string> codeWords(const std::vector<std::string> &fields)
{
    if (fields.size() < 5)
        return unreadable(std::to_string(fields.size()) + " fields: expected functionname,protocol,device,subdevice,function");
    const std::size_t last = fields.size() - 1;
    const std::string_view protocol = trimmed(fields[last - 3]);
    std::string code = codeProtocol(protocol);
    // irdb's three numbers are the reference decoder's device, subdevice and function: the frame's fields in
    // the order sent. Sejin sends F before S, so there the decoder's subdevice is F and its function S.
    const bool functionSecond = lowered(protocol).starts_with("sejin-1-");
    const std::array<char, 3> parameters{'D', functionSecond ? 'F' : 'S', functionSecond ? 'S' : 'F'};
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::string_view value = trimmed(fields[last - 2 + i]);
        if (value == "-1")
            continue;
        if (!decimal(value))
            return unreadable(std::string(1, parameters[i]) + " \"" + std::string(value.substr(0, 20)) + "\" is not a number");
        code += ' ' + std::string(1, parameters[i]) + '=' + std::string(value);
    }
    return code;
}

// The function's name: everything before the protocol, as a name may hold commas.
std::string nameOf(const std::vector<std::string> &fields)
{
    std::string name = fields.front();
    for (std::size_t i = 1; i + 4 < fields.size(); ++i)
        name += ',' + fields[i];
    return std::string(trimmed(name));
}

Result<Scancode> scancodeOf(const std::vector<std::string> &fields)
{
    Result<std::string> code = codeWords(fields);
    if (Failure *failure = std::get_if<Failure>(&code))
        return std::move(*failure);
    return parseCodeText(std::get<std::string>(code));
}

} // namespace

bool isIrdbLine(std::string_view line)
{
    if (isHeader(line))
        return true;
    const std::vector<std::string> fields = csvFields(line);
    return fields.size() >= 5 && std::holds_alternative<Scancode>(scancodeOf(fields));
}

Imported readIrdb(std::string_view text, std::string_view file)
{
    Imported imported;
    Lines lines(text);
    std::string_view line;
    while (lines.next(line) && !imported.full) {
        if (line.empty() || isHeader(line))
            continue;
        const std::vector<std::string> fields = csvFields(line);
        Result<Scancode> scancode = scancodeOf(fields);
        if (const Failure *failure = std::get_if<Failure>(&scancode)) {
            imported.fail(file, lines.number(), failure->message);
            continue;
        }
        imported.add(Entry{nameOf(fields), std::string(file), lines.number(), std::get<Scancode>(scancode)});
    }
    return imported;
}

} // namespace sampler::formats
