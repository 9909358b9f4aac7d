// Other tools' names and fields for the protocols, as the table of forms gives them.

#include "parsedrows.h"

#include "expression.h"

#include <algorithm>

namespace sampler {
namespace {

// A form of another tool's format, its expressions parsed.
struct ParsedForm
{
    // The table row these expressions were parsed from; its format, name and protocol are what
    // lookups match on.
    const ForeignForm *form;
    // An expression over the foreign fields; a nonzero value means the form holds the code.
    irp::Expression fits;
    std::vector<irp::Assignment> toParameters;
    std::vector<irp::Assignment> fromParameters;
};

const std::vector<ParsedForm> &parsedForms()
{
    // Parsed once, on the first call; a form whose expressions fail to parse is left out, so no
    // lookup ever sees it.
    static const std::vector<ParsedForm> parsed = [] {
        std::vector<ParsedForm> forms;
        for (const ForeignForm &form : foreignForms()) {
            std::optional<irp::Expression> fits = valueOf(irp::parseExpression(form.fits));
            std::optional<std::vector<irp::Assignment>> to = valueOf(irp::parseAssignments(form.toParameters));
            std::optional<std::vector<irp::Assignment>> from = valueOf(irp::parseAssignments(form.fromParameters));
            if (fits && to && from)
                forms.push_back({&form, std::move(*fits), std::move(*to), std::move(*from)});
        }
        return forms;
    }();
    return parsed;
}

// The scancode that the form makes of the code's fields, where it holds them.
std::optional<Scancode> scancodeOfForm(const ParsedForm &form, const ForeignCode &code)
{
    const Protocol *protocol = find(form.form->protocol);
    if (!protocol)
        return std::nullopt;
    irp::Scope fields;
    for (const auto &[name, value] : code.fields) {
        // A field above INT64_MAX cannot be held in the signed scope, so the form is taken not to
        // hold the code.
        if (value > std::uint64_t(INT64_MAX))
            return std::nullopt;
        fields.set(name, std::int64_t(value));
    }
    // A fits expression that fails to evaluate counts as 0, the same as one that rejects the
    // fields.
    if (valueOf(irp::evaluate(form.fits, fields)).value_or(0) == 0)
        return std::nullopt;
    // Fields become the protocol's parameters, the parameters a checked scope, and the scope a
    // scancode; a failure at any step gives nothing.
    const std::optional<irp::Values> given = valueOf(irp::evaluate(form.toParameters, fields));
    const std::optional<irp::Scope> parameters =
        given ? valueOf(irp::parameterScope(protocol->description, *given)) : std::nullopt;
    const std::optional<std::int64_t> scancode =
        parameters ? valueOf(irp::evaluate(protocol->scancode, *parameters)) : std::nullopt;
    if (!scancode)
        return std::nullopt;
    return Scancode{std::string(protocol->row->name), std::uint64_t(*scancode)};
}

} // namespace

// True when some form that parsed has this format and name, whether or not any code fits it.
bool foreignNameKnown(std::string_view format, std::string_view name)
{
    return std::any_of(parsedForms().begin(), parsedForms().end(), [&](const ParsedForm &form) {
        return form.form->format == format && form.form->name == name;
    });
}

std::optional<Scancode> fromForeign(std::string_view format, const ForeignCode &code)
{
    // Several forms may share a format and a name; the first one whose fits accepts the fields
    // decides.
    for (const ParsedForm &form : parsedForms()) {
        if (form.form->format != format || form.form->name != code.name)
            continue;
        if (std::optional<Scancode> scancode = scancodeOfForm(form, code))
            return scancode;
    }
    return std::nullopt;
}

std::optional<ForeignCode> toForeign(std::string_view format, const Scancode &scancode)
{
    const Protocol *protocol = find(scancode.protocol);
    // The scancode's parameters, or nothing when the protocol is unknown or the code does not read
    // as one of its codes.
    const std::optional<irp::Scope> parameters =
        protocol ? parametersOf(*protocol, scancode.code, false) : std::nullopt;
    if (!parameters)
        return std::nullopt;
    for (const ParsedForm &form : parsedForms()) {
        if (form.form->format != format || form.form->protocol != scancode.protocol)
            continue;
        // The first form of the format for this protocol whose fields evaluate, and read back
        // alike, is the one returned.
        const std::optional<irp::Values> fields = valueOf(irp::evaluate(form.fromParameters, *parameters));
        if (!fields)
            continue;
        ForeignCode code{std::string(form.form->name), {}};
        for (const auto &[name, value] : *fields) {
            // A negative field is dropped, which leaves fewer fields than the form has, so the
            // size check below passes over that form.
            if (value >= 0)
                code.fields.emplace_back(name, std::uint64_t(value));
        }
        // Only what reads back as the same scancode.
        if (code.fields.size() == form.fromParameters.size() && fromForeign(format, code) == scancode)
            return code;
    }
    return std::nullopt;
}

} // namespace sampler
