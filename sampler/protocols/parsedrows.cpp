#include "parsedrows.h"

#include "expression.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace sampler {
namespace {

std::optional<Protocol> protocolOf(const ProtocolRow &row)
{
    std::optional<irp::Description> description = valueOf(irp::parse(row.irp));
    std::optional<irp::Expression> scancode = valueOf(irp::parseExpression(row.scancode));
    std::optional<std::vector<irp::Assignment>> fromScancode = valueOf(irp::parseAssignments(row.fromScancode));
    if (!description || !scancode || !fromScancode)
        return std::nullopt;
    Protocol protocol{&row, std::move(*description), std::move(*scancode), std::move(*fromScancode), {},
                      irp::Part::Intro, false};
    for (const irp::ParameterSpec &spec : protocol.description.parameters) {
        if (spec.memory)
            protocol.toggle = spec.name;
    }
    const irp::Description &d = protocol.description;
    protocol.first = irp::partIsEmpty(d, irp::Part::Intro) ? irp::Part::Repeat : irp::Part::Intro;
    protocol.repeats = protocol.first == irp::Part::Intro && !irp::partIsEmpty(d, irp::Part::Repeat);
    // The period and the widest scancode, from the parameters at their largest.
    irp::Scope largest;
    for (const irp::ParameterSpec &spec : d.parameters)
        largest.set(spec.name, std::int64_t(spec.most));
    largest.definitions = &d.definitions;
    if (const std::optional<irp::Rendered> frame = valueOf(irp::render(d, protocol.first, largest))) {
        double length = 0;
        for (const double value : frame->durations)
            length += std::abs(value);
        protocol.period = std::uint32_t(std::lround(length));
    }
    if (const std::optional<std::int64_t> widest = valueOf(irp::evaluate(protocol.scancode, largest)))
        protocol.scancodeDigits = std::max(8u, unsigned(std::bit_width(std::uint64_t(*widest)) + 3) / 4);
    return protocol;
}

} // namespace

// A deque, so that a row added leaves the others where they are.
std::deque<Protocol> &protocols()
{
    static std::deque<Protocol> table = [] {
        std::deque<Protocol> parsed;
        for (const ProtocolRow &row : protocolRows()) {
            if (std::optional<Protocol> protocol = protocolOf(row))
                parsed.push_back(std::move(*protocol));
        }
        return parsed;
    }();
    return table;
}

const Protocol *find(std::string_view name)
{
    const std::deque<Protocol> &table = protocols();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [name](const Protocol &protocol) { return protocol.row->name == name; });
    return found == table.end() ? nullptr : &*found;
}

std::optional<irp::Scope> parametersOf(const Protocol &protocol, std::uint64_t code, bool toggle)
{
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
    if (!parameters || valueOf(irp::evaluate(protocol.scancode, *parameters)) != std::int64_t(code))
        return std::nullopt;
    return parameters;
}

Result<void> addProtocolRow(const ProtocolRow &row)
{
    if (find(row.name))
        return Failure{EX_DATAERR, "protocol " + std::string(row.name) + " is known already"};
    std::optional<Protocol> protocol = protocolOf(row);
    if (!protocol || protocol->period == 0)
        return Failure{EX_DATAERR, "protocol " + std::string(row.name) + " cannot be written"};
    protocols().push_back(std::move(*protocol));
    return {};
}

} // namespace sampler
