/*
 * Turns the protocol table's rows into Protocol values, lazily and in row order, and answers
 * lookups by name over them. protocolOf parses a row's IRP and lays out a scancode where the row
 * gives none. By rendering the parameters at their largest, it also finds the first part sent, the
 * period, any fixed header pulse, whether frames read back, and the scancode's width. The parsed
 * rows live in one function-local deque, which protocolAt, find and protocols() fill only as far
 * as each needs. A second deque holds the toggling rows, parsed on their own, and rows added at
 * run time go to the back of both.
 */
#include "parsedrows.h"

#include "expression.h"
#include "readframe.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>

namespace sampler {
namespace {

// A row's scancode from its parameters in their order, the first in the highest bits, each as wide as its
// range; a toggle stays out of it.
struct Layout
{
    // Both are texts still to be parsed: an expression that builds the scancode from the
    // parameters, and assignments that take each parameter back out of a variable named scancode
    // as a bitfield of a given width and shift.
    std::string scancode, fromScancode;
};

Result<Layout> layOut(const irp::Description &description)
{
    std::vector<std::pair<std::string, unsigned>> fields;
    unsigned total = 0;
    for (const irp::ParameterSpec &spec : description.parameters) {
        if (spec.memory)
            continue;
        // A parameter whose largest value is 0 still gets one bit; memory parameters, the toggle
        // among them, get none.
        const unsigned width = std::max(1u, unsigned(std::bit_width(spec.most)));
        fields.emplace_back(spec.name, width);
        total += width;
    }
    if (fields.empty())
        return Failure{EX_DATAERR, "a protocol without parameters"};
    // 63 bits keep every scancode within the signed 64-bit values that the expressions are
    // evaluated in.
    if (total > 63)
        return Failure{EX_DATAERR, "parameters of " + std::to_string(total) + " bits together, more than 63"};
    Layout layout;
    // Shifts count down from the total, so the first parameter lands highest: D and F, each at
    // most 255, give 16 bits, "D<<8|F<<0" and "D=scancode:8:8,F=scancode:8:0".
    for (const auto &[name, width] : fields) {
        total -= width;
        const std::string shift = std::to_string(total);
        layout.scancode += (layout.scancode.empty() ? "" : "|") + name + "<<" + shift;
        layout.fromScancode +=
            (layout.fromScancode.empty() ? "" : ",") + name + "=scancode:" + std::to_string(width) + ":" + shift;
    }
    return layout;
}

// A caption of the name's first letters, upper case, and the last parameter, as a remote's key is told by
// its command.
std::string captionOf(std::string_view name, const irp::Description &description)
{
    std::string label;
    for (const char c : name) {
        // Other characters are dropped and at most five kept, so "nec1" gives "NEC1".
        if (std::isalnum(static_cast<unsigned char>(c)) && label.size() < 5)
            label += char(std::toupper(static_cast<unsigned char>(c)));
    }
    // The last parameter that is not a toggle; filledIn later writes it with at least two hex
    // digits and, in a caption, without "0x".
    for (auto spec = description.parameters.rbegin(); spec != description.parameters.rend(); ++spec) {
        if (!spec->memory)
            return label + " {" + spec->name + ";2}";
    }
    return label;
}

// Whether a frame of the protocol reads back as the parameters that wrote it: not so where a parameter is
// sent only through a check or a definition (NEC1-Yamaha's Y), which the decoder does not work back.
bool readsBack(const Protocol &protocol, const std::vector<double> &frame, const irp::Scope &parameters)
{
    std::vector<std::uint32_t> durations;
    for (const double value : frame) {
        // Leading spaces, the negative values, fall into the silence before the frame; everything
        // after them becomes a magnitude.
        if (value > 0 || !durations.empty())
            durations.push_back(std::uint32_t(std::lround(std::abs(value))));
    }
    const std::optional<irp::FrameReading> reading =
        irp::readFrame(protocol.description, protocol.first, durations, 0, irp::Tolerance());
    if (!reading)
        return false;
    return std::ranges::all_of(protocol.description.parameters, [&](const irp::ParameterSpec &spec) {
        // Toggles are not compared, so a frame whose toggle reads back differently still counts as
        // decoding.
        return spec.memory || reading->values.find(spec.name) == parameters.find(spec.name);
    });
}

Result<Protocol> protocolOf(const ProtocolRow &row)
{
    Result<irp::Description> description = irp::parse(row.irp);
    if (Failure *failure = std::get_if<Failure>(&description))
        return std::move(*failure);
    // The row's own texts are kept only when it names a scancode expression; otherwise both come
    // from layOut, and a fromScancode the row gives alone is dropped.
    Layout layout{std::string(row.scancode), std::string(row.fromScancode)};
    if (row.scancode.empty()) {
        Result<Layout> laidOut = layOut(std::get<irp::Description>(description));
        if (Failure *failure = std::get_if<Failure>(&laidOut))
            return std::move(*failure);
        layout = std::move(std::get<Layout>(laidOut));
    }
    std::optional<irp::Expression> scancode = valueOf(irp::parseExpression(layout.scancode));
    std::optional<std::vector<irp::Assignment>> fromScancode = valueOf(irp::parseAssignments(layout.fromScancode));
    if (!scancode || !fromScancode)
        return Failure{EX_DATAERR, "protocol " + std::string(row.name) + " has a scancode layout that cannot be read"};
    Protocol protocol{&row, std::move(std::get<irp::Description>(description)), std::move(*scancode),
                      std::move(*fromScancode), std::string(row.caption), std::string(row.fields), {},
                      irp::Part::Intro, false};
    if (protocol.caption.empty())
        protocol.caption = captionOf(row.published.empty() ? row.name : row.published, protocol.description);
    // Where several parameters are memory ones, the last one becomes the toggle.
    for (const irp::ParameterSpec &spec : protocol.description.parameters) {
        if (spec.memory)
            protocol.toggle = spec.name;
    }
    const irp::Description &d = protocol.description;
    // A protocol whose intro is empty sends its repeat part as every frame, so it never counts as
    // having a separate repeat part or ending.
    protocol.first = irp::partIsEmpty(d, irp::Part::Intro) ? irp::Part::Repeat : irp::Part::Intro;
    protocol.repeats = protocol.first == irp::Part::Intro && !irp::partIsEmpty(d, irp::Part::Repeat);
    protocol.ends = protocol.first == irp::Part::Intro && !irp::partIsEmpty(d, irp::Part::Ending);
    // The period and the widest scancode, from the parameters at their largest.
    irp::Scope largest;
    for (const irp::ParameterSpec &spec : d.parameters)
        largest.set(spec.name, std::int64_t(spec.most));
    largest.definitions = &d.definitions;
    irp::Scope written = largest;
    // Where rendering fails, period stays 0 and decodes stays false, which addProtocolRow rejects
    // as a protocol that cannot be written.
    if (const std::optional<irp::Rendered> frame = valueOf(irp::render(d, protocol.first, written))) {
        double length = 0;
        for (const double value : frame->durations)
            length += std::abs(value);
        protocol.period = std::uint32_t(std::lround(length));
        protocol.decodes = readsBack(protocol, frame->durations, largest);
        // A header: a first pulse that parameters from their least to their largest leave alike.
        const auto sameFirstPulse = [&](std::uint64_t step) {
            irp::Scope some;
            for (const irp::ParameterSpec &spec : d.parameters)
                some.set(spec.name, std::int64_t(spec.least + (spec.most - spec.least) / 7 * step));
            some.definitions = &d.definitions;
            const std::optional<irp::Rendered> other = valueOf(irp::render(d, protocol.first, some));
            return other && !other->durations.empty() && other->durations[0] == frame->durations[0];
        };
        // A frame that starts with a space has no header, and the seven renderings must all match
        // the largest one's first pulse.
        bool header = !frame->durations.empty() && frame->durations[0] > 0;
        for (std::uint64_t step = 0; step < 7 && header; ++step)
            header = sameFirstPulse(step);
        if (header)
            protocol.firstPulse = frame->durations[0];
    }
    if (const std::optional<std::int64_t> widest = valueOf(irp::evaluate(protocol.scancode, largest)))
        protocol.scancodeDigits = std::max(8u, unsigned(std::bit_width(std::uint64_t(*widest)) + 3) / 4);
    return protocol;
}

} // namespace

namespace {

// The table as far as it is parsed: its rows are parsed in order as they are asked for, since a play
// often needs only the first. A deque, so that a row added leaves the others where they are.
struct Parsed
{
    std::deque<Protocol> protocols = {};
    std::size_t rowsRead = 0;
};

Parsed &parsed()
{
    // One table for the whole program, built empty on first use.
    static Parsed table;
    return table;
}

// Parses the table's next row; false when all are read.
bool readRow()
{
    Parsed &table = parsed();
    const std::span<const ProtocolRow> rows = protocolRows();
    if (table.rowsRead == rows.size())
        return false;
    // A row that fails to parse is passed over but still counted, so positions in protocols() need
    // not match positions in protocolRows().
    if (std::optional<Protocol> protocol = valueOf(protocolOf(rows[table.rowsRead++])))
        table.protocols.push_back(std::move(*protocol));
    return true;
}

} // namespace

std::deque<Protocol> &protocols()
{
    while (readRow()) {
    }
    return parsed().protocols;
}

const Protocol *protocolAt(std::size_t index)
{
    std::deque<Protocol> &table = parsed().protocols;
    // Parses only until the index exists or the rows run out.
    while (table.size() <= index && readRow()) {
    }
    return index < table.size() ? &table[index] : nullptr;
}

const std::deque<Protocol> &protocolsParsed()
{
    return parsed().protocols;
}

namespace {

std::deque<Protocol> &toggling()
{
    // A toggle is a parameter kept from press to press, which only '@' declares.
    static std::deque<Protocol> table = [] {
        std::deque<Protocol> parsed;
        for (const ProtocolRow &row : protocolRows()) {
            if (row.irp.find('@') == std::string_view::npos)
                continue;
            if (std::optional<Protocol> protocol = valueOf(protocolOf(row)); protocol && !protocol->toggle.empty())
                parsed.push_back(std::move(*protocol));
        }
        return parsed;
    }();
    return table;
}

} // namespace

const std::deque<Protocol> &togglingProtocols()
{
    return toggling();
}

const Protocol *find(std::string_view name)
{
    // Steps through protocolAt until it gives nothing, so an unknown name parses every row; names
    // compare exactly here, unlike sameName.
    for (std::size_t i = 0; const Protocol *protocol = protocolAt(i); ++i) {
        if (protocol->row->name == name)
            return protocol;
    }
    return nullptr;
}

std::optional<irp::Scope> parametersOf(const Protocol &protocol, std::uint64_t code, bool toggle)
{
    // A larger code cannot be stored in the signed scope value.
    if (code > std::uint64_t(INT64_MAX))
        return std::nullopt;
    irp::Scope scancode;
    scancode.set("scancode", std::int64_t(code));
    std::optional<irp::Values> given = valueOf(irp::evaluate(protocol.fromScancode, scancode));
    if (!given)
        return std::nullopt;
    if (!protocol.toggle.empty())
        given->emplace_back(protocol.toggle, toggle);
    std::optional<irp::Scope> parameters = valueOf(irp::parameterScope(protocol.description, *given));
    // The round trip rejects codes with bits outside the layout, and values that parameterScope
    // refuses. With "D<<8|F<<0", 0x10408 gives D 4 and F 8, which rebuild 0x408, so nothing is
    // returned.
    if (!parameters || valueOf(irp::evaluate(protocol.scancode, *parameters)) != std::int64_t(code))
        return std::nullopt;
    return parameters;
}

Result<void> addProtocolRow(const ProtocolRow &row)
{
    // find has parsed every table row by the time it fails, so a row added here lands behind all
    // of them.
    if (find(row.name))
        return Failure{EX_DATAERR, "protocol " + std::string(row.name) + " is known already"};
    Result<Protocol> protocol = protocolOf(row);
    if (Failure *failure = std::get_if<Failure>(&protocol))
        return std::move(*failure);
    if (std::get<Protocol>(protocol).period == 0)
        return Failure{EX_DATAERR, "protocol " + std::string(row.name) + " cannot be written"};
    // The toggling table gets a copy, and protocols() then takes the original.
    if (!std::get<Protocol>(protocol).toggle.empty())
        toggling().push_back(std::get<Protocol>(protocol));
    protocols().push_back(std::move(std::get<Protocol>(protocol)));
    return {};
}

bool sameName(std::string_view a, std::string_view b)
{
    const auto letters = [](std::string_view name) {
        std::string kept;
        for (const char c : name) {
            if (std::isalnum(static_cast<unsigned char>(c)))
                kept += char(std::tolower(static_cast<unsigned char>(c)));
        }
        return kept;
    };
    return letters(a) == letters(b);
}

bool isCalled(const Protocol &protocol, std::string_view name)
{
    if (sameName(protocol.row->name, name) || (!protocol.row->published.empty() && sameName(protocol.row->published, name)))
        return true;
    std::string_view aliases = protocol.row->aliases;
    while (!aliases.empty()) {
        const std::size_t blank = std::min(aliases.find(' '), aliases.size());
        if (sameName(aliases.substr(0, blank), name))
            return true;
        // The cap lets the last alias, which has no space behind it, empty the view and end the
        // loop.
        aliases.remove_prefix(std::min(blank + 1, aliases.size()));
    }
    return false;
}

std::string_view publishedName(const Protocol &protocol)
{
    return protocol.row->published.empty() ? protocol.row->name : protocol.row->published;
}

} // namespace sampler
