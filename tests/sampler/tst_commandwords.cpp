#include "commandwords.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <numeric>

#include <vector>

using sampler::Command;
using sampler::Failure;

namespace {

sampler::Result<Command> parse(const QStringList &words)
{
    std::vector<std::string> texts;
    for (const QString &word : words)
        texts.push_back(word.toStdString());
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    return sampler::parseCommandWords(views);
}

QString fileText(const char *path)
{
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every form that the commands' rows give, as it is typed: "quorvane-sampler FILE PORT", ...
QStringList formsOfTheRows()
{
    QStringList forms;
    sampler::anyRow([&](const auto &row) {
        for (const sampler::Usage &usage : row.usages)
            forms.append("quorvane-sampler " + QString::fromUtf8(usage.words.data(), usage.words.size()));
        return false;
    });
    return forms;
}

// The SYNOPSIS of a manual page as text, a form each line: .B and .I give their words in one font, the
// other font macros alternate fonts between words that join; "\-" is a minus and "\&" nothing.
QStringList synopsisForms(const QString &page)
{
    const qsizetype start = page.indexOf(u"\n.SH SYNOPSIS\n"), end = page.indexOf(u"\n.SH ", start + 1);
    if (start < 0 || end < 0)
        return {};
    static const QRegularExpression argument(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    QStringList forms{QString()};
    for (const QString &line : page.mid(start, end - start).split(u'\n').mid(2)) {
        if (line == u".br") {
            forms.append(QString());
            continue;
        }
        const qsizetype blank = line.indexOf(u' ');
        QStringList arguments;
        for (const QRegularExpressionMatch &match : argument.globalMatch(line.mid(blank + 1)))
            arguments.append(match.hasCaptured(1) ? match.captured(1) : match.captured(2));
        const bool oneFont = line.left(blank) == u".B" || line.left(blank) == u".I";
        forms.last() += (forms.last().isEmpty() ? "" : " ") + arguments.join(oneFont ? QStringLiteral(" ") : QString());
    }
    for (QString &form : forms)
        form.replace(QStringLiteral("\\-"), QStringLiteral("-")).remove(QStringLiteral("\\&"));
    return forms;
}

// A command as one line of text, so that a table can say what each word list gives.
QString describe(const Command &command)
{
    const auto parameters = [](const sampler::RecordParameters &given) {
        return QStringLiteral(" silent %1 ms, %2 values, wait %3 cs")
            .arg(given.silentMilliseconds)
            .arg(given.sampleSize)
            .arg(given.waitCentiseconds);
    };
    const auto joined = [](const std::vector<std::string> &files) {
        QStringList list;
        for (const std::string &file : files)
            list << QString::fromStdString(file);
        return list.join(u' ');
    };
    if (const auto *play = std::get_if<sampler::PlayCommand>(&command))
        return QStringLiteral("play %1 on C%2").arg(QString::fromStdString(play->file)).arg(play->port);
    if (const auto *record = std::get_if<sampler::RecordCommand>(&command))
        return QStringLiteral("record %1 from C%2").arg(QString::fromStdString(record->file)).arg(record->port)
             + parameters(record->parameters);
    if (const auto *screen = std::get_if<sampler::ScreenCommand>(&command))
        return QStringLiteral("screen on C%1").arg(screen->port) + parameters(screen->parameters);
    if (const auto *described = std::get_if<sampler::DescribeCommand>(&command))
        return QStringLiteral("describe %1").arg(joined(described->files));
    if (std::holds_alternative<sampler::ProtocolsCommand>(command))
        return QStringLiteral("protocols");
    if (std::holds_alternative<sampler::VersionCommand>(command))
        return QStringLiteral("version");
    if (const auto *learn = std::get_if<sampler::LearnCommand>(&command))
        return QStringLiteral("learn on C%1 from %2").arg(learn->port).arg(learn->from);
    if (const auto *imported = std::get_if<sampler::ImportCommand>(&command))
        return QStringLiteral("import %1 from %2%3")
            .arg(joined(imported->files))
            .arg(imported->from)
            .arg(imported->replace ? ", replacing" : "")
            + (imported->list ? QStringLiteral(", listing") : QString())
            + (imported->again ? QStringLiteral(", again") : QString())
            + std::accumulate(imported->signalNumbers.begin(), imported->signalNumbers.end(), QString(), [](QString text, auto range) {
                  return text + QStringLiteral(" [%1-%2]").arg(range.first).arg(range.last);
              });
    if (const auto *exported = std::get_if<sampler::ExportCommand>(&command))
        return QStringLiteral("export %1 as %2%3")
            .arg(joined(exported->files), QString::fromStdString(exported->format),
                 exported->decoded ? " codes decoded" : "");
    if (const auto *plotted = std::get_if<sampler::PlotCommand>(&command))
        return QStringLiteral("plot %1").arg(joined(plotted->files));
    return QStringLiteral("help");
}

} // namespace

class TestCommandWords : public QObject
{
    Q_OBJECT

private slots:
    void commands_data();
    void commands();
    void usageErrors_data();
    void usageErrors();
    void aUsageErrorShowsTheFormItConcerns_data();
    void aUsageErrorShowsTheFormItConcerns();
    void theUsageNamesEveryOption();
    void recordingCommandLineFollowsTheRun_data();
    void recordingCommandLineFollowsTheRun();
    void theManualPageShowsEveryForm();
    void theDocumentsNameEveryCommand();
};

void TestCommandWords::commands_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("command");

    QTest::newRow("play") << QStringList{"butt7.but", "C2"} << "play butt7.but on C2";
    QTest::newRow("protocols") << QStringList{"protocols"} << "protocols";
    QTest::newRow("record") << QStringList{"butt7.but", "q", "C2", "!100", "=2560", "+1500"}
                            << "record butt7.but from C2 silent 100 ms, 2560 values, wait 1500 cs";
    QTest::newRow("sample screen") << QStringList{"C4", "!50", "=5000", "+4898"}
                                   << "screen on C4 silent 50 ms, 5000 values, wait 4898 cs";
    QTest::newRow("help") << QStringList{"?"} << "help";
    QTest::newRow("help, as --help") << QStringList{"--help"} << "help";
    QTest::newRow("help, as -h") << QStringList{"-h"} << "help";
    QTest::newRow("version") << QStringList{"--version"} << "version";
    QTest::newRow("learn") << QStringList{"learn", "C1"} << "learn on C1 from 1";
    QTest::newRow("learn from a button") << QStringList{"learn", "C3", "--from", "50"} << "learn on C3 from 50";
    QTest::newRow("port beyond the pad's four") << QStringList{"butt50.but", "C12"} << "play butt50.but on C12";
    QTest::newRow("largest port") << QStringList{"b", "C4294967295"} << "play b on C4294967295";
    QTest::newRow("smallest parameters") << QStringList{"C1", "!1", "=1", "+1"}
                                         << "screen on C1 silent 1 ms, 1 values, wait 1 cs";
    QTest::newRow("largest parameters") << QStringList{"C1", "!60000", "=65536", "+360000"}
                                        << "screen on C1 silent 60000 ms, 65536 values, wait 360000 cs";
    QTest::newRow("leading zeros in a parameter, as a hand-edited setting has them")
        << QStringList{"C1", "!0100", "=02560", "+001500"} << "screen on C1 silent 100 ms, 2560 values, wait 1500 cs";
    QTest::newRow("a file named like a port") << QStringList{"C2", "C2"} << "play C2 on C2";
    QTest::newRow("a file named q") << QStringList{"q", "C2"} << "play q on C2";
    QTest::newRow("a hidden file") << QStringList{".butt7.but", "C2"} << "play .butt7.but on C2";
    QTest::newRow("import") << QStringList{"import", "tv.ir"} << "import tv.ir from 1";
    QTest::newRow("import, from a button, replacing, two files")
        << QStringList{"import", "--replace", "--from", "11", "tv.ir", "../codes/dvd.conf"}
        << "import tv.ir ../codes/dvd.conf from 11, replacing";
    QTest::newRow("import of some signals") << QStringList{"import", "--signals", "51-100,3,7-7", "tv.ir"}
                                            << "import tv.ir from 1 [51-100] [3-3] [7-7]";
    QTest::newRow("import again") << QStringList{"import", "--again", "tv.ir"} << "import tv.ir from 1, again";
    QTest::newRow("import, listing some") << QStringList{"import", "--list", "--signals", "2", "tv.ir"}
                                          << "import tv.ir from 1, listing [2-2]";
    QTest::newRow("export") << QStringList{"export", "flipper", "butt1.but", "butt2.but"}
                            << "export butt1.but butt2.but as flipper";
    QTest::newRow("export decoded codes") << QStringList{"export", "--decoded", "pronto", "."}
                                          << "export . as pronto codes decoded";
    QTest::newRow("plot, any paths") << QStringList{"plot", "butt1.but", "../old/butt1.but"}
                                     << "plot butt1.but ../old/butt1.but";
    QTest::newRow("describe, any path") << QStringList{"describe", "../remotes/tv.but"} << "describe ../remotes/tv.but";
    QTest::newRow("describe, several files") << QStringList{"describe", "butt1.but", "butt2.but"}
                                             << "describe butt1.but butt2.but";
}

void TestCommandWords::commands()
{
    QFETCH(QStringList, words);
    QFETCH(QString, command);
    const auto parsed = parse(words);
    if (const Failure *failure = std::get_if<Failure>(&parsed))
        QFAIL(failure->message.c_str());
    QCOMPARE(describe(std::get<Command>(parsed)), command);
}

void TestCommandWords::usageErrors_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("message");

    const QString port = QStringLiteral("the port, C and a number from 1 such as C2");
    const QString file = QStringLiteral("the button file, a plain file name in the current folder such as butt7.but");
    const QString silent = QStringLiteral("the silent count, ! and milliseconds from 1 to 60000 such as !100");
    const QString size = QStringLiteral("the sample size, = and a number of values from 1 to 65536 such as =2560");
    const QString wait =
        QStringLiteral("the timeout cursor position, + and hundredths of a second from 1 to 360000 such as +1500");

    QTest::newRow("no words") << QStringList{} << "no words: give a button file and a port to play, or ? for help";
    QTest::newRow("help with more") << QStringList{"?", "C2"} << "word \"C2\": nothing may follow ?";
    QTest::newRow("version with more") << QStringList{"--version", "C2"} << "word \"C2\": nothing may follow --version";
    QTest::newRow("learn without a port") << QStringList{"learn"} << "after \"learn\": missing " + port;
    QTest::newRow("learn, a file for the port") << QStringList{"learn", "butt7.but"} << "word \"butt7.but\": expected " + port;
    QTest::newRow("learn, --from without its number") << QStringList{"learn", "C1", "--from"}
        << "after \"--from\": expected a button number from 1 to 50";
    QTest::newRow("learn, --from beyond the pad") << QStringList{"learn", "C1", "--from", "51"}
        << "word \"51\": expected a button number from 1 to 50";
    QTest::newRow("learn, a word after the port") << QStringList{"learn", "C1", "x"}
        << "word \"x\": expected --from N or nothing after the port";
    QTest::newRow("learn, a word too many") << QStringList{"learn", "C1", "--from", "3", "x"}
        << "word \"x\": one word too many for learn PORT [--from N]";

    QTest::newRow("file alone") << QStringList{"butt7.but"} << "after \"butt7.but\": missing " + port;
    QTest::newRow("play, a word too many") << QStringList{"butt7.but", "C2", "!100"}
                                           << "word \"!100\": one word too many for FILE PORT";
    QTest::newRow("port with a setting's leftovers") << QStringList{"butt7.but", "C2;x"}
                                                     << "word \"C2;x\": expected " + port;
    QTest::newRow("port in lower case") << QStringList{"butt7.but", "c2"} << "word \"c2\": expected " + port;
    QTest::newRow("port without a number") << QStringList{"butt7.but", "C"} << "word \"C\": expected " + port;
    QTest::newRow("port zero") << QStringList{"butt7.but", "C0"} << "word \"C0\": expected " + port;
    QTest::newRow("port with a leading zero") << QStringList{"butt7.but", "C02"} << "word \"C02\": expected " + port;
    QTest::newRow("port with a sign") << QStringList{"butt7.but", "C+2"} << "word \"C+2\": expected " + port;
    QTest::newRow("port beyond 32 bits") << QStringList{"butt7.but", "C4294967296"}
                                         << "word \"C4294967296\": expected " + port;
    QTest::newRow("port with control characters") << QStringList{"butt7.but", "C2\x1b[31m"}
                                                   << "word \"C2\\x1b[31m\": expected " + port;

    QTest::newRow("file in a folder") << QStringList{"dir/butt7.but", "C2"}
                                      << "word \"dir/butt7.but\": expected " + file;
    QTest::newRow("file up a folder") << QStringList{"../butt7.but", "C2"} << "word \"../butt7.but\": expected " + file;
    QTest::newRow("absolute path") << QStringList{"/etc/passwd", "C2"} << "word \"/etc/passwd\": expected " + file;
    QTest::newRow("the current folder") << QStringList{".", "C2"} << "word \".\": expected " + file;
    QTest::newRow("the folder above") << QStringList{"..", "C2"} << "word \"..\": expected " + file;
    QTest::newRow("empty file name") << QStringList{"", "C2"} << "word \"\": expected " + file;

    QTest::newRow("record without a port") << QStringList{"butt7.but", "q"} << "after \"q\": missing " + port;
    QTest::newRow("record, a parameter short") << QStringList{"butt7.but", "q", "C2", "!100", "=2560"}
                                               << "after \"=2560\": missing " + wait;
    QTest::newRow("record, a word too many") << QStringList{"butt7.but", "q", "C2", "!100", "=2560", "+1500", "x"}
                                             << "word \"x\": one word too many for FILE q PORT !s =n +w";
    QTest::newRow("record, parameters out of order") << QStringList{"butt7.but", "q", "C2", "=2560", "!100", "+1500"}
                                                     << "word \"=2560\": expected " + silent;
    QTest::newRow("record into a path") << QStringList{"a/b", "q", "C2", "!100", "=2560", "+1500"}
                                        << "word \"a/b\": expected " + file;

    QTest::newRow("four words: the screen's form, whose first word is the port")
        << QStringList{"butt7.but", "C2", "!100", "=2560"} << "word \"butt7.but\": expected " + port;
    QTest::newRow("four words like a play's: the play's form")
        << QStringList{"foo", "C2", "a", "b"} << "word \"a\": one word too many for FILE PORT";
    QTest::newRow("describe without a file") << QStringList{"describe"}
                                             << "after \"describe\": missing the button files";
    QTest::newRow("protocols, a word behind") << QStringList{"protocols", "nec"}
                                              << "word \"nec\": nothing may follow protocols";
    QTest::newRow("import without files") << QStringList{"import", "--replace"}
                                          << "after \"--replace\": missing the files to import";
    QTest::newRow("import from button 51") << QStringList{"import", "--from", "51", "tv.ir"}
                                           << "word \"51\": expected a button number from 1 to 50";
    const QString signalNumbers = ": expected signal numbers as import --list shows them, such as 51-100 or 3,7,9-12";
    QTest::newRow("import, signals backwards") << QStringList{"import", "--signals", "9-3", "tv.ir"}
                                               << "word \"9-3\"" + signalNumbers;
    QTest::newRow("import, signals left open") << QStringList{"import", "--signals", "51-", "tv.ir"}
                                               << "word \"51-\"" + signalNumbers;
    QTest::newRow("import, signal 0") << QStringList{"import", "--signals", "0,3", "tv.ir"} << "word \"0,3\"" + signalNumbers;
    QTest::newRow("import, signals missing") << QStringList{"import", "--signals"} << "after \"--signals\"" + signalNumbers;
    QTest::newRow("import, a list that would write") << QStringList{"import", "--list", "--replace", "tv.ir"}
                                                     << "--list writes no button: it takes no --from, --replace or --again";
    QTest::newRow("import, a list again") << QStringList{"import", "--list", "--again", "tv.ir"}
                                          << "--list writes no button: it takes no --from, --replace or --again";
    QTest::newRow("import, an unknown option") << QStringList{"import", "--all", "tv.ir"}
                                               << "word \"--all\": expected --from N, --replace, --again, --signals N-M, --list or a file to import";
    QTest::newRow("export to an unknown format") << QStringList{"export", "json", "butt1.but"}
                                                 << "word \"json\": expected the format, flipper, pronto, lircd, "
                                                    "broadlink or sendir";
    QTest::newRow("export without files") << QStringList{"export", "pronto"}
                                          << "after \"pronto\": missing the button files";
    QTest::newRow("plot without files") << QStringList{"plot"} << "after \"plot\": missing the button files";
    QTest::newRow("port alone") << QStringList{"C2"} << "after \"C2\": missing " + silent;
    QTest::newRow("screen, a parameter short") << QStringList{"C2", "!100", "=2560"}
                                               << "after \"=2560\": missing " + wait;
    QTest::newRow("screen, a word too many") << QStringList{"C2", "!100", "=2560", "+1500", "x"}
                                             << "word \"x\": one word too many for PORT !s =n +w";
    QTest::newRow("screen, bad port") << QStringList{"C2;x", "!100", "=2560", "+1500"}
                                      << "word \"C2;x\": expected " + port;

    const QList<QPair<QString, QString>> badValues{
        {"!abc", silent}, {"!", silent}, {"!-5", silent}, {"!+5", silent}, {"!0", silent}, {"!60001", silent},
        {"!99999999999999999999", silent}, {"!1.5", silent}, {"=0", size}, {"=65537", size}, {"+0", wait},
        {"+360001", wait}};
    for (const auto &[word, expected] : badValues) {
        QStringList words{"C2", "!100", "=2560", "+1500"};
        words[QStringLiteral("!=+").indexOf(word.front()) + 1] = word;
        QTest::addRow("value %s", qPrintable(word)) << words << "word \"" + word + "\": expected " + expected;
    }
}

void TestCommandWords::usageErrors()
{
    QFETCH(QStringList, words);
    QFETCH(QString, message);
    const auto parsed = parse(words);
    QVERIFY(std::holds_alternative<Failure>(parsed));
    QCOMPARE(std::get<Failure>(parsed).status, EX_USAGE);
    QCOMPARE(QString::fromStdString(std::get<Failure>(parsed).message), message);
}

// The usage line of the form that the words were meant for, and where the others are.
void TestCommandWords::aUsageErrorShowsTheFormItConcerns_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("form");

    QTest::newRow("no words: a play") << QStringList{} << "quorvane-sampler FILE PORT ";
    QTest::newRow("a play with a bad port") << QStringList{"butt7.but", "zz"} << "quorvane-sampler FILE PORT ";
    QTest::newRow("a recording") << QStringList{"butt7.but", "q", "C2", "!x"} << "quorvane-sampler FILE q PORT !s =n +w ";
    QTest::newRow("the screen") << QStringList{"C2", "!100", "=2560", "+x"} << "quorvane-sampler PORT !s =n +w ";
    QTest::newRow("help") << QStringList{"?", "C2"} << "quorvane-sampler ? or --help ";
    QTest::newRow("--help") << QStringList{"--help", "C2"} << "quorvane-sampler ? or --help ";
    QTest::newRow("describe") << QStringList{"describe"} << "quorvane-sampler describe FILE... ";
    QTest::newRow("import") << QStringList{"import", "--from", "0"} << "quorvane-sampler import [--from N] [--replace] [--again] [--signals N-M,...] FILE... ";
    QTest::newRow("import --list") << QStringList{"import", "--list", "--replace", "a.ir"} << "quorvane-sampler import --list [--signals N-M,...] FILE... ";
    QTest::newRow("export") << QStringList{"export", "json"} << "quorvane-sampler export [--decoded] FORMAT FILE... ";
    QTest::newRow("learn") << QStringList{"learn"} << "quorvane-sampler learn PORT [--from N] ";
    QTest::newRow("plot") << QStringList{"plot"} << "quorvane-sampler plot FILE... ";
    QTest::newRow("protocols") << QStringList{"protocols", "nec"} << "quorvane-sampler protocols ";
    QTest::newRow("--version") << QStringList{"--version", "x"} << "quorvane-sampler --version ";
}

void TestCommandWords::aUsageErrorShowsTheFormItConcerns()
{
    QFETCH(QStringList, words);
    QFETCH(QString, form);
    QVERIFY(std::holds_alternative<Failure>(parse(words)));
    std::vector<std::string> held;
    for (const QString &word : words)
        held.push_back(word.toStdString());
    const std::vector<std::string_view> views(held.begin(), held.end());
    const QStringList lines = QString::fromStdString(sampler::usageOf(views)).split(u'\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith("usage: " + form), qPrintable(lines[0]));
    QCOMPARE(lines[1], "quorvane-sampler --help shows every form and what its words mean.");
}

// Every option that the parser takes is one that the usage shows.
void TestCommandWords::theUsageNamesEveryOption()
{
    QString usage;
    for (const sampler::UsageLine &line : sampler::usageLines())
        usage += QString::fromStdString(line.words) + u'\n';
    for (const char *word : {"--from N", "--replace", "--again", "--signals N-M,...", "--list", "--version", "--help",
                             "describe FILE...", "export [--decoded] FORMAT FILE...", "learn PORT", "plot FILE...", "protocols"})
        QVERIFY2(usage.contains(QLatin1String(word)), word);
}

// What a hint suggests: the run's own port, and its parameters where it has them.
void TestCommandWords::recordingCommandLineFollowsTheRun_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("suggested");

    QTest::newRow("play on C3: its port, the default parameters")
            << QStringList{"butt1.but", "C3"} << "quorvane-sampler butt1.but q C3 '!100' =2560 +1500";
    QTest::newRow("play on C1")
            << QStringList{"butt50.but", "C1"} << "quorvane-sampler butt50.but q C1 '!100' =2560 +1500";
    QTest::newRow("record: its own port and parameters")
            << QStringList{"butt7.but", "q", "C4", "!0150", "=5000", "+700"}
            << "quorvane-sampler butt7.but q C4 '!150' =5000 +700";
    QTest::newRow("a file name that a shell would change is quoted")
        << QStringList{"my;1.but", "C2"} << "quorvane-sampler 'my;1.but' q C2 '!100' =2560 +1500";
    QTest::newRow("sample screen names no file") << QStringList{"C2", "!100", "=2560", "+1500"} << QString();
    QTest::newRow("help names no file") << QStringList{"?"} << QString();
}

void TestCommandWords::recordingCommandLineFollowsTheRun()
{
    QFETCH(QStringList, words);
    QFETCH(QString, suggested);
    const Command command = std::get<Command>(parse(words));
    const std::string line = sampler::recordingCommandLine(command);
    QCOMPARE(QString::fromStdString(line), suggested);
    if (line.empty())
        return;
    // The suggestion is itself a recording of that file that the sampler takes.
    const auto reparsed = parse(QString::fromStdString(line).remove(u'\'').split(u' ').mid(1));
    QVERIFY(std::holds_alternative<sampler::RecordCommand>(std::get<Command>(reparsed)));
    QCOMPARE(QString::fromStdString(sampler::recordingCommandLine(std::get<Command>(reparsed))), suggested);
}

// The manual page's synopsis holds the forms of the commands' rows, no more and no fewer; it writes the
// help's "? or --help" as "? | --help".
void TestCommandWords::theManualPageShowsEveryForm()
{
    QStringList shown = synopsisForms(fileText(MANUAL_PAGE_PATH));
    QVERIFY2(!shown.isEmpty(), MANUAL_PAGE_PATH);
    QStringList forms = formsOfTheRows().replaceInStrings(QStringLiteral(" or "), QStringLiteral(" | "));
    shown.sort();
    forms.sort();
    QCOMPARE(shown.join(u'\n'), forms.join(u'\n'));
}

// Each command is in the documents: a form of the pad's as a row of the table of command forms, each word
// of the help in that table too, any other command where a line types it.
void TestCommandWords::theDocumentsNameEveryCommand()
{
    const QString documents = fileText(SAMPLER_DOC_PATH) + fileText(IMPORT_EXPORT_DOC_PATH);
    QVERIFY(documents.contains(QLatin1String("## Command forms")));
    QStringList missing;
    sampler::anyRow([&](const auto &row) {
        QStringList typed;
        for (const std::string_view name : row.names) {
            const QString word = QString::fromUtf8(name.data(), name.size());
            typed.append(row.sentBy == sampler::SentBy::pad ? '`' + word + '`' : "quorvane-sampler " + word);
        }
        if (row.names.empty())
            typed.append("| `" + QString::fromUtf8(row.usages[0].words.data(), row.usages[0].words.size()) + "` |");
        for (const QString &text : typed) {
            if (!documents.contains(text))
                missing.append(text);
        }
        return false;
    });
    QVERIFY2(missing.isEmpty(), qPrintable("not in the documents: " + missing.join(", ")));
}

QTEST_APPLESS_MAIN(TestCommandWords)
#include "tst_commandwords.moc"
