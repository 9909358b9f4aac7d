/*
 * Tests how say writes a message: wrapped to the width of the terminal it goes to at the moment it
 * is said, and unchanged on a stream that is not a terminal. show and shownOnTerminal keep what
 * went to a terminal so that it can be laid out again at another width. PseudoTerminal opens a pty
 * of a set width; tests write through its terminal end as a FILE and read back from the controller
 * end. The kept record and shownWidth last for the whole process, so tests count from the record's
 * size taken first, and theWidthShownIsOneOrNone is declared first.
 */
#include "transcript.h"

#include <QTest>

#include <cstdio>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// A pseudo-terminal of a given width that a test writes to as the sampler writes to its terminal.
struct PseudoTerminal
{
    // The controller end, which written() reads; it stays -1 if openpty fails.
    int controller = -1;
    // The terminal end as a FILE, null when openpty fails, which each test checks before writing.
    std::FILE *shown = nullptr;

    explicit PseudoTerminal(unsigned short columns)
    {
        int terminal = -1;
        // 24 rows and the given columns, with no pixel sizes.
        winsize size = {24, columns, 0, 0};
        if (openpty(&controller, &terminal, nullptr, nullptr, &size) == 0)
            shown = fdopen(terminal, "w");
    }
    ~PseudoTerminal()
    {
        if (shown)
            std::fclose(shown);
        if (controller >= 0)
            close(controller);
    }
    void resize(unsigned short columns) const
    {
        winsize size = {24, columns, 0, 0};
        // Setting the size on the controller changes the width the terminal end reports for the
        // next message.
        ioctl(controller, TIOCSWINSZ, &size);
    }
    // What was written, with the terminal's line ends as the program wrote them. The terminal hands the
    // output on in pieces, later on a busy machine: it is read until none has come for a while.
    QString written() const
    {
        QByteArray bytes;
        char buffer[4096];
        pollfd ready{controller, POLLIN, 0};
        // Each read waits up to 200 ms for more output and stops once none comes, or after 1 MiB.
        while (poll(&ready, 1, 200) > 0 && bytes.size() < (1 << 20)) {
            const ssize_t got = read(controller, buffer, sizeof buffer);
            if (got <= 0)
                break;
            bytes.append(buffer, got);
        }
        // The pty turns each line end into a carriage return and a line feed; dropping the returns
        // gives the line ends as written.
        return QString::fromUtf8(bytes).remove(u'\r');
    }
};

// Two lines, the first too long for 60 columns.
const std::string message = "pulsrec.exe: C2: no infrared receiver or transmitter is plugged in; plug in one that "
                            "Linux drives\nLinux lists none under /sys/class/rc.";

} // namespace

class TestTranscript : public QObject
{
    Q_OBJECT

private slots:
    void theWidthShownIsOneOrNone(); // first: what a process showed is kept for the rest of its life
    void aMessageFitsTheTerminalAsItIsWhenSaid();
    void whatWasShownIsLaidOutAgainForAnotherWidth();
    void aMessageElsewhereStaysAsWritten();
};

void TestTranscript::aMessageFitsTheTerminalAsItIsWhenSaid()
{
    // At 60 columns the first line breaks after "is"; each written() call drains the output, so
    // the second comparison sees only the 212-column message, which fits as it is.
    PseudoTerminal terminal(60);
    QVERIFY(terminal.shown);
    sampler::say(terminal.shown, message);
    QCOMPARE(terminal.written(), "pulsrec.exe: C2: no infrared receiver or transmitter is\n"
                                 "plugged in; plug in one that Linux drives\n"
                                 "Linux lists none under /sys/class/rc.\n");
    terminal.resize(212);
    sampler::say(terminal.shown, message);
    QCOMPARE(terminal.written(), QString::fromStdString(message) + u'\n');
}

void TestTranscript::whatWasShownIsLaidOutAgainForAnotherWidth()
{
    // Counted first because the record is shared by the whole process.
    const std::size_t before = sampler::shownOnTerminal(80).size();
    PseudoTerminal terminal(212);
    QVERIFY(terminal.shown);
    sampler::say(terminal.shown, message);
    // The function of the width is kept, and shownOnTerminal(60) calls it again with 60, as the
    // last comparison checks.
    sampler::show(terminal.shown, [](std::size_t width) { return std::string(width, '#') + '\n'; });
    // Drains the terminal so that the output does not pile up; the text itself is not checked.
    terminal.written();
    const std::vector<std::string> again = sampler::shownOnTerminal(60);
    QCOMPARE(again.size(), before + 2);
    QCOMPARE(again[before], "pulsrec.exe: C2: no infrared receiver or transmitter is\n"
                            "plugged in; plug in one that Linux drives\n"
                            "Linux lists none under /sys/class/rc.\n");
    QCOMPARE(again[before + 1], std::string(60, '#') + '\n');
}

void TestTranscript::aMessageElsewhereStaysAsWritten()
{
    const std::size_t before = sampler::shownOnTerminal(80).size();
    char *printed = nullptr;
    std::size_t size = 0;
    // A stream in memory, which is not a terminal; printed and size are filled in when it is
    // closed.
    std::FILE *out = open_memstream(&printed, &size);
    sampler::say(out, message, 4);
    std::fclose(out);
    QCOMPARE(std::string(printed, size), message + '\n');
    // Frees the buffer that open_memstream allocated.
    std::free(printed);
    QCOMPARE(sampler::shownOnTerminal(80).size(), before); // nothing on a terminal to lay out again
}

void TestTranscript::theWidthShownIsOneOrNone()
{
    // After two messages at 70 columns the width shown is 70; once a message goes out at 90, two
    // widths have been shown and shownWidth gives 0.
    PseudoTerminal terminal(70);
    QVERIFY(terminal.shown);
    sampler::say(terminal.shown, "a few words");
    sampler::say(terminal.shown, "and a few more");
    QCOMPARE(sampler::shownWidth(), std::size_t(70));
    terminal.resize(90);
    sampler::say(terminal.shown, "after the window grew");
    terminal.written();
    QCOMPARE(sampler::shownWidth(), std::size_t(0));
}

QTEST_APPLESS_MAIN(TestTranscript)
#include "tst_transcript.moc"
