// The user's own protocols, read from a file of one description a line.

#include "protocols.h"

#include "description.h"
#include "parsedrows.h"
#include "table.h"
#include "userfolder.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <optional>

namespace sampler {
namespace {

// A user's row and the text that its views point into, kept for the program's life.
struct OwnedRow
{
    std::string name, published, irp;
    ProtocolRow row;
};

std::deque<OwnedRow> &ownedRows()
{
    static std::deque<OwnedRow> rows;
    return rows;
}

// A name as the published protocol list writes them: letters of either case, digits and the marks that
// its names hold ("NEC1-f16", "G.I.Cable", "RCA-38(Old)", "Sharp{1}").
bool isName(std::string_view name)
{
    constexpr std::string_view marks = "-_.(){}+";
    return std::ranges::any_of(name, [](char c) { return std::isalnum(static_cast<unsigned char>(c)); })
           && std::ranges::all_of(name, [&](char c) {
                  return std::isalnum(static_cast<unsigned char>(c)) || marks.find(c) != std::string_view::npos;
              });
}

// Ours, as scancode lines spell a protocol: lower case, each run of marks an underscore ("zorb_2").
std::string ourName(std::string_view published)
{
    std::string name;
    for (const char c : published) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += char(std::tolower(static_cast<unsigned char>(c)));
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (name.ends_with('_'))
        name.pop_back();
    return name;
}

// The protocol already known by the name, case and marks aside, and what to call it in a message.
std::optional<std::string> clashOf(std::string_view name)
{
    const std::span<const ProtocolRow> table = protocolRows();
    for (std::size_t i = 0; const Protocol *protocol = protocolAt(i); ++i) {
        if (!isCalled(*protocol, name))
            continue;
        const ProtocolRow *row = protocol->row;
        if (row < table.data() || row >= table.data() + table.size())
            return "protocol " + std::string(name) + " is known already";
        return "protocol " + std::string(name) + " is known already, as the built-in " + std::string(row->name)
               + (row->published.empty() ? "" : " (" + std::string(row->published) + ")");
    }
    return std::nullopt;
}

// The column within the description, in a parser's "column N: why", moved to where the description
// stands on its line.
std::string movedColumn(const std::string &message, std::size_t offset)
{
    constexpr std::string_view prefix = "column ";
    if (!message.starts_with(prefix))
        return message;
    const std::size_t end = message.find(':');
    const std::size_t column = std::stoul(message.substr(prefix.size(), end - prefix.size()));
    return std::string(prefix) + std::to_string(column + offset) + message.substr(end);
}

Result<void> addLine(std::string_view line)
{
    const std::size_t nameEnd = std::min(line.find_first_of(" \t"), line.size());
    const std::string_view written = line.substr(0, nameEnd);
    if (!isName(written))
        return Failure{EX_DATAERR, "column 1: a name of letters, digits and -_.(){}+, then the description"};
    OwnedRow &owned = ownedRows().emplace_back();
    owned.name = ourName(written);
    owned.published = owned.name == written ? std::string() : std::string(written);
    const std::size_t start = std::min(line.find_first_not_of(" \t", nameEnd), line.size());
    owned.irp = std::string(line.substr(start));
    owned.row = ProtocolRow{.name = owned.name, .published = owned.published, .irp = owned.irp};
    Result<void> added;
    const Result<irp::Description> description = irp::parse(owned.irp);
    std::optional<std::string> clash;
    if (const Failure *failure = std::get_if<Failure>(&description))
        added = Failure{EX_DATAERR, movedColumn(failure->message, start)};
    else if ((clash = clashOf(written)) || (clash = clashOf(owned.name)))
        added = Failure{EX_DATAERR, "column 1: " + *clash};
    else if ((added = addProtocolRow(owned.row)))
        added->message = "column " + std::to_string(start + 1) + ": " + added->message;
    if (added)
        ownedRows().pop_back();
    return added;
}

} // namespace

std::string userProtocolsPath()
{
    return userFolder("XDG_CONFIG_HOME", ".config") + "/quorvane/protocols";
}

std::vector<Failure> addUserProtocols(std::string_view text, std::string_view fileName)
{
    std::vector<Failure> refused;
    std::size_t start = 0;
    for (unsigned number = 1; start < text.size(); ++number) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#')
            continue;
        if (Result<void> failure = addLine(line.substr(first))) {
            // Columns count from the line's start, blanks before the name included.
            if (first > 0)
                failure->message = movedColumn(failure->message, first);
            failure->message = std::string(fileName) + " line " + std::to_string(number) + ", " + failure->message;
            refused.push_back(std::move(*failure));
        }
    }
    return refused;
}

} // namespace sampler
