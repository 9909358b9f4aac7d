#include "formats/mode2.h"

#include "formats/text.h"
#include "keywordbody.h"

namespace sampler::formats {
namespace {

// The signal being read: its body, and the line where it began.
struct Collecting
{
    std::size_t line = 0;
    KeywordBody body{{.timeoutEnds = true, .longestPulse = std::nullopt}};
    bool bad = false; // named already; the rest of the signal is skipped
};

void finish(Collecting &collecting, std::string_view file, Imported &imported)
{
    if (!collecting.bad && !collecting.body.empty())
        imported.add({{}, std::string(file), collecting.line, collecting.body.finish()});
    collecting = {};
}

} // namespace

bool isMode2Line(std::string_view line)
{
    return KeywordBody::isBodyLine(line);
}

Imported readMode2(std::string_view content, std::string_view file)
{
    Imported imported;
    Lines lines(content);
    std::string_view line;
    Collecting collecting;
    while (!imported.full && lines.next(line)) {
        if (line.empty()) {
            finish(collecting, file, imported);
            continue;
        }
        if (line.starts_with('#') || line.starts_with("//") || collecting.bad)
            continue;
        if (collecting.line == 0)
            collecting.line = lines.number();
        if (auto failure = collecting.body.readLine(line, lines.number())) {
            imported.fail(file, lines.number(), std::move(failure->message));
            // A stray line between signals, such as a note of the program that wrote them, spoils none.
            collecting.bad = !collecting.body.empty();
            if (!collecting.bad)
                collecting.line = 0;
            continue;
        }
        // The receiver's word that the signal is over, as LIRC's mode2 and the kernel's readers write it.
        if (collecting.body.ended())
            finish(collecting, file, imported);
    }
    finish(collecting, file, imported);
    return imported;
}

} // namespace sampler::formats
