#include "formats/text.h"

#include "formats/formats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace sampler::formats {

Lines::Lines(std::string_view text)
    : m_rest(text.starts_with("\xef\xbb\xbf") ? text.substr(3) : text)
{
}

bool Lines::next(std::string_view &line)
{
    if (m_rest.empty())
        return false;
    const std::size_t end = m_rest.find_first_of("\r\n");
    line = trimmed(m_rest.substr(0, end));
    ++m_number;
    if (end == std::string_view::npos) {
        m_rest = {};
    } else {
        const bool crlf = m_rest[end] == '\r' && end + 1 < m_rest.size() && m_rest[end + 1] == '\n';
        m_rest.remove_prefix(end + (crlf ? 2 : 1));
    }
    return true;
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> found;
    for (std::size_t at = text.find_first_not_of(" \t"); at != std::string_view::npos;) {
        const std::size_t end = text.find_first_of(" \t", at);
        found.push_back(text.substr(at, end - at));
        at = end == std::string_view::npos ? end : text.find_first_not_of(" \t", end);
    }
    return found;
}

std::vector<std::string_view> fields(std::string_view text, char separator)
{
    std::vector<std::string_view> found;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(separator, at);
        found.push_back(trimmed(text.substr(at, end - at)));
        if (end == std::string_view::npos)
            return found;
        at = end + 1;
    }
}

namespace {

template <typename Number>
std::optional<Number> number(std::string_view text, int base, Number max)
{
    Number value = 0;
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::uint32_t> decimal(std::string_view text, std::uint32_t max)
{
    return number<std::uint32_t>(text, 10, max);
}

std::optional<std::uint32_t> hexadecimal(std::string_view text, std::uint32_t max)
{
    return number<std::uint32_t>(text, 16, max);
}

std::optional<std::uint64_t> lircNumber(std::string_view text)
{
    if (text.starts_with("0x") || text.starts_with("0X"))
        return number<std::uint64_t>(text.substr(2), 16, UINT64_MAX);
    return number<std::uint64_t>(text, 10, UINT64_MAX);
}

std::optional<Named> namePrefix(std::string_view line)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    const std::string_view name = line.substr(0, colon);
    if (name.find_first_of(" \t") != std::string_view::npos && name.front() != '"')
        return std::nullopt;
    return Named{name, trimmed(line.substr(colon + 1))};
}

Result<void> TimingsBuilder::add(std::uint64_t microseconds)
{
    if (microseconds == 0 || microseconds > maxDuration)
        return unreadable("a duration of " + std::to_string(microseconds) + " us is outside 1 to " + std::to_string(maxDuration));
    if (m_values.size() >= maxSignalValues)
        return unreadable("more than " + std::to_string(maxSignalValues) + " values");
    m_values.push_back(std::uint32_t(microseconds));
    return std::nullopt;
}

Result<Durations> TimingsBuilder::finish()
{
    if (m_values.size() % 2 == 0 && !m_values.empty())
        m_values.pop_back();
    if (m_values.empty())
        return unreadable("no pulse");
    return std::move(m_values);
}

std::uint64_t roundedMicroseconds(double count, double unit)
{
    return std::uint64_t(std::llround(count * unit));
}

std::vector<std::string> uniqueNames(std::span<const Entry> entries, std::string (*clean)(std::string_view))
{
    std::vector<std::string> names;
    std::unordered_set<std::string> taken;
    // Where to go on counting for a name, so that thousands of alike names cost no more than others.
    std::unordered_map<std::string, std::size_t> nextSuffix;
    for (const Entry &entry : entries) {
        std::string name = clean(entry.name);
        if (name.empty())
            name = "signal";
        std::string unique = name;
        std::size_t &suffix = nextSuffix.try_emplace(name, 2).first->second;
        while (taken.contains(unique))
            unique = name + '_' + std::to_string(suffix++);
        taken.insert(unique);
        names.push_back(std::move(unique));
    }
    return names;
}

std::string oneWord(std::string_view name)
{
    std::string word(trimmed(name));
    for (char &character : word) {
        if (static_cast<unsigned char>(character) <= ' ' || character == 0x7f)
            character = '_';
    }
    if (word.starts_with('#'))
        word.front() = '_';
    // A byte-order mark, which a reader skips at the start of a file.
    if (word.starts_with("\xef\xbb\xbf"))
        word.replace(0, 3, "_");
    return word;
}

std::string hexDigits(std::uint32_t number, int count)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int shift = 4 * (count - 1); shift >= 0; shift -= 4)
        text += digits[(number >> shift) & 15];
    return text;
}

std::string codeLineName(std::string_view name)
{
    std::string word = oneWord(name);
    std::replace(word.begin(), word.end(), ':', '_');
    // A name that reads as a code of irdb's, whatever its first field: its commas go.
    if (lineFormat(word) == Format::irdb)
        std::replace(word.begin(), word.end(), ',', '_');
    if (word.starts_with("sendir") || lineFormat(word))
        word = '_' + word;
    return word;
}

} // namespace sampler::formats
