#include "core/launcher.h"
#include "core/settings.h"
#include "ownfolder.h"
#include "window/form1.h"

#include <QApplication>
#include <QDir>
#include <QSettings>

#include <cstdio>
#include <cstring>
#include <optional>

#include <sysexits.h>

namespace {

// The desktop entry's only word after the program: a start from the desktop's menu has the home folder
// as its current folder, and the button files belong in a folder of their own.
const QString ownFolderOption = QStringLiteral("--own-folder");

const char usage[] =
    "usage: quorvane [--own-folder]\n"
    "A pad of 50 buttons, each one an infrared signal kept in a button file butt1.but ... butt50.but in the\n"
    "current folder. A click plays a button; with \"Samples locked\" cleared, shift+click records it and a\n"
    "right click edits it.\n"
    "  --own-folder  work in ~/.local/share/quorvane/buttons, as the desktop's menu starts it\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "The sampler's help: quorvane-sampler ?    The manual: man quorvane\n";

// The words a terminal user tries first are answered before any window opens; Qt takes its own options
// (-platform, -style, ...) afterwards.
std::optional<int> answerInfoOption(int argc, char *argv[])
{
    if (argc != 2)
        return std::nullopt;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::puts("quorvane " QUORVANE_VERSION);
        return 0;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = answerInfoOption(argc, argv))
        return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvane"));
    const QStringList words = QApplication::arguments().mid(1);
    for (const QString &word : words) {
        if (word != ownFolderOption) {
            std::fprintf(stderr, "quorvane: word \"%s\" not understood\n%s", qPrintable(word), usage);
            return EX_USAGE;
        }
    }
    if (!words.isEmpty())
        enterOwnFolder(QDir(QApplication::applicationDirPath()).filePath(QStringLiteral(DEMO_FROM_PROGRAM)));

    // The sampler that comes with the pad lies where an installation puts it, relative to this program;
    // the build tree is laid out the same way.
    const QString bundledSampler = QDir(QApplication::applicationDirPath()).filePath(QStringLiteral(SAMPLER_FROM_PROGRAM));
    Form1 form(openUserSettings(), std::make_unique<ProcessLauncher>(bundledSampler));
    form.show();
    return app.exec();
}
