#include "formats/broadlinkjson.h"

#include "formats/broadlink.h"
#include "formats/json.h"
#include "formats/pronto.h"
#include "formats/text.h"

#include <algorithm>
#include <cctype>

namespace sampler::formats {
namespace {

using Content = decltype(Entry::content);

enum class Encoding { broadlink, pronto, raw };

// What a first walk finds out, since the encoding may stand after the codes.
struct Collection
{
    std::string encoding;
    std::size_t encodingLine = 0; // 0: the file names none
    std::string controller;
    bool homeAssistantCodes = false;
    std::size_t commandCodes = 0;
    std::size_t dataCodes = 0;

    std::string_view root() const { return homeAssistantCodes ? "data" : "commands"; }
    std::size_t codes() const { return homeAssistantCodes ? dataCodes : commandCodes; }
};

// A file's own text in a message or a name: on one line, and short where it may be anything.
std::string printable(std::string_view text, std::size_t limit = std::string_view::npos)
{
    std::string shown(text.substr(0, limit));
    for (char &character : shown) {
        if (static_cast<unsigned char>(character) < ' ' || character == 0x7f)
            character = '_';
    }
    return text.size() > limit ? shown + "..." : shown;
}

// "_comment", "$comment": notes that the collections put among the codes.
bool isComment(std::string_view key)
{
    return (key.starts_with('_') || key.starts_with('$')) && key.substr(1).starts_with("comment");
}

bool isCode(std::span<const std::string> path, std::string_view root)
{
    return path.size() >= 2 && path[0] == root && std::none_of(path.begin(), path.end(), [](const std::string &key) {
               return isComment(key);
           });
}

std::string nameOf(std::span<const std::string> path)
{
    std::string name;
    for (std::size_t at = 1; at < path.size(); ++at)
        name += (at > 1 ? " / " : "") + printable(path[at]);
    return name;
}

bool sameWord(std::string_view left, std::string_view right)
{
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), [](char one, char other) {
        return std::tolower(static_cast<unsigned char>(one)) == std::tolower(static_cast<unsigned char>(other));
    });
}

std::optional<Encoding> encodingOf(const Collection &collection)
{
    if (collection.encodingLine == 0 || sameWord(collection.encoding, "Base64"))
        return Encoding::broadlink;
    if (sameWord(collection.encoding, "Pronto"))
        return Encoding::pronto;
    if (sameWord(collection.encoding, "Raw"))
        return Encoding::raw;
    return std::nullopt;
}

Collection survey(std::string_view text, std::optional<JsonError> &error)
{
    Collection collection;
    error = walkJson(text, [&collection](std::span<const std::string> path, const JsonScalar &scalar) {
        if (path.size() == 1 && scalar.kind == JsonScalar::Kind::string) {
            if (path[0] == "commandsEncoding") {
                collection.encoding = scalar.text;
                collection.encodingLine = scalar.line;
            } else if (path[0] == "supportedController") {
                collection.controller = scalar.text;
            } else if (path[0] == "key") {
                collection.homeAssistantCodes = scalar.text.starts_with("broadlink_remote_") && scalar.text.ends_with("_codes");
            }
        }
        collection.commandCodes += isCode(path, "commands");
        collection.dataCodes += isCode(path, "data");
        return true;
    });
    return collection;
}

// ESPHome's "[9000, -4500, 560]" and LOOKin's "9000 -4500 560". Values of one sign in a row are sent
// one after the other, as one longer pulse or space; a space before the first pulse is no part of the signal.
Result<Durations> readSignedMicroseconds(std::string_view code, std::string_view controller)
{
    if (code.starts_with('[') && code.ends_with(']'))
        code = code.substr(1, code.size() - 2);
    std::string spaced(code);
    std::replace_if(spaced.begin(), spaced.end(), [](char character) { return character == ',' || character == '\n' || character == '\r'; }, ' ');
    const std::vector<std::string_view> values = words(spaced);
    if (values.empty())
        return unreadable("no code (no values)");
    std::vector<std::uint64_t> merged;
    for (std::size_t index = 0; index < values.size(); ++index) {
        const std::string_view word = values[index];
        const bool space = word.starts_with('-');
        const std::optional<std::uint32_t> value = decimal(space || word.starts_with('+') ? word.substr(1) : word);
        if (!value && index == 0)
            return unreadable("not signed microseconds as ESPHome and LOOKin take them"
                              + (controller.empty() ? std::string() : " (the file is for " + printable(controller, 32) + ")"));
        if (!value || *value == 0)
            return unreadable("\"" + printable(word, 32) + "\" is not a number of microseconds from 1");
        if (merged.empty() && space)
            continue;
        if (merged.size() % 2 == std::size_t(space))
            merged.push_back(*value);
        else
            merged.back() += *value;
    }
    TimingsBuilder timings;
    for (const std::uint64_t value : merged) {
        if (auto failure = timings.add(value))
            return std::move(*failure);
    }
    return timings.finish();
}

Result<Content> prontoCode(const std::string &code, std::string_view file)
{
    Imported pronto = readPronto(code, file);
    if (!pronto.errors.empty())
        return unreadable(std::move(pronto.errors.front().message));
    if (pronto.entries.size() != 1)
        return unreadable("not a Pronto code");
    return std::move(pronto.entries.front().content);
}

Result<Content> readCode(const JsonScalar &scalar, Encoding encoding, const Collection &collection, std::string_view file)
{
    if (scalar.kind == JsonScalar::Kind::null)
        return unreadable("no code (null)");
    if (scalar.kind != JsonScalar::Kind::string)
        return unreadable("not a code but " + printable(scalar.text, 32));
    const std::size_t first = scalar.text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return unreadable("no code (an empty string)");
    std::string code = scalar.text.substr(first, scalar.text.find_last_not_of(" \t\r\n") - first + 1);
    switch (encoding) {
    case Encoding::broadlink: {
        // Base64 wrapped on lines, or with a blank left in it, as some collections hold it.
        std::erase_if(code, [](char character) { return character == ' ' || character == '\t' || character == '\r' || character == '\n'; });
        auto durations = readBroadlinkCode(code);
        if (auto *failure = std::get_if<Failure>(&durations))
            return std::move(*failure);
        return Content{Signal{std::get<Durations>(std::move(durations)), std::nullopt, std::nullopt}};
    }
    case Encoding::pronto:
        return prontoCode(code, file);
    case Encoding::raw: {
        auto durations = readSignedMicroseconds(code, collection.controller);
        if (auto *failure = std::get_if<Failure>(&durations))
            return std::move(*failure);
        return Content{Signal{std::get<Durations>(std::move(durations)), std::nullopt, std::nullopt}};
    }
    }
    return unreadable("no encoding");
}

} // namespace

bool looksLikeJson(std::string_view text)
{
    // An object's opening brace, then its first member's name or its closing brace.
    const std::size_t brace = text.find_first_not_of(" \t\r\n");
    if (brace == std::string_view::npos || text[brace] != '{')
        return false;
    const std::size_t next = text.find_first_not_of(" \t\r\n", brace + 1);
    return next != std::string_view::npos && (text[next] == '"' || text[next] == '}');
}

Imported readBroadlinkJson(std::string_view text, std::string_view file)
{
    Imported imported;
    std::optional<JsonError> error;
    const Collection collection = survey(text, error);
    if (error) {
        imported.fail(file, error->line, "not JSON as RFC 8259 defines it: " + error->message, std::max<std::size_t>(collection.codes(), 1));
        return imported;
    }
    const std::optional<Encoding> encoding = encodingOf(collection);
    if (!encoding) {
        imported.fail(file, collection.encodingLine, "commandsEncoding \"" + printable(collection.encoding, 32)
                                                         + "\" is none that we read (Base64, Pronto, Raw)", collection.codes());
        return imported;
    }
    if (collection.codes() == 0) {
        imported.fail(file, 1, "no codes under \"" + std::string(collection.root()) + "\"", 0);
        return imported;
    }
    const std::string_view root = collection.root();
    (void)walkJson(text, [&](std::span<const std::string> path, const JsonScalar &scalar) {
        if (!isCode(path, root))
            return true;
        const std::string name = nameOf(path);
        auto content = readCode(scalar, *encoding, collection, file);
        if (auto *failure = std::get_if<Failure>(&content))
            imported.fail(file, scalar.line, "\"" + name + "\": " + failure->message);
        else
            imported.add(Entry{name, std::string(file), scalar.line, std::get<Content>(std::move(content))});
        return !imported.full;
    });
    return imported;
}

} // namespace sampler::formats
