#include "core/launcher.h"
#include "core/settings.h"
#include "ownfolder.h"
#include "window/form1.h"

#include <QApplication>
#include <QDir>
#include <QSettings>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

#include <sysexits.h>

namespace {

const char usage[] =
    "usage: quorvane [--own-folder]\n"
    "A pad of 50 buttons, each one an infrared signal kept in a button file butt1.but ... butt50.but in the\n"
    "current folder. A click plays a button; with \"Samples locked\" cleared, shift+click records it and a\n"
    "right click edits it.\n"
    "  --own-folder  work in ~/.local/share/quorvane/buttons, as the desktop's menu starts it\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "The sampler's help: quorvane-sampler ?    The manual: man quorvane\n";

// Qt's own words, which QApplication takes out of the arguments: those followed by a value, and those
// that stand alone or carry their value after "=".
const char *const qtWordsWithValue[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                                        "-qwindowgeometry", "-geometry", "-qwindowicon", "-icon",
                                        "-qwindowtitle", "-title", "-session", "-style", "-stylesheet",
                                        "-display", "-name", "-visual"};
const char *const qtWordsAlone[] = {"-reverse", "-testability", "-widgetcount", "-dograb", "-nograb"};
const char *const qtWordsWithEquals[] = {"-style=", "-stylesheet=", "-qmljsdebugger="};

template <std::size_t size>
bool isOneOf(const char *word, const char *const (&words)[size])
{
    return std::any_of(std::begin(words), std::end(words), [word](const char *known) { return std::strcmp(word, known) == 0; });
}

template <std::size_t size>
bool startsWithOneOf(const char *word, const char *const (&prefixes)[size])
{
    return std::any_of(std::begin(prefixes), std::end(prefixes),
                       [word](const char *prefix) { return std::strncmp(word, prefix, std::strlen(prefix)) == 0; });
}

struct Words
{
    bool ownFolder = false;
    std::optional<int> exitStatus; // set where the words are answered without a window
};

// Every word is read before Qt starts, which without a display would end the program before it could
// say anything: help, the version and a word not understood are answered alike with a display and without.
Words readWords(int argc, char *argv[])
{
    Words words;
    for (int i = 1; i < argc; ++i) {
        const char *word = argv[i];
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
            std::fputs(usage, stdout);
            return {false, 0};
        }
        if (std::strcmp(word, "--version") == 0) {
            std::puts("quorvane " QUORVANE_VERSION);
            return {false, 0};
        }
        if (std::strcmp(word, "--own-folder") == 0) {
            words.ownFolder = true;
        } else if (isOneOf(word, qtWordsWithValue) && i + 1 < argc) {
            ++i;
        } else if (!isOneOf(word, qtWordsAlone) && !startsWithOneOf(word, qtWordsWithEquals)) {
            std::fprintf(stderr, "quorvane: word \"%s\" not understood\n%s", word, usage);
            return {false, EX_USAGE};
        }
    }
    return words;
}

} // namespace

int main(int argc, char *argv[])
{
    const Words words = readWords(argc, argv);
    if (words.exitStatus)
        return *words.exitStatus;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvane"));
    if (words.ownFolder)
        enterOwnFolder(QDir(QApplication::applicationDirPath()).filePath(QStringLiteral(DEMO_FROM_PROGRAM)));

    // The sampler that comes with the pad lies where an installation puts it, relative to this program;
    // the build tree is laid out the same way.
    const QString bundledSampler = QDir(QApplication::applicationDirPath()).filePath(QStringLiteral(SAMPLER_FROM_PROGRAM));
    Form1 form(openUserSettings(), std::make_unique<ProcessLauncher>(bundledSampler));
    form.show();
    return app.exec();
}
