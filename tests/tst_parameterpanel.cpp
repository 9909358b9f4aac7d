/*
 * Tests Form1's parameter panel: three sliders HScroll1 to HScroll3, each mirrored in a text box
 * Text1 to Text3 and in a PadState token (silentcount, timeoutcursorposition, samplesize) that is
 * joined, marker included, to the sampler's command line; the port radio buttons Option1 to
 * Option4; the lock check box Check1; and the buttons that open the sampler's screens, restore
 * defaults and refresh captions. Each test seeds the fixture's store with storeSetting, opens or
 * shows the form, drives it with clicks, keys or a drag, then reads back the slider value, the box
 * text and the token. The last test replaces the fixture launcher with a real ProcessLauncher and
 * programs from StandInPrograms, to check the warning for a help screen that no terminal can show.
 */
#include "form1test.h"
#include "launchwarning.h"
#include "standinprograms.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

class TestParameterPanel : public Form1Test
{
    Q_OBJECT

private slots:
    void emptyStoreShowsTheDefaults();
    void startUpShowsTheStoredParameters_data();
    void startUpShowsTheStoredParameters();
    void portStepSelectsOnlyAnExactToken_data();
    void portStepSelectsOnlyAnExactToken();
    void arrowClickStepsTheSlider();
    void trackClickPagesTheSlider();
    void arrowStopsAtTheTopOfTheRange();
    void keysMoveTheSlider_data();
    void keysMoveTheSlider();
    void draggingChangesTheTokenOnlyAtTheRelease();
    void typingIntoATextBoxChangesNothingElse_data();
    void typingIntoATextBoxChangesNothingElse();
    void restoreDefaultsPutsTheSlidersBack();
    void restoreDefaultsLeavesATokenWhoseSliderHoldsItsDefault_data();
    void restoreDefaultsLeavesATokenWhoseSliderHoldsItsDefault();
    void lockCaptionFollowsTheCheckBox();
    void screensStartTheSamplerWhateverTheLock();
    void refreshShowsNewCaptions();
    void screenLaunchErrorShowsAWarning();
    void helpScreenWithoutAWorkingTerminalWarnsAndThePadGoesOn_data();
    void helpScreenWithoutAWorkingTerminalWarnsAndThePadGoesOn();

private:
    void verifyDefaultParameters() const;
    QScrollBar *slider(const char *name) const { return m_fixture->control<QScrollBar>(name); }
    QString text(const char *name) const { return m_fixture->control<QLineEdit>(name)->text(); }
    const PadState &state() const { return m_fixture->form->state(); }
    // Maps a settings key to its PadState field; any key other than silentcount and samplesize
    // reads timeoutcursorposition.
    QString token(const QString &key) const
    {
        return key == "silentcount" ? state().silentcount
                : key == "samplesize" ? state().samplesize
                                      : state().timeoutcursorposition;
    }
    // Turns x, measured from the bar's left edge, into a point at the bar's vertical centre:
    // centreOf gives the middle, so x - width/2 shifts from there. For a 200-pixel bar, x = 197
    // lands 97 pixels right of the centre, on the right arrow.
    QPoint inSlider(const QScrollBar *bar, int x) const
    {
        return m_fixture->centreOf(bar) + QPoint(x - bar->width() / 2, 0);
    }
};

// The sliders, their text boxes and their tokens at 100, 1500 and 2560.
void TestParameterPanel::verifyDefaultParameters() const
{
    QCOMPARE(text("Text1"), "100");
    QCOMPARE(text("Text2"), "1500");
    QCOMPARE(text("Text3"), "2560");
    QCOMPARE(slider("HScroll1")->value(), 100);
    QCOMPARE(slider("HScroll2")->value(), 1500);
    QCOMPARE(slider("HScroll3")->value(), 2560);
    // Each token is a blank, a marker and the number: ! for silent count, + for timeout, = for
    // sample size.
    QCOMPARE(state().silentcount, " !100");
    QCOMPARE(state().timeoutcursorposition, " +1500");
    QCOMPARE(state().samplesize, " =2560");
}

void TestParameterPanel::emptyStoreShowsTheDefaults()
{
    m_fixture->open();
    // With nothing stored, Option2 is checked and the port token is " C2".
    QVERIFY(m_fixture->control<QRadioButton>("Option2")->isChecked());
    verifyDefaultParameters();
    QCOMPARE(state().port, " C2");
}

void TestParameterPanel::startUpShowsTheStoredParameters_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("sliderName");
    QTest::addColumn<QString>("textBox");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("token");

    const QString s = "silentcount";
    QTest::newRow("100") << s << " !100" << "HScroll1" << "Text1" << 100 << "100" << " !100";
    QTest::newRow("150") << s << " !150" << "HScroll1" << "Text1" << 150 << "150" << " !150";
    // When the value read equals the slider's default, the loaded token stays as it was (" !0100",
    // "xy100", the emoji marker); any other value rebuilds it from the marker and the number, so "
    // !0150" and "xy150" both become " !150".
    QTest::newRow("0150") << s << " !0150" << "HScroll1" << "Text1" << 150 << "150" << " !150";
    QTest::newRow("0100 stays as loaded") << s << " !0100" << "HScroll1" << "Text1" << 100 << "0100" << " !0100";
    QTest::newRow("100.4 stays as loaded") << s << " !100.4" << "HScroll1" << "Text1" << 100 << "100.4" << " !100.4";
    // Halves round to even: 150.5 reads as 150 and 151.5 as 152, while 100.4 rounds to the default
    // 100, so its text is kept.
    QTest::newRow("150.5 rounds to even") << s << " !150.5" << "HScroll1" << "Text1" << 150 << "150" << " !150";
    QTest::newRow("151.5 rounds to even") << s << " !151.5" << "HScroll1" << "Text1" << 152 << "152" << " !152";
    QTest::newRow("other prefix, 150") << s << "xy150" << "HScroll1" << "Text1" << 150 << "150" << " !150";
    QTest::newRow("other prefix, 100") << s << "xy100" << "HScroll1" << "Text1" << 100 << "100" << "xy100";
    QTest::newRow("emoji marker, 100") << s << " 😀100" << "HScroll1" << "Text1" << 100 << "100" << " 😀100";
    QTest::newRow("emoji in place of the blank, 150") << s << "😀!150" << "HScroll1" << "Text1" << 150 << "150"
                                                      << " !150";
    QTest::newRow("top of the timeout range") << "timeoutcursorposition" << " +4898" << "HScroll2" << "Text2" << 4898
                                              << "4898" << " +4898";
    // 40000 zeros go past QLineEdit's default maxLength of 32767, yet the value still reads as
    // 150.
    QTest::newRow("longer than a text box's usual limit") << s << " !" + QString(40000, u'0') + "150" << "HScroll1"
                                                          << "Text1" << 150 << "150" << " !150";
    QTest::newRow("sample size") << "samplesize" << " =3000" << "HScroll3" << "Text3" << 3000 << "3000" << " =3000";

    // No slider takes a value outside its range: such a stored value is clamped to the nearest end.
    QTest::newRow("above the range") << s << " !300" << "HScroll1" << "Text1" << 200 << "200" << " !200";
    QTest::newRow("below the range") << s << " !-5" << "HScroll1" << "Text1" << 50 << "50" << " !50";
    // Text with no number reads as 50, HScroll1's lower end, and the token is rebuilt.
    QTest::newRow("no number") << s << " !abc" << "HScroll1" << "Text1" << 50 << "50" << " !50";
    // 70000 does not wrap as a 16-bit number would; it clamps to the top, 200.
    QTest::newRow("past 16 bits") << s << " !70000" << "HScroll1" << "Text1" << 200 << "200" << " !200";
    // 1e10 clamps to HScroll3's top, 5000.
    QTest::newRow("far past 16 bits") << "samplesize" << " =1e10" << "HScroll3" << "Text3" << 5000 << "5000"
                                      << " =5000";
    // An empty or one-character token also ends at a fixed value with a rebuilt token: 700 on
    // HScroll2, 50 on HScroll1.
    QTest::newRow("empty token") << "timeoutcursorposition" << "" << "HScroll2" << "Text2" << 700 << "700" << " +700";
    QTest::newRow("one-character token") << s << "!" << "HScroll1" << "Text1" << 50 << "50" << " !50";
}

void TestParameterPanel::startUpShowsTheStoredParameters()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, sliderName);
    QFETCH(QString, textBox);
    QFETCH(int, value);
    QFETCH(QString, shown);
    QFETCH(QString, token);
    m_fixture->storeSetting(key, stored);
    m_fixture->open();

    QCOMPARE(m_fixture->control<QScrollBar>(sliderName)->value(), value);
    QCOMPARE(m_fixture->control<QLineEdit>(textBox)->text(), shown);
    // this-> is needed because the fetched QString named token hides the member function.
    QCOMPARE(this->token(key), token);
}

void TestParameterPanel::portStepSelectsOnlyAnExactToken_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("selected");

    // Only " C1" to " C4", exactly, check a radio button; the other tokens check none, yet they
    // are kept and passed on unchanged.
    QTest::newRow("COM1") << " C1" << "Option1";
    QTest::newRow("COM4") << " C4" << "Option4";
    QTest::newRow("lower-case c") << " c2" << "";
    QTest::newRow("COM5") << " C5" << "";
    QTest::newRow("without its blank") << "C2" << "";
}

void TestParameterPanel::portStepSelectsOnlyAnExactToken()
{
    QFETCH(QString, stored);
    QFETCH(QString, selected);
    m_fixture->storeSetting("port", stored);
    m_fixture->show();

    for (const char *option : {"Option1", "Option2", "Option3", "Option4"})
        QCOMPARE(m_fixture->control<QRadioButton>(option)->isChecked(), selected == option);
    QCOMPARE(state().port, stored);

    m_fixture->click(m_fixture->control("Command7"));
    // The stored token is put as is before the three parameter tokens, so with " c2" the command
    // reads the sampler's name, then c2 !100 =2560 +1500.
    QCOMPARE(m_fixture->launcher->launched.last().text(), "pulsrec.exe" + stored + " !100 =2560 +1500");

    m_fixture->click(m_fixture->control("Option3"));
    // Checking Option3 replaces whatever was stored with " C3".
    QCOMPARE(state().port, " C3");
    m_fixture->click(m_fixture->control("Command7"));
    // The whole CommandLine is compared: sampler program, arguments split at the blanks, maximized
    // window and a console.
    QCOMPARE(m_fixture->launcher->launched.last(),
             CommandLine({Program::Sampler, {"pulsrec.exe", "C3", "!100", "=2560", "+1500"}, WindowState::Maximized,
                          Console::Needed}));
}

void TestParameterPanel::arrowClickStepsTheSlider()
{
    Form1 &form = m_fixture->show();
    QScrollBar *bar = slider("HScroll2");
    // Three pixels inside the right end is the right arrow; one arrow step adds 20, so 1500
    // becomes 1520 in the slider, the box and the token.
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, inSlider(bar, bar->width() - 3));
    QCOMPARE(bar->value(), 1520);
    QCOMPARE(text("Text2"), "1520");
    QCOMPARE(state().timeoutcursorposition, " +1520");
}

void TestParameterPanel::trackClickPagesTheSlider()
{
    Form1 &form = m_fixture->show();
    QScrollBar *bar = slider("HScroll3");
    // Taking each arrow as wide as the bar is high, two pixels further is the track left of the
    // thumb; a page step there subtracts 200, from 2560 to 2360.
    const int justPastTheLeftArrow = bar->height() + 2;
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, inSlider(bar, justPastTheLeftArrow));
    QCOMPARE(bar->value(), 2360);
    QCOMPARE(text("Text3"), "2360");
    QCOMPARE(state().samplesize, " =2360");
}

void TestParameterPanel::arrowStopsAtTheTopOfTheRange()
{
    // 4880 plus one step of 20 would pass 4898, the top of HScroll2, so the value stops at 4898.
    m_fixture->storeSetting("timeoutcursorposition", " +4880");
    Form1 &form = m_fixture->show();
    QScrollBar *bar = slider("HScroll2");
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, inSlider(bar, bar->width() - 3));
    QCOMPARE(bar->value(), 4898);
    QCOMPARE(state().timeoutcursorposition, " +4898");
}

void TestParameterPanel::keysMoveTheSlider_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("value");

    // From 100 on HScroll1, the arrow keys step by 1 and Page Up and Page Down by 10, Page Up
    // raising the value.
    QTest::newRow("right arrow") << Qt::Key_Right << 101;
    QTest::newRow("left arrow") << Qt::Key_Left << 99;
    QTest::newRow("page up") << Qt::Key_PageUp << 110;
    QTest::newRow("page down") << Qt::Key_PageDown << 90;
}

void TestParameterPanel::keysMoveTheSlider()
{
    QFETCH(Qt::Key, key);
    QFETCH(int, value);
    Form1 &form = m_fixture->show();
    QScrollBar *bar = slider("HScroll1");
    bar->setFocus();
    // Focus arrives through the event loop, so it is polled before the key is sent.
    QTRY_VERIFY(bar->hasFocus());
    QTest::keyClick(form.windowHandle(), key);
    QCOMPARE(bar->value(), value);
    QCOMPARE(text("Text1"), QString::number(value));
    QCOMPARE(state().silentcount, " !" + QString::number(value));
}

void TestParameterPanel::draggingChangesTheTokenOnlyAtTheRelease()
{
    Form1 &form = m_fixture->show();
    QScrollBar *bar = slider("HScroll1");
    QSignalSpy changes(bar, &QScrollBar::valueChanged);
    // The thumb is aimed at a third of the way along the track between the arrows, where 100 sits
    // in HScroll1's range of 50 to 200.
    const QPoint thumb = inSlider(bar, bar->height() + (bar->width() - 2 * bar->height()) / 3);

    QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, thumb);
    QTest::mouseMove(form.windowHandle(), thumb + QPoint(10, 0));
    QTest::mouseMove(form.windowHandle(), thumb + QPoint(20, 0));
    // During the drag no valueChanged is emitted, and the box and token stay at 100.
    QCOMPARE(changes.count(), 0);
    QCOMPARE(text("Text1"), "100");
    QCOMPARE(state().silentcount, " !100");

    QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, thumb + QPoint(20, 0));
    // The release emits one valueChanged, and the box and token follow the new value.
    QCOMPARE(changes.count(), 1);
    QVERIFY(bar->value() > 100);
    QCOMPARE(text("Text1"), QString::number(bar->value()));
    QCOMPARE(state().silentcount, " !" + QString::number(bar->value()));
}

void TestParameterPanel::typingIntoATextBoxChangesNothingElse_data()
{
    QTest::addColumn<QString>("textBox");
    QTest::addColumn<QString>("sliderName");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("token");

    QTest::newRow("silent count") << "Text1" << "HScroll1" << "silentcount" << 100 << " !100";
    QTest::newRow("timeout cursor position") << "Text2" << "HScroll2" << "timeoutcursorposition" << 1500 << " +1500";
    QTest::newRow("sample size") << "Text3" << "HScroll3" << "samplesize" << 2560 << " =2560";
}

void TestParameterPanel::typingIntoATextBoxChangesNothingElse()
{
    QFETCH(QString, textBox);
    QFETCH(QString, sliderName);
    QFETCH(QString, key);
    QFETCH(int, value);
    QFETCH(QString, token);
    Form1 &form = m_fixture->show();
    auto *box = m_fixture->control<QLineEdit>(textBox);
    m_fixture->click(box);
    // Selecting all makes the typed digits replace the text, so the box reads exactly 123.
    box->selectAll();
    for (char digit : {'1', '2', '3'})
        QTest::keyClick(form.windowHandle(), digit);
    QCOMPARE(box->text(), "123");
    // Typing reaches neither the slider nor the token.
    QCOMPARE(m_fixture->control<QScrollBar>(sliderName)->value(), value);
    QCOMPARE(this->token(key), token);

    // Command9, Restore Defaults, writes the box again from the default, undoing the typed text.
    m_fixture->click(m_fixture->control("Command9"));
    QCOMPARE(box->text(), QString::number(value));
}

void TestParameterPanel::restoreDefaultsPutsTheSlidersBack()
{
    // Values away from the defaults, so Restore Defaults has to move each slider.
    m_fixture->storeSetting("silentcount", " !60");
    m_fixture->storeSetting("timeoutcursorposition", " +2000");
    m_fixture->storeSetting("samplesize", " =3000");
    m_fixture->show();
    QCOMPARE(text("Text1"), "60");

    m_fixture->click(m_fixture->control("Command9"));
    verifyDefaultParameters();
}

// Only the text box shows the default then: each box is written by Restore Defaults itself.
void TestParameterPanel::restoreDefaultsLeavesATokenWhoseSliderHoldsItsDefault_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("textBox");
    QTest::addColumn<QString>("shown");

    // A zero-padded default reads as the default itself, so the slider does not move and the token
    // keeps its leading zero even after Restore Defaults.
    QTest::newRow("silent count") << "silentcount" << " !0100" << "Text1" << "100";
    QTest::newRow("timeout cursor position") << "timeoutcursorposition" << " +01500" << "Text2" << "1500";
    QTest::newRow("sample size") << "samplesize" << " =02560" << "Text3" << "2560";
}

void TestParameterPanel::restoreDefaultsLeavesATokenWhoseSliderHoldsItsDefault()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, textBox);
    QFETCH(QString, shown);
    m_fixture->storeSetting(key, stored);
    m_fixture->show();
    const auto *box = m_fixture->control<QLineEdit>(textBox);
    // Before the restore the box shows the stored text after its two-character marker, such as
    // 0100.
    QCOMPARE(box->text(), stored.mid(2));

    m_fixture->click(m_fixture->control("Command9"));
    QCOMPARE(box->text(), shown);
    QCOMPARE(token(key), stored);
}

void TestParameterPanel::lockCaptionFollowsTheCheckBox()
{
    m_fixture->show();
    auto *lock = m_fixture->control<QCheckBox>("Check1");
    // The caption starts capitalized; after the two toggles it reads in lower case, so it is
    // rewritten on each toggle.
    QCOMPARE(lock->text(), "Samples locked");
    m_fixture->click(lock);
    QVERIFY(!lock->isChecked());
    QCOMPARE(lock->text(), "samples unlocked");
    m_fixture->click(lock);
    QVERIFY(lock->isChecked());
    QCOMPARE(lock->text(), "samples locked");
}

void TestParameterPanel::screensStartTheSamplerWhateverTheLock()
{
    m_fixture->show();
    m_fixture->click(m_fixture->control("Command7"));
    m_fixture->click(m_fixture->control("Command8"));
    // Unlocking between the two Command8 clicks shows the lock has no effect: both launch the help
    // screen with "?".
    m_fixture->click(m_fixture->control("Check1"));
    m_fixture->click(m_fixture->control("Command8"));
    // Command7 opens the screen with the port and the three tokens as arguments.
    const CommandLine screen{Program::Sampler, {"pulsrec.exe", "C2", "!100", "=2560", "+1500"}, WindowState::Maximized,
                              Console::Needed};
    const CommandLine help{Program::Sampler, {"pulsrec.exe", "?"}, WindowState::Maximized, Console::Needed};
    QCOMPARE(m_fixture->launcher->launched, QList<CommandLine>({screen, help, help}));
}

void TestParameterPanel::refreshShowsNewCaptions()
{
    m_fixture->show();
    auto *button = m_fixture->control<QPushButton>("Command1_4");
    // Button 5 has no caption yet.
    QCOMPARE(button->text(), QString());

    m_fixture->folder.write(5, "Power    On and off");
    m_fixture->click(button); // not set until the refresh
    QCOMPARE(m_fixture->launcher->launched.size(), 0);

    // Command4 rereads the captions: the text before the blanks becomes the caption and the rest
    // the tooltip.
    m_fixture->click(m_fixture->control("Command4"));
    QCOMPARE(button->text(), "Power");
    QCOMPARE(button->toolTip(), "On and off");
    m_fixture->click(button);
    QCOMPARE(m_fixture->launcher->launched.last().text(), "pulsrec.exe butt5.but C2");
}

void TestParameterPanel::screenLaunchErrorShowsAWarning()
{
    m_fixture->show();
    // The fixture launcher fails the next launch with this text.
    m_fixture->launcher->failure = "pulsrec.exe: no executable program of that name is on the PATH";
    m_fixture->click(m_fixture->control("Command8"));
    auto *warning = m_fixture->form->findChild<QMessageBox *>("launchWarning");
    QVERIFY(warning);
    // launchWarningReason reads back the reason the box shows; it must equal the failure text.
    QCOMPARE(launchWarningReason(*warning), *m_fixture->launcher->failure);
}

void TestParameterPanel::helpScreenWithoutAWorkingTerminalWarnsAndThePadGoesOn_data()
{
    QTest::addColumn<QString>("terminal"); // on the PATH: a name, or link=target; none for no terminal
    QTest::addColumn<QByteArray>("then");
    QTest::addColumn<QString>("warning");

    // Hint appended to the first two terminal rows; the last row ends with its own hint about the
    // terminals list.
    const QString alternatives = "\nTo use another terminal: sudo update-alternatives --config x-terminal-emulator";
    // An empty terminal name puts no terminal on the PATH.
    QTest::newRow("no terminal at all")
            << QString() << QByteArray()
            << "pulsrec.exe shows its screens in a terminal window, and no terminal was found: "
               "install one, such as the package xterm, gnome-terminal, konsole or xfce4-terminal";
    QTest::newRow("a terminal that ends at once with status 1")
            << "foot" << QByteArray("echo 'error: failed to connect to wayland' >&2\nexit 1\n")
            << "the terminal foot ended at once with exit status 1: error: failed to connect to wayland" + alternatives;
    // Of the two stderr lines only the error is quoted, and the terminal is named after the
    // program the link leads to.
    QTest::newRow("x-terminal-emulator that is footclient, warning before its error")
            << "x-terminal-emulator=footclient"
            << QByteArray("echo 'warn: locale: not UTF-8' >&2\necho 'error: no foot server' >&2\nexit 1\n")
            << "the terminal footclient ended at once with exit status 1: error: no foot server" + alternatives;
    QTest::newRow("xdg-terminal-exec that ends at once")
            << "xdg-terminal-exec" << QByteArray("echo 'no terminal in xdg-terminals.list could start' >&2\nexit 1\n")
            << "the terminal xdg-terminal-exec ended at once with exit status 1: no terminal in xdg-terminals.list could "
               "start\nTo use another terminal, name it first in ~/.config/xdg-terminals.list.";
}

// A real launcher, with a stand-in sampler and a stand-in terminal where the row names one.
void TestParameterPanel::helpScreenWithoutAWorkingTerminalWarnsAndThePadGoesOn()
{
    QFETCH(QString, terminal);
    QFETCH(QByteArray, then);
    QFETCH(QString, warning);
    // Holds the programs for the whole test, so the sampler's log can still be read at the end.
    StandInPrograms programs;
    programs.add("pulsrec.exe");
    // The part after the last '=' is the program written with the row's script; a name without '='
    // is returned whole by section.
    if (!terminal.isEmpty())
        programs.add(terminal.section(u'=', -1), true, then);
    // The part before '=' becomes a link to that program.
    if (terminal.contains(u'='))
        programs.link(terminal.section(u'=', 0, 0), terminal.section(u'=', -1));
    m_fixture->folder.write(1, "Power    On and off");
    // A real ProcessLauncher runs the programs, so each launch starts a real process.
    m_fixture->show(std::make_unique<ProcessLauncher>());

    m_fixture->click(m_fixture->control("Command8"));
    QMessageBox *shown = nullptr;
    // Double parentheses mark the assignment inside the condition as intended; the box is found
    // once the launch has failed.
    QTRY_VERIFY((shown = m_fixture->form->findChild<QMessageBox *>("launchWarning")));
    QTRY_VERIFY(shown->isVisible());
    // Not modal, so the pad keeps working under it.
    QVERIFY(!shown->isModal());
    QCOMPARE(shown->text(), "A program could not be started.");
    QCOMPARE(launchWarningReason(*shown), warning);
    // What to do comes on lines of their own, each whole: a command split at one of its hyphens reads as two.
    const QStringList whatToDo = warning.split(u'\n').mid(1);
    const QStringList laidOut = launchWarningLines(*shown);
    for (const QString &line : whatToDo)
        QVERIFY2(laidOut.contains(line), qPrintable(laidOut.join(u'|')));

    // A pad button still launches the sampler after the warning.
    m_fixture->click(m_fixture->padButton(0));
    // section drops the log line's first space-separated field, leaving the bracketed arguments.
    QTRY_COMPARE(programs.log("pulsrec.exe").section(u' ', 1), "[butt1.but] [C2]\n");
    QVERIFY(m_fixture->form->close());
    // Closing the form saves the settings, port " C2" among them.
    QCOMPARE(m_fixture->storedSetting("port"), " C2");
}

QTEST_MAIN(TestParameterPanel)
#include "tst_parameterpanel.moc"
