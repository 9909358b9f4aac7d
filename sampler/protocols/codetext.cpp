// A code as the published protocol list and the code collections write it: a protocol's name and its
// parameters by name ("NEC1 D=4 F=8").

#include "protocols.h"

#include "decimal.h"
#include "expression.h"
#include "parsedrows.h"
#include "quoted.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace sampler {
namespace {

// "D=0..255 F=0..255": what a code of the protocol takes; a parameter with a default in brackets.
std::string parameterList(const Protocol &protocol)
{
    std::string list;
    for (const irp::ParameterSpec &spec : protocol.description.parameters) {
        if (spec.memory)
            continue;
        const std::string range = spec.name + "=" + std::to_string(spec.least) + ".." + std::to_string(spec.most);
        list += (list.empty() ? "" : " ") + (spec.initial ? "[" + range + "]" : range);
    }
    return list;
}

// The scancode of the parameters given, in one protocol; the toggle is the sampler's to flip.
Result<Scancode> scancodeIn(const Protocol &protocol, const irp::Values &given)
{
    const std::string_view name = publishedName(protocol);
    // A value that the protocol fixes (Apple's S=135), as code lists may give it too, must be that value.
    irp::Values parameters, fixed;
    const auto definitionOf = [&](const std::string &parameter) {
        return std::ranges::find_if(protocol.description.definitions,
                                    [&](const irp::Assignment &each) { return each.name == parameter; });
    };
    for (const auto &[parameter, value] : given) {
        const irp::ParameterSpec *spec = protocol.description.parameter(parameter);
        const bool defined = definitionOf(parameter) != protocol.description.definitions.end();
        if ((!spec && !defined) || (spec && spec->memory))
            return Failure{EX_DATAERR, std::string(name) + " has no parameter " + parameter + " (it takes "
                                           + parameterList(protocol) + ")"};
        (spec ? parameters : fixed).emplace_back(parameter, value);
    }
    Result<irp::Scope> scope = irp::parameterScope(protocol.description, parameters);
    if (Failure *failure = std::get_if<Failure>(&scope)) {
        failure->message = std::string(name) + ": " + failure->message + " (it takes " + parameterList(protocol) + ")";
        return std::move(*failure);
    }
    for (const auto &[parameter, value] : fixed) {
        const std::optional<std::int64_t> always =
            valueOf(irp::evaluate(definitionOf(parameter)->value, std::get<irp::Scope>(scope)));
        if (always != value)
            return Failure{EX_DATAERR, std::string(name) + ": " + parameter + " is "
                                           + (always ? std::to_string(*always) : "worked out") + ", not " + std::to_string(value)};
    }
    const std::optional<std::int64_t> code = valueOf(irp::evaluate(protocol.scancode, std::get<irp::Scope>(scope)));
    if (!code || *code < 0)
        return Failure{EX_DATAERR, std::string(name) + ": these parameters make no scancode"};
    const Scancode scancode{std::string(protocol.row->name), std::uint64_t(*code)};
    // A row that covers only some codes of its published protocol (nec: those whose S is 255-D) holds
    // only those that read back as given.
    const std::optional<irp::Scope> back = parametersOf(protocol, scancode.code, false);
    for (const auto &[parameter, value] : parameters) {
        if (!back || back->find(parameter) != value)
            return Failure{EX_DATAERR, std::string(name) + ": " + parameter + "=" + std::to_string(value)
                                           + " is not a code of " + std::string(protocol.row->name)};
    }
    return scancode;
}

// The protocol's name at the start of a code line: its first words that name a protocol, as a published
// name may hold a blank ("Humax 4Phase"); else its first word.
std::size_t nameEnd(std::string_view text)
{
    const std::size_t first = std::min(text.find_first_of(" \t"), text.size());
    for (std::size_t end = first; end < text.size();) {
        end = std::min(text.find_first_of(" \t", text.find_first_not_of(" \t", end)), text.size());
        const std::string_view name = text.substr(0, end);
        if (name.find('=') != std::string_view::npos)
            break;
        if (std::ranges::any_of(protocols(), [&](const Protocol &protocol) { return isCalled(protocol, name); }))
            return end;
    }
    return first;
}

} // namespace

Result<Scancode> parseCodeText(std::string_view text)
{
    const std::size_t blank = nameEnd(text);
    const std::string_view name = text.substr(0, blank);
    irp::Values given;
    for (std::size_t at = blank; at < text.size();) {
        const std::size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
        const std::string_view word = text.substr(start, end - start);
        at = end;
        const std::size_t equals = word.find('=');
        const std::optional<std::uint64_t> value =
            equals == std::string_view::npos ? std::nullopt : unsignedNumber(word.substr(equals + 1));
        if (equals == 0 || !value)
            return Failure{EX_DATAERR, quoted(word) + " is not a parameter such as D=4 or F=0x1c"};
        const std::string parameter(word.substr(0, equals));
        if (std::ranges::any_of(given, [&](const auto &pair) { return pair.first == parameter; }))
            return Failure{EX_DATAERR, parameter + " is given twice"};
        given.emplace_back(parameter, std::int64_t(*value));
    }
    // Several rows may share a published name, each holding some of its codes (NEC1's nec and necx): the
    // first that holds the code.
    std::optional<Failure> first;
    for (const Protocol &protocol : protocols()) {
        if (!isCalled(protocol, name))
            continue;
        Result<Scancode> scancode = scancodeIn(protocol, given);
        if (std::holds_alternative<Scancode>(scancode))
            return scancode;
        if (!first)
            first = std::get<Failure>(std::move(scancode));
    }
    if (first)
        return *first;
    return Failure{EX_DATAERR, "no protocol called " + quoted(name)};
}

std::optional<std::string> codeText(const Scancode &scancode)
{
    const Protocol *protocol = find(scancode.protocol);
    const std::optional<irp::Scope> parameters =
        protocol ? parametersOf(*protocol, scancode.code, false) : std::nullopt;
    if (!parameters)
        return std::nullopt;
    irp::Scope defaults;
    defaults.definitions = parameters->definitions;
    std::vector<std::string> said;
    for (const irp::ParameterSpec &spec : protocol->description.parameters) {
        const std::int64_t value = parameters->find(spec.name).value_or(0);
        // A parameter at its default goes without saying, as the collections leave it out.
        const bool atDefault = spec.initial && valueOf(irp::evaluate(*spec.initial, defaults)) == value;
        defaults.set(spec.name, value);
        if (!spec.memory && !atDefault)
            said.push_back(spec.name + "=" + std::to_string(value));
    }
    // Device, subdevice and function first, as the collections' columns stand.
    const auto rank = [](const std::string &word) {
        const std::size_t at = std::string_view("D=S=F=").find(word.substr(0, 2));
        return word.size() > 1 && word[1] == '=' && at != std::string_view::npos && at % 2 == 0 ? at / 2 : 3;
    };
    std::ranges::stable_sort(said, {}, rank);
    std::string text(publishedName(*protocol));
    for (const std::string &word : said)
        text += " " + word;
    return text;
}

std::string protocolTable()
{
    struct Line
    {
        std::string ours, published, carrier, parameters, aliases;
    };
    std::vector<Line> lines{{"ours", "published", "carrier", "parameters ([...] may be left out)", "also"}};
    for (const Protocol &protocol : protocols()) {
        // Hz to kHz with the tenths that a carrier such as 38.4 kHz has.
        const long tenths = std::lround(protocol.description.carrier / 100);
        const std::string kHz = std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "");
        lines.push_back({std::string(protocol.row->name), std::string(publishedName(protocol)),
                         tenths > 0 ? kHz + " kHz" : "none", parameterList(protocol), std::string(protocol.row->aliases)});
    }
    std::size_t ours = 0, published = 0, carrier = 0, parameters = 0;
    for (const Line &line : lines) {
        ours = std::max(ours, line.ours.size());
        published = std::max(published, line.published.size());
        carrier = std::max(carrier, line.carrier.size());
        parameters = std::max(parameters, line.parameters.size());
    }
    const auto padded = [](const std::string &text, std::size_t width) {
        return text + std::string(width + 2 - text.size(), ' ');
    };
    std::string table;
    for (const Line &line : lines) {
        std::string text = padded(line.ours, ours) + padded(line.published, published) + padded(line.carrier, carrier)
                           + (line.aliases.empty() ? line.parameters : padded(line.parameters, parameters) + line.aliases);
        table += text + "\n";
    }
    return table;
}

} // namespace sampler
