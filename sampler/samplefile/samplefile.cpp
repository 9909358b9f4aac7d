/*
 * Reads and writes button files: a head whose first field holds a caption and tooltip, then a
 * keyword body of carrier, duty cycle, and pulse and space lines. lineAt and linesIn walk lines
 * ending in CR, LF or CRLF. headLength finds the head through findFirstField, and keptHead and
 * parseSampleFile both refuse an over-large file or an unclosed quote before using it. formatBody
 * and the head-line makers write what a recording or an import leaves, replacing any character
 * that could end the first field early.
 */
#include "samplefile.h"

#include "firstfield/firstfield.h"
#include "quoted.h"
#include "writeplan.h"

#include <algorithm>
#include <cmath>

namespace sampler {
namespace {

constexpr std::string_view lineEnds = "\r\n";

// Where the line that begins at `from` ends, and where the next one begins.
std::pair<std::size_t, std::size_t> lineAt(std::string_view text, std::size_t from)
{
    const std::size_t end = std::min(text.find_first_of(lineEnds, from), text.size());
    // CRLF counts as one line end and a lone CR or LF as one byte; at the text's end, the next
    // start is clamped to its size.
    const bool crlf = text.compare(end, 2, "\r\n") == 0;
    return {end, std::min(text.size(), end + (crlf ? 2 : 1))};
}

std::size_t linesIn(std::string_view text)
{
    std::size_t lines = 0;
    // A last line without a line end still counts, and a trailing line end adds no empty line.
    for (std::size_t from = 0; from < text.size(); ++lines)
        from = lineAt(text, from).second;
    return lines;
}

Failure noSampleYet(std::string_view fileName)
{
    return Failure{EX_DATAERR,
                   printable(fileName) + " holds no sample yet: record one with shift+click on its pad button "
                                         "(samples unlocked)",
                   true};
}

} // namespace

std::size_t headLength(std::string_view file)
{
    const FirstField field = findFirstField(file, true);
    if (field.status != FirstField::Status::Found)
        return 0;
    // For a quoted field, the search for the line end starts one byte past the field's end,
    // clamped to the file.
    const std::size_t behindField = field.quoted ? std::min(field.end + 1, file.size()) : field.end;
    const std::size_t lineEnd = file.find_first_of(lineEnds, behindField);
    if (lineEnd == std::string_view::npos)
        return file.size();
    // The line end belongs to the head, both bytes of a CRLF: for "Cap,tip", a CRLF, then "pulse
    // 9", the head is the first nine bytes.
    return lineAt(file, lineEnd).second;
}

namespace {

Failure tooLarge(std::string_view fileName)
{
    return Failure{EX_DATAERR, printable(fileName) + " is larger than " + std::to_string(maxSampleFileBytes / 1024 / 1024)
                                   + " MiB, more than any sample needs"};
}

bool quoteNeverClosed(const FirstField &field, std::string_view file)
{
    // An open quote that runs to the file's end makes the field span the whole file.
    return field.status == FirstField::Status::Found && field.quoted && field.end == file.size();
}

} // namespace

Result<std::string> keptHead(std::string_view file, std::string_view fileName)
{
    if (file.size() > maxSampleFileBytes)
        return Failure{EX_DATAERR, tooLarge(fileName).message + "; empty it or remove it, then record again"};
    if (quoteNeverClosed(findFirstField(file, true), file))
        return Failure{EX_DATAERR, printable(fileName) + ": its first line opens a double quote that is never "
                                       "closed, so the whole file would stay its caption; close the quote, "
                                       "then record again"};
    std::string head(file.substr(0, headLength(file)));
    // A head with no line end of its own gets one, so that what follows starts a new line.
    if (!head.empty() && head.back() != '\n' && head.back() != '\r')
        head += '\n';
    return head;
}

Result<Signal> parseSampleFile(std::string_view file, std::string_view fileName)
{
    if (file.size() > maxSampleFileBytes)
        return tooLarge(fileName);
    const FirstField field = findFirstField(file, true);
    if (field.status == FirstField::Status::Missing)
        return noSampleYet(fileName);
    if (quoteNeverClosed(field, file))
        return Failure{EX_DATAERR, printable(fileName) + " holds no sample: its first line opens a double "
                                       "quote that is never closed, so the whole file is its caption"};

    const std::size_t head = headLength(file);
    // A space may last any time: the player waits it out between two writes. A pulse goes in one.
    KeywordBody reader({.timeoutEnds = false, .longestPulse = std::uint32_t(maxMicrosecondsPerWrite)});
    std::size_t number = linesIn(file.substr(0, head));
    for (std::size_t from = head; from < file.size();) {
        const auto [end, next] = lineAt(file, from);
        if (auto failure = reader.readLine(file.substr(from, end - from), ++number))
            return Failure{EX_DATAERR, printable(fileName) + " line " + std::to_string(number) + ": " + failure->message};
        from = next;
    }
    Signal sample = reader.finish();
    // A file with a head but no pulse lines holds no sample either.
    if (sample.durations.empty())
        return noSampleYet(fileName);
    return sample;
}

std::string formatBody(const Recording &recording)
{
    std::string body;
    for (const std::string &note : recording.notes)
        body += "# " + printable(note) + '\n';
    const std::optional<Decoded> &decoded = recording.decoded;
    if (decoded) {
        body += "# decoded: " + decodedText(*decoded, true) + '\n';
    } else {
        body += "# decoded: no known protocol; kept raw\n";
    }
    // The carrier comes from the measurement first, then the decoded protocol, then the default,
    // and each fallback is noted in a comment line.
    std::uint32_t carrier = defaultCarrier;
    if (recording.signal.carrier) {
        carrier = *recording.signal.carrier;
    } else if (decoded) {
        carrier = decoded->carrier;
        body += "# carrier not measured: " + decoded->scancode.protocol + "'s usual carrier assumed\n";
    } else {
        body += "# carrier not measured: " + std::to_string(defaultCarrier) + " Hz assumed\n";
    }
    body += "carrier " + std::to_string(carrier) + '\n';
    // A duty cycle that rounds to none or to all is no duty cycle a device takes: the device keeps its own.
    const long percent = recording.signal.dutyCycle ? std::lround(*recording.signal.dutyCycle * 100) : 0;
    if (percent >= 1 && percent <= 99)
        body += "duty_cycle " + std::to_string(percent) + '\n';

    const Durations &durations = recording.signal.durations;
    // About fifteen bytes per line are reserved up front for the pulse and space lines.
    body.reserve(body.size() + 15 * durations.size());
    for (std::size_t i = 0; i < durations.size(); ++i)
        body += (i % 2 == 0 ? "pulse " : "space ") + std::to_string(durations[i]) + '\n';
    return body;
}

std::string newHeadLine(const Recording &recording, std::string_view when, std::string_view port)
{
    std::string caption, fields;
    if (recording.decoded) {
        const Description description = describe(recording.decoded->scancode);
        caption = description.label;
        fields = description.fields;
    } else {
        const std::string count = std::to_string(recording.signal.durations.size());
        // An undecoded signal of 67 values gets the caption "raw 67".
        caption = "raw " + count;
        fields = count + " pulses and spaces";
    }
    // Padding with spaces or cutting by bytes brings the caption to exactly captionCharacters.
    caption.resize(captionCharacters, ' ');
    std::string line = caption + fields + "; recorded " + std::string(when) + " from " + std::string(port);
    // Nothing from outside may end the first field early or make it a quoted one.
    for (char &c : line) {
        if (c == ',')
            c = ';';
        else if (c == '"')
            c = '\'';
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    }
    return line + '\n';
}

namespace {

// Where the n-th UTF-8 character begins, or the end.
std::size_t afterCharacters(std::string_view text, std::size_t count)
{
    // Counts only bytes that start a character: in "héllo", character 2 begins at byte 3, since é
    // takes two bytes.
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xc0) != 0x80 && seen++ == count)
            break;
    }
    return at;
}

} // namespace

ButtonLabel buttonLabel(std::string_view file)
{
    const FirstField field = findFirstField(file, true);
    if (field.status != FirstField::Status::Found)
        return {};
    const std::string_view text = file.substr(field.begin, field.end - field.begin);
    // The first captionCharacters characters are the caption and the rest is the tooltip.
    const std::size_t captionEnd = afterCharacters(text, captionCharacters);
    std::string_view caption = text.substr(0, captionEnd);
    caption.remove_prefix(std::min(caption.find_first_not_of(' '), caption.size()));
    // When the caption is all spaces, npos plus one wraps to zero and the whole caption is
    // removed.
    caption.remove_suffix(caption.size() - std::min(caption.find_last_not_of(' ') + 1, caption.size()));
    return {std::string(caption), std::string(text.substr(captionEnd))};
}

std::string namedHeadLine(std::string_view name, std::string_view remark)
{
    // Nothing from outside may end the quoted field early or break the line.
    auto safe = [](std::string_view text) {
        std::string made;
        for (const char c : text)
            made += c == '"' ? '\'' : (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
        return made;
    };
    const std::string safeName = safe(name);
    std::string caption = safeName.substr(0, afterCharacters(safeName, captionCharacters));
    const auto characters = std::size_t(std::count_if(caption.begin(), caption.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }));
    // Padding counts characters, not bytes, so a caption with multibyte letters still fills
    // captionCharacters columns; the cut above keeps the count from exceeding it.
    caption.append(captionCharacters - characters, ' ');
    // The whole field is quoted, so the comma between name and remark stays inside it.
    return '"' + caption + safeName + ", " + safe(remark) + "\"\n";
}

std::string importedHeadLine(std::string_view name, std::string_view source)
{
    // The remark names the source the button came from.
    return namedHeadLine(name, "from " + std::string(source));
}

} // namespace sampler
