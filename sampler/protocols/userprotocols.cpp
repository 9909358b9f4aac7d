// The user's own protocols, read from a file of one description a line.

#include "protocols.h"

#include "description.h"
#include "parsedrows.h"
#include "table.h"
#include "userfolder.h"

#include <cctype>
#include <deque>

namespace sampler {
namespace {

// A user's row and the text that its views point into, kept for the program's life.
struct OwnedRow
{
    std::string name, irp;
    ProtocolRow row;
};

std::deque<OwnedRow> &ownedRows()
{
    static std::deque<OwnedRow> rows;
    return rows;
}

bool isName(std::string_view name)
{
    if (name.empty())
        return false;
    for (const char c : name) {
        if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return true;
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
    OwnedRow &owned = ownedRows().emplace_back();
    owned.name = std::string(line.substr(0, nameEnd));
    if (!isName(owned.name)) {
        ownedRows().pop_back();
        return Failure{EX_DATAERR, "column 1: a name of lowercase letters, digits and _, then the description"};
    }
    const std::size_t start = std::min(line.find_first_not_of(" \t", nameEnd), line.size());
    owned.irp = std::string(line.substr(start));
    owned.row = ProtocolRow{.name = owned.name, .irp = owned.irp};
    Result<void> added;
    const Result<irp::Description> description = irp::parse(owned.irp);
    if (const Failure *failure = std::get_if<Failure>(&description))
        added = Failure{EX_DATAERR, movedColumn(failure->message, start)};
    else if (find(owned.name))
        added = Failure{EX_DATAERR, "column 1: protocol " + owned.name + " is known already"};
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
