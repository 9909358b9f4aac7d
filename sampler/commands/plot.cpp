#include "plot.h"

#include "portdevice.h"
#include "protocols.h"
#include "quoted.h"
#include "textfile.h"
#include "words.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace sampler {
namespace {

constexpr double pictureWidth = 1200;
constexpr double left = 70, plotWidth = 1100;
constexpr double nameLine = 18;  // a line of the button's name
constexpr double stripHead = 52; // one line of the name, the line of carrier and duty cycle, a gap
constexpr double legendLine = 22;
constexpr double rowHeight = 112;
// Within a row, from its top: the frames' band, the parts' band, the pulses' blocks, the axis.
constexpr double frameTop = 0, frameHeight = 18;
constexpr double partTop = 22, partHeight = 16;
constexpr double pulseTop = 48, baseline = 82;
constexpr double axisTicks = 88, axisLabels = 101;

constexpr const char *pulseColour = "#1f5fbf";
constexpr const char *frameColour = "#d9efd5";
constexpr const char *repeatColour = "#fbefc4";
constexpr const char *glitchColour = "#f4c2c6";
constexpr std::array partColours{"#e6e0f5", "#d3e4f5"};

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Text as printable() shows it, made safe for XML: of the characters that printable() keeps, XML refuses
// only U+FFFE and U+FFFF.
std::string xmlEscaped(std::string_view shown)
{
    std::string escaped;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::string_view rest = std::string_view(shown).substr(i);
        if (rest.starts_with("\xEF\xBF\xBE") || rest.starts_with("\xEF\xBF\xBF")) {
            escaped += rest[2] == '\xBE' ? "\\uFFFE" : "\\uFFFF";
            i += 2;
            continue;
        }
        switch (shown[i]) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += shown[i];
        }
    }
    return escaped;
}

// Text from a file, as a message shows it, made safe for XML.
std::string xmlText(std::string_view text)
{
    return xmlEscaped(printable(text));
}

std::size_t characters(std::string_view text)
{
    // UTF-8 continuation bytes begin no character.
    return std::size_t(std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// The heading's words, each in its face: the caption, the tooltip's words, the file name.
enum class Face { Caption, Tooltip, FileName };
struct Word
{
    std::string shown; // as printable() shows it
    Face face = Face::Tooltip;
};

// About how wide a word is drawn at the heading's 15 px, to break the heading where it would leave the
// picture; and the gap before a word, wider between faces.
double wordWidth(const Word &word)
{
    return double(characters(word.shown)) * (word.face == Face::Tooltip ? 8.4 : 9.3);
}
constexpr double wordGap = 4.5, faceGap = 10;

// The button's whole name, caption and tooltip as its file gives them, then the file name, broken into
// lines that fit across the picture; a word longer than a line stands alone.
std::vector<std::vector<Word>> headingLines(const PlottedButton &button)
{
    std::vector<Word> words;
    if (!button.label.caption.empty())
        words.push_back({printable(button.label.caption), Face::Caption});
    const std::string tooltip = printable(button.label.tooltip);
    for (std::size_t at = tooltip.find_first_not_of(' '); at < tooltip.size();) {
        const std::size_t end = std::min(tooltip.find(' ', at), tooltip.size());
        words.push_back({tooltip.substr(at, end - at), Face::Tooltip});
        at = tooltip.find_first_not_of(' ', end);
    }
    words.push_back({printable(button.fileName), Face::FileName});

    std::vector<std::vector<Word>> lines{{}};
    double used = 0;
    for (Word &word : words) {
        const double gap = lines.back().empty() ? 0 : lines.back().back().face == word.face ? wordGap : faceGap;
        if (!lines.back().empty() && used + gap + wordWidth(word) > pictureWidth - 20) {
            lines.emplace_back();
            used = 0;
        }
        used += (lines.back().empty() ? 0 : gap) + wordWidth(word);
        lines.back().push_back(std::move(word));
    }
    return lines;
}

// A line of the heading as text: a tspan for each run of words of one face.
std::string headingLine(const std::vector<Word> &line, double y)
{
    std::string text = "<text x=\"10\" y=\"" + number(y) + "\" font-size=\"15\">";
    for (std::size_t i = 0; i < line.size();) {
        const bool behindAnother = i > 0;
        const Face face = line[i].face;
        std::string run = line[i].shown;
        for (++i; i < line.size() && line[i].face == face; ++i)
            run += ' ' + line[i].shown;
        text += face == Face::Caption    ? "<tspan font-weight=\"bold\""
                : face == Face::FileName ? "<tspan font-family=\"monospace\" fill=\"#555555\""
                                         : "<tspan";
        if (behindAnother)
            text += " dx=\"" + number(faceGap) + "\"";
        text += ">" + xmlEscaped(run) + "</tspan>";
    }
    return text + "</text>\n";
}

// The kinds of bit field that the legend explains, in its order, by what a field's label says, and what
// it says of each.
enum FieldKind : std::size_t { Parameter, Inverted, Fixed, Check };
constexpr std::array fieldMeanings{
    "a parameter and its value, in decimal as the protocol's published definition writes it",
    "the named parameter's bits, sent inverted",
    "a fixed value: every frame of the protocol sends it, whatever the key",
    "a value worked out from the other fields, by which the receiver checks them",
};

// The kind of a word of a field's label ("D=4", "~D", "32", "check"); nothing for the header and the
// trailer, which say what they are.
std::optional<FieldKind> fieldKind(std::string_view word)
{
    if (word.starts_with('~'))
        return Inverted;
    if (word == "check")
        return Check;
    if (!word.empty() && std::ranges::all_of(word, [](char c) { return c >= '0' && c <= '9'; }))
        return Fixed;
    if (word.find('=') != std::string_view::npos)
        return Parameter;
    return std::nullopt;
}

// A stretch of the signal's time, in microseconds from its first pulse, and what it is.
struct Span
{
    double begin = 0;
    double end = 0;
    std::string label = {};
    const char *colour = frameColour;
};

// What one strip shows of a decoded signal: frames, their parts, what decoding passed over.
struct Marks
{
    std::vector<Span> frames = {};
    std::vector<Span> parts = {};
    std::string decoded = {};
    std::uint32_t carrier = 0; // the decoded protocol's
};

// Each value's start in microseconds, and the signal's end behind them.
std::vector<double> startTimes(const Durations &durations)
{
    std::vector<double> starts{0};
    for (const std::uint32_t value : durations)
        starts.push_back(starts.back() + value);
    return starts;
}

// Where a time of the frame as written lies in the signal as recorded: in the written value at the same
// place among the frame's values, at the same fraction of it.
double recordedTime(double written, const FrameLayout &layout, const DecodedFrame &frame,
                    const std::vector<double> &starts)
{
    const std::vector<double> &sent = layout.sent;
    // A space before the frame's first pulse lies in the silence before it.
    std::size_t leading = 0;
    double leadingLength = 0;
    for (; leading < sent.size() && sent[leading] < 0; ++leading)
        leadingLength -= sent[leading];
    double at = 0;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const double length = std::abs(sent[i]);
        if (written < at + length || i + 1 == sent.size()) {
            if (i < leading)
                return starts[frame.first] - (leadingLength - written);
            const std::size_t value = frame.first + (i - leading);
            if (value >= frame.end || value + 1 >= starts.size())
                return starts[std::min(value, starts.size() - 1)] + (written - at);
            const double recorded = starts[value + 1] - starts[value];
            return starts[value] + (written - at) / length * recorded;
        }
        at += length;
    }
    return starts[frame.first];
}

// A code by its protocol's published name and parameters, as a code line writes it: "NEC1 D=4 F=8".
std::string codeWords(const Scancode &scancode)
{
    return codeText(scancode).value_or(scancode.protocol);
}


std::string frameLabel(const DecodedFrame &frame, const DecodedFrame *before)
{
    if (frame.sent == DecodedFrame::Sent::Repeat)
        return "repeat";
    if (frame.sent == DecodedFrame::Sent::Ending)
        return "ending";
    if (!frame.scancode)
        return frame.protocol;
    const std::string code = codeWords(*frame.scancode);
    const bool again = before && before->scancode == frame.scancode && before->values == frame.values;
    return again ? code + " (repeat)" : code;
}

Marks marksOf(const Signal &signal)
{
    Marks marks;
    const std::optional<Decoded> decoded = decode(signal.durations, signal.carrier);
    if (!decoded || decoded->frames.empty()) {
        marks.decoded = "no known protocol";
        return marks;
    }
    marks.decoded = decodedTextWith(*decoded, codeWords);
    marks.carrier = decoded->carrier;
    const std::vector<double> starts = startTimes(signal.durations);
    const std::vector<DecodedFrame> &frames = decoded->frames;
    if (frames.front().first > 0)
        marks.frames.push_back({0, starts[frames.front().first - 1], "passed over", glitchColour});
    const std::size_t behind = frames.back().end + 1;
    if (behind < signal.durations.size())
        marks.frames.push_back({starts[behind], starts.back(), "glitch", glitchColour});
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const DecodedFrame &frame = frames[f];
        const std::string label = frameLabel(frame, f > 0 ? &frames[f - 1] : nullptr);
        const bool repeat = frame.sent == DecodedFrame::Sent::Repeat || label.ends_with("(repeat)");
        const double begin = starts[frame.first], end = starts[std::min(frame.end, signal.durations.size())];
        marks.frames.push_back({begin, end, label, repeat ? repeatColour : frameColour});
        const std::optional<FrameLayout> layout = frameLayout(frame);
        if (!layout)
            continue;
        // A field that begins or ends with a space (RC-5's first and last) reaches into the silence around
        // the frame, which ends with its last pulse: its band is cut at the frame's.
        for (std::size_t p = 0; p < layout->stretches.size(); ++p) {
            const FrameStretch &stretch = layout->stretches[p];
            const double partBegin = std::clamp(recordedTime(stretch.begin, *layout, frame, starts), begin, end);
            const double partEnd = std::clamp(recordedTime(stretch.end, *layout, frame, starts), begin, end);
            if (partEnd > partBegin)
                marks.parts.push_back({partBegin, partEnd, stretch.label, partColours[p % partColours.size()]});
        }
    }
    return marks;
}

std::string carrierText(const Signal &signal, std::uint32_t protocolCarrier)
{
    std::string text = signal.carrier     ? "carrier: " + number(*signal.carrier / 1000.0) + " kHz"
                       : protocolCarrier ? "carrier: not given (the protocol's is " + number(protocolCarrier / 1000.0) + " kHz)"
                                         : "carrier: not given";
    if (signal.dutyCycle)
        return text + ", duty cycle: " + std::to_string(int(std::lround(*signal.dutyCycle * 100))) + " %";
    return text + ", duty cycle: not given";
}

// Draws the strips row by row: each row is `rowMs` of the signal.
class Picture
{
public:
    explicit Picture(double rowMs) : m_rowMs(rowMs), m_pxPerMs(plotWidth / rowMs) {}

    void strip(const PlottedButton &button)
    {
        const Signal &signal = button.signal;
        const std::vector<double> starts = startTimes(signal.durations);
        const double length = starts.back();
        const std::size_t rows = std::max<std::size_t>(1, std::size_t(std::ceil(length / 1000 / m_rowMs - 1e-9)));
        const Marks marks = marksOf(signal);
        for (const Span &part : marks.parts)
            noteFieldWords(part.label);

        m_body += "<g class=\"strip\">\n";
        for (const std::vector<Word> &line : headingLines(button)) {
            m_body += headingLine(line, m_top + nameLine);
            m_top += nameLine;
        }
        m_top -= nameLine;
        char summary[64];
        std::snprintf(summary, sizeof summary, "%zu pulses and spaces, %.1f ms", signal.durations.size(), length / 1000);
        m_body += "<text x=\"10\" y=\"" + number(m_top + 38) + "\" font-size=\"12\" fill=\"#333333\">"
                  + xmlText(carrierText(signal, marks.carrier)) + "; " + summary + "; " + xmlText(marks.decoded) + "</text>\n";
        m_top += stripHead;
        for (std::size_t row = 0; row < rows; ++row) {
            const double from = double(row) * m_rowMs * 1000, to = from + m_rowMs * 1000;
            axis(from);
            for (const Span &frame : marks.frames)
                band(frame, from, to, frameTop, frameHeight, 11, "frame");
            for (const Span &part : marks.parts)
                band(part, from, to, partTop, partHeight, 10, "part");
            for (std::size_t i = 0; i < signal.durations.size(); i += 2)
                block(starts[i], starts[i + 1], from, to);
            m_top += rowHeight;
        }
        m_body += "</g>\n";
        m_body += "<line x1=\"0\" x2=\"" + number(pictureWidth) + "\" y1=\"" + number(m_top + 4) + "\" y2=\""
                  + number(m_top + 4) + "\" stroke=\"#bbbbbb\"/>\n";
        m_top += 12;
    }

    // Below the strips, each kind of bit field that they show: a few of its labels as the bands show
    // them, and what it is.
    void legend()
    {
        if (std::ranges::all_of(m_fieldWords, &std::vector<std::string>::empty))
            return;
        m_top += 4;
        double column = 0;
        for (const std::vector<std::string> &words : m_fieldWords)
            column = std::max(column, legendSwatches(words, 0, false));
        for (std::size_t kind = 0; kind < fieldMeanings.size(); ++kind) {
            if (m_fieldWords[kind].empty())
                continue;
            m_body += "<g class=\"legend\">";
            legendSwatches(m_fieldWords[kind], 10, true);
            m_body += "<text x=\"" + number(10 + column + 8) + "\" y=\"" + number(m_top + partHeight - 4)
                      + "\" font-size=\"12\" fill=\"#333333\">" + xmlEscaped(fieldMeanings[kind]) + "</text></g>\n";
            m_top += legendLine;
        }
    }

    std::string svg() const
    {
        const std::string height = number(m_top + 8);
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + number(pictureWidth)
               + "\" height=\"" + height + "\" viewBox=\"0 0 " + number(pictureWidth) + " " + height
               + "\" font-family=\"sans-serif\">\n"
               "<title>IR signals, " + number(m_rowMs) + " ms a row</title>\n"
               "<rect x=\"0\" y=\"0\" width=\"" + number(pictureWidth) + "\" height=\"" + height + "\" fill=\"#ffffff\"/>\n"
               + m_body + "</svg>\n";
    }

private:
    double x(double microseconds, double from) const { return left + (microseconds - from) / 1000 * m_pxPerMs; }

    void axis(double from)
    {
        const double y = m_top + baseline;
        m_body += "<line class=\"axis\" x1=\"" + number(left) + "\" x2=\"" + number(left + plotWidth) + "\" y1=\""
                  + number(y) + "\" y2=\"" + number(y) + "\" stroke=\"#000000\"/>\n";
        const double step = tickMilliseconds();
        for (double ms = 0; ms <= m_rowMs + 1e-9; ms += step) {
            const double at = left + ms * m_pxPerMs;
            m_body += "<line x1=\"" + number(at) + "\" x2=\"" + number(at) + "\" y1=\"" + number(y) + "\" y2=\""
                      + number(m_top + axisTicks) + "\" stroke=\"#000000\"/>\n";
            char label[32];
            std::snprintf(label, sizeof label, "%g", from / 1000 + ms);
            m_body += "<text x=\"" + number(at) + "\" y=\"" + number(m_top + axisLabels)
                      + "\" font-size=\"10\" text-anchor=\"middle\">" + label + "</text>\n";
        }
        m_body += "<text x=\"" + number(left - 16) + "\" y=\"" + number(m_top + axisLabels)
                  + "\" font-size=\"10\" text-anchor=\"end\">ms</text>\n";
    }

    // A round step of at most a tenth of the row, or a little more.
    double tickMilliseconds() const
    {
        for (const double step : {0.5, 1.0, 2.0, 5.0, 10.0, 20.0}) {
            if (m_rowMs / step <= 12)
                return step;
        }
        return 50;
    }

    void block(double begin, double end, double from, double to)
    {
        if (end <= from || begin >= to)
            return;
        const double x0 = x(std::max(begin, from), from), x1 = x(std::min(end, to), from);
        m_body += "<rect class=\"pulse\" x=\"" + number(x0) + "\" y=\"" + number(m_top + pulseTop) + "\" width=\""
                  + number(std::max(x1 - x0, 0.5)) + "\" height=\"" + number(baseline - pulseTop) + "\" fill=\""
                  + pulseColour + "\"/>\n";
    }

    // A span's part within the row, labelled where its label fits, else with its label as a tooltip.
    void band(const Span &span, double from, double to, double top, double height, double fontSize, const char *kind)
    {
        if (span.end <= from || span.begin >= to)
            return;
        const double x0 = x(std::max(span.begin, from), from), x1 = x(std::min(span.end, to), from);
        // A glitch is often a flash of a few microseconds: marked at least as wide as the eye finds.
        const double width = std::max(x1 - x0, span.colour == glitchColour ? 4 : 0.5);
        const std::string label = xmlText(span.label);
        const bool fits = double(span.label.size()) * fontSize * 0.6 + 4 <= width;
        m_body += "<rect class=\"" + std::string(kind) + "\" x=\"" + number(x0) + "\" y=\"" + number(m_top + top)
                  + "\" width=\"" + number(width) + "\" height=\"" + number(height) + "\" fill=\"" + span.colour
                  + "\" stroke=\"#777777\" stroke-width=\"0.5\">";
        m_body += fits ? "</rect>\n" : "<title>" + label + "</title></rect>\n";
        if (fits)
            m_body += "<text x=\"" + number((x0 + x1) / 2) + "\" y=\"" + number(m_top + top + height - 4.5)
                      + "\" font-size=\"" + number(fontSize) + "\" text-anchor=\"middle\">" + label + "</text>\n";
    }

    void noteFieldWords(std::string_view label)
    {
        for (std::size_t at = 0; at < label.size();) {
            const std::size_t end = std::min(label.find(' ', at), label.size());
            const std::string word(label.substr(at, end - at));
            at = end + 1;
            const std::optional<FieldKind> kind = fieldKind(word);
            if (kind && std::ranges::find(m_fieldWords[*kind], word) == m_fieldWords[*kind].end())
                m_fieldWords[*kind].push_back(word);
        }
    }

    // The first few words of a kind as bands like the strips' from `x` on, drawn or only measured; how wide.
    double legendSwatches(const std::vector<std::string> &words, double x, bool draw)
    {
        double used = 0;
        for (std::size_t i = 0; i < std::min<std::size_t>(words.size(), 3); ++i) {
            const double width = double(characters(words[i])) * 6 + 10;
            if (draw) {
                const double at = x + used;
                m_body += "<rect x=\"" + number(at) + "\" y=\"" + number(m_top) + "\" width=\"" + number(width)
                          + "\" height=\"" + number(partHeight) + "\" fill=\"" + partColours[i % partColours.size()]
                          + "\" stroke=\"#777777\" stroke-width=\"0.5\"/><text x=\"" + number(at + width / 2)
                          + "\" y=\"" + number(m_top + partHeight - 4.5)
                          + "\" font-size=\"10\" text-anchor=\"middle\">" + xmlText(words[i]) + "</text>";
            }
            used += width + 4;
        }
        return used;
    }

    double m_rowMs;
    double m_pxPerMs;
    double m_top = 8;
    std::string m_body;
    std::array<std::vector<std::string>, fieldMeanings.size()> m_fieldWords;
};

} // namespace

double rowMilliseconds(double longestMicroseconds)
{
    for (const double ms : {5.0, 10.0, 20.0, 25.0, 30.0, 40.0, 50.0, 60.0, 80.0, 100.0}) {
        if (longestMicroseconds <= ms * 1000)
            return ms;
    }
    return 120;
}

std::string plotSvg(std::span<const PlottedButton> buttons)
{
    double longest = 0;
    for (const PlottedButton &button : buttons)
        longest = std::max(longest, startTimes(button.signal.durations).back());
    Picture picture(rowMilliseconds(longest));
    for (const PlottedButton &button : buttons)
        picture.strip(button);
    picture.legend();
    return picture.svg();
}

Result<PlotCommand> parsePlot(Words words)
{
    if (words.size() < 2)
        return usageError("after \"plot\": missing the button files");
    return PlotCommand{{words.begin() + 1, words.end()}};
}

Result<void> runPlot(const PlotCommand &command, const StopFlag &)
{
    std::vector<PlottedButton> buttons;
    std::vector<std::string> notices;
    for (const std::string &file : command.files) {
        auto content = readWholeFile(file, maxSampleFileBytes);
        auto sample = std::holds_alternative<std::string>(content)
                          ? parseSampleFile(std::get<std::string>(content), file)
                          : Result<Signal>(std::get<Failure>(std::move(content)));
        if (auto *failure = std::get_if<Failure>(&sample)) {
            notices.push_back(failure->message + "; left out");
            continue;
        }
        buttons.push_back({buttonLabel(std::get<std::string>(content)), file, std::get<Signal>(std::move(sample))});
    }
    if (!buttons.empty())
        std::fputs(plotSvg(buttons).c_str(), stdout);
    std::fflush(stdout);
    printNotices(notices);
    if (notices.empty())
        return std::nullopt;
    return Failure{EX_DATAERR, std::to_string(notices.size()) + (notices.size() == 1 ? " file was" : " files were")
                                   + " not plotted; the lines above say which and why"};
}

} // namespace sampler
