/*
 * Checks the pad window Form1 through the Form1Test fixture: open() loads the form without showing
 * it, and show() puts it on screen. Tests reach widgets by object name or by pad index. init
 * writes button files 1 and 7, so pad buttons 0 and 6 hold captions and every other pad button is
 * empty. Design positions are given in twips and turned into pixels at the form's logical
 * resolution by pixels(). Clicks go to the fixture's recording launcher, so tests compare the
 * command lines it kept instead of watching programs start.
 */
#include "form1test.h"
#include "launchwarning.h"
#include "window/label.h"
#include "window/pushbutton.h"
#include "window/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

// Qt Test runs every private slot as a test, calling init before and cleanup after each one; a
// slot ending in _data supplies the rows that the same-named test reads with QFETCH.
class TestForm1 : public Form1Test
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowIsCaptionedAndCannotBeMaximized();
    void padButtonsLieInTheirGrids_data();
    void padButtonsLieInTheirGrids();
    void panelControlsLieInPlace_data();
    void panelControlsLieInPlace();
    void slidersHaveTheirRangesAndSteps_data();
    void slidersHaveTheirRangesAndSteps();
    void tabOrderFollowsTheDesign();
    void tabEntersThePortGroupOnTheSelectedPort_data();
    void tabEntersThePortGroupOnTheSelectedPort();
    void arrowKeysMoveThePortAndTheTabStop();
    void loadingFillsThePadBeforeTheWindowIsShown();
    void closingSavesTheSettings();

    void leftClickPlaysASetButton();
    void releaseGoesToTheButtonWhereThePressBegan();
    void lockGuardsSamplingAndEditing();
    void middleClickDoesNothing();
    void keyboardDoesNotActivateAPadButton_data();
    void keyboardDoesNotActivateAPadButton();
    void launchErrorShowsAWarningAndThePadGoesOn();
    void captionIsShownAsItStands();
    void windowTextsFitTheirBoxes_data();
    void windowTextsFitTheirBoxes();
    void captionsTooWideAreCutAtTheirEnd_data();
    void captionsTooWideAreCutAtTheirEnd();
    void toolTipIsShownAsPlainText_data();
    void toolTipIsShownAsPlainText();
    void longToolTipIsLaidOutAsAPlainOne_data();
    void longToolTipIsLaidOutAsAPlainOne();

private:
    // Builds the pixel rectangle a control should have from its design rectangle in twips,
    // converting horizontal values at the form's horizontal resolution and vertical ones at its
    // vertical resolution.
    QRect pixels(int left, int top, int width, int height) const;
    // Moves the mouse onto the centre of a widget of the form so that Qt shows that widget's
    // tooltip.
    void hover(const QWidget *widget) const;
    // Returns Qt's visible tooltip label, or null when no tooltip is showing.
    static const QLabel *shownToolTip();
};

void TestForm1::init()
{
    // The base fixture is set up first, because the button files go into its folder and must exist
    // before a test opens the form, which reads them while loading.
    Form1Test::init();
    // Button file 1 holds the caption "TV on", then blanks, then the tooltip; file 7 holds a
    // caption alone.
    m_fixture->folder.write(1, "TV on    Television power");
    m_fixture->folder.write(7, "Vol +");
}

void TestForm1::cleanup()
{
    // The tooltip is a top-level widget of its own and can outlive the form, so it is hidden
    // first; otherwise shownToolTip could find it in the next test.
    QToolTip::hideText();
    Form1Test::cleanup();
}

QRect TestForm1::pixels(int left, int top, int width, int height) const
{
    // A twip is 1/1440 inch, so at 96 dots per inch the 120-twip margin of the first pad button is
    // 120 * 96 / 1440 = 8 pixels.
    const qreal x = m_fixture->form->logicalDpiX();
    const qreal y = m_fixture->form->logicalDpiY();
    return QRect(twipsToPixels(left, x), twipsToPixels(top, y), twipsToPixels(width, x), twipsToPixels(height, y));
}

void TestForm1::windowIsCaptionedAndCannotBeMaximized()
{
    Form1 &form = m_fixture->open();
    // The window keeps its minimize button but offers no maximize button, and it always carries an
    // icon.
    QCOMPARE(form.windowTitle(), "remote control 50-button demo");
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!form.windowIcon().isNull());
}

void TestForm1::padButtonsLieInTheirGrids_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("twips");

    // Large buttons 0 to 19 stand five to a row on a 600-twip pitch both ways. Button 19 is in row
    // 3, column 4, so it sits at 120 + 4 * 600 = 2520 and 120 + 3 * 600 = 1920.
    QTest::newRow("first large") << 0 << QRect(120, 120, 492, 492);
    QTest::newRow("second large row") << 5 << QRect(120, 720, 492, 492);
    QTest::newRow("last large") << 19 << QRect(2520, 1920, 492, 492);
    // Small buttons 20 to 49 stand six to a row, 600 twips apart across and 480 down. Button 49 is
    // 29 places in, which is row 4, column 5, so it sits at 3240 + 5 * 600 = 6240 and 120 + 4 *
    // 480 = 2040.
    QTest::newRow("first small") << 20 << QRect(3240, 120, 492, 375);
    QTest::newRow("end of first small row") << 25 << QRect(6240, 120, 492, 375);
    QTest::newRow("second small row") << 26 << QRect(3240, 600, 492, 375);
    QTest::newRow("last small") << 49 << QRect(6240, 2040, 492, 375);
}

void TestForm1::padButtonsLieInTheirGrids()
{
    QFETCH(int, index);
    QFETCH(QRect, twips);
    m_fixture->open();
    // geometry() is relative to the parent widget, so these pad positions are form coordinates.
    QCOMPARE(m_fixture->padButton(index)->geometry(), pixels(twips.x(), twips.y(), twips.width(), twips.height()));
}

void TestForm1::panelControlsLieInPlace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("text");

    // Each row gives the control's object name, its parent's object name, its rectangle in twips
    // within that parent, and the text it shows.
    QTest::newRow("Command2") << "Command2" << "Form1" << QRect(120, 2520, 2895, 255)
                              << "20 buttons / 50 buttons / 50 + controls";
    QTest::newRow("Label6") << "Label6" << "Form1" << QRect(3360, 2520, 3375, 255)
                            << "another 30 buttons if first 20 not enough";
    QTest::newRow("Label5") << "Label5" << "Form1" << QRect(2040, 2880, 4695, 255)
                            << "remember to hit 'refresh captions' after grabbing each sample";
    QTest::newRow("Frame1") << "Frame1" << "Form1" << QRect(240, 3240, 1572, 1812) << "Select COM Port";
    // Option4 lies inside Frame1, so its rectangle is measured from the frame's corner, not the
    // form's.
    QTest::newRow("Option4") << "Option4" << "Frame1" << QRect(120, 1320, 975, 372) << "COM4";
    QTest::newRow("HScroll2") << "HScroll2" << "Form1" << QRect(2160, 3960, 2052, 252) << "";
    QTest::newRow("Text1") << "Text1" << "Form1" << QRect(4320, 4560, 372, 288) << "100";
    QTest::newRow("Command7") << "Command7" << "Form1" << QRect(5880, 3360, 852, 492) << "Sample Screen";
    QTest::newRow("Check1") << "Check1" << "Form1" << QRect(4920, 4560, 1575, 255) << "Samples locked";
    QTest::newRow("Label4") << "Label4" << "Form1" << QRect(2160, 4920, 2532, 252) << "read the docs before changing";
}

void TestForm1::panelControlsLieInPlace()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, twips);
    QFETCH(QString, text);
    m_fixture->open();
    QWidget *control = m_fixture->control(name);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), pixels(twips.x(), twips.y(), twips.width(), twips.height()));
    // A group box shows its text through its title property. A scroll bar has no text property, so
    // its invalid QVariant converts to the empty string that the HScroll2 row expects.
    const QVariant shown = control->property(control->inherits("QGroupBox") ? "title" : "text");
    QCOMPARE(shown.toString(), text);
}

void TestForm1::slidersHaveTheirRangesAndSteps_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("smallStep");
    QTest::addColumn<int>("largeStep");

    // Each row gives a horizontal scroll bar's minimum, maximum, arrow step (singleStep) and page
    // step (pageStep).
    QTest::newRow("silent count") << "HScroll1" << 50 << 200 << 1 << 10;
    QTest::newRow("timeout cursor position") << "HScroll2" << 700 << 4898 << 20 << 200;
    QTest::newRow("sample size") << "HScroll3" << 1500 << 5000 << 20 << 200;
}

void TestForm1::slidersHaveTheirRangesAndSteps()
{
    QFETCH(QString, name);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, smallStep);
    QFETCH(int, largeStep);
    m_fixture->open();
    const auto *slider = m_fixture->control<QScrollBar>(name);
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    QCOMPARE(slider->minimum(), minimum);
    QCOMPARE(slider->maximum(), maximum);
    QCOMPARE(slider->singleStep(), smallStep);
    QCOMPARE(slider->pageStep(), largeStep);
    // With tracking off, Qt emits valueChanged only when the user lets go of the slider, not at
    // every position while it is dragged.
    QVERIFY(!slider->hasTracking());
}

void TestForm1::tabOrderFollowsTheDesign()
{
    m_fixture->open();
    // The chain starts at pad button 0, then runs through the panel controls, then pad buttons 1
    // to 19, Command2 and Check1, and ends with pad buttons 20 to 49.
    QStringList expected = {"Command1_0", "Command7", "Command8", "Option1", "Option2", "Option3", "Option4",
                            "HScroll1", "Text1", "HScroll2", "HScroll3", "Text2", "Text3", "Command9", "Command4"};
    for (int index = 1; index <= 19; ++index)
        expected << QStringLiteral("Command1_%1").arg(index);
    expected << "Command2" << "Check1";
    for (int index = 20; index <= 49; ++index)
        expected << QStringLiteral("Command1_%1").arg(index);

    QStringList chain;
    QWidget *first = m_fixture->padButton(0);
    QWidget *widget = first;
    // Walks the focus chain once around from pad button 0. The size bound ends the loop even if
    // the chain never returns to its start; a chain one name too long then makes the comparison
    // fail.
    do {
        // Every control that takes the focus; of the option group only the selected option is a tab stop.
        if (widget->focusPolicy() != Qt::NoFocus)
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != first && chain.size() <= expected.size());
    QCOMPARE(chain, expected);
}

void TestForm1::tabEntersThePortGroupOnTheSelectedPort_data()
{
    QTest::addColumn<QString>("storedPort");
    QTest::addColumn<QString>("tabStop");
    QTest::addColumn<QString>("portAfterSpace");

    // The stored port token starts with a blank, as the form saves it. With an empty store the
    // form starts on COM2. " C5" matches no option, so nothing is checked, Tab lands on Option1,
    // and Space picks " C1".
    QTest::newRow("COM1") << " C1" << "Option1" << " C1";
    QTest::newRow("COM2 of an empty store") << QString() << "Option2" << " C2";
    QTest::newRow("COM4") << " C4" << "Option4" << " C4";
    QTest::newRow("no port selected: the first option") << " C5" << "Option1" << " C1";
}

void TestForm1::tabEntersThePortGroupOnTheSelectedPort()
{
    QFETCH(QString, storedPort);
    QFETCH(QString, tabStop);
    QFETCH(QString, portAfterSpace);
    // The setting is stored before show() because the form reads its settings while loading.
    if (!storedPort.isNull())
        m_fixture->storeSetting("port", storedPort);
    Form1 &form = m_fixture->show();
    QWidget *before = m_fixture->control("Command8"); // the last tab stop ahead of the group
    before->setFocus();
    // Focus reaches the widget only once the window is active, so this waits for it instead of
    // checking at once.
    QTRY_VERIFY(before->hasFocus());

    QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), tabStop);
    // Space checks the focused option, which sets the pad's port token.
    QTest::keyClick(form.windowHandle(), Qt::Key_Space);
    QCOMPARE(form.state().port, portAfterSpace);

    // Tab leaves the group after one stop. Backtab must come back to the same option, the checked
    // one, and not to the group's last option.
    QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), "HScroll1");
    QTest::keyClick(form.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), tabStop);
}

void TestForm1::arrowKeysMoveThePortAndTheTabStop()
{
    Form1 &form = m_fixture->show();
    QWidget *before = m_fixture->control("Command8");
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());

    QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
    // Without a stored port the form starts on COM2, so Tab enters the group on Option2.
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), "Option2");
    // An arrow key moves both the focus and the check to the next option, so the port changes
    // without Space.
    QTest::keyClick(form.windowHandle(), Qt::Key_Down);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), "Option3");
    QCOMPARE(form.state().port, " C3");

    QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), "HScroll1");
    QTest::keyClick(form.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    // The group's tab stop has followed the check to Option3.
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), "Option3");
}

void TestForm1::loadingFillsThePadBeforeTheWindowIsShown()
{
    Form1 &form = m_fixture->open();
    // open() loads the button files but leaves the window hidden, so these texts come from loading
    // alone.
    QVERIFY(!form.isVisible());
    // The caption is the part of the field before the blanks, and the text after them becomes the
    // tooltip.
    QCOMPARE(m_fixture->control<QPushButton>("Command1_0")->text(), "TV on");
    QCOMPARE(m_fixture->padButton(0)->toolTip(), "Television power");
    // Pad button 1 has no file, so its caption is empty.
    QCOMPARE(m_fixture->control<QPushButton>("Command1_1")->text(), QString());
    // After loading, the state's buttonfile names the fiftieth file, even though only two files
    // were written.
    QCOMPARE(form.state().buttonfile, "butt50.but");
}

void TestForm1::closingSavesTheSettings()
{
    Form1 &form = m_fixture->show();
    QVERIFY(form.close());
    // Each stored value starts with a blank. The numeric ones carry the same sign that the sampler
    // gets on its command line: !100, =2560 and +1500.
    QCOMPARE(m_fixture->storedSetting("port"), " C2");
    QCOMPARE(m_fixture->storedSetting("silentcount"), " !100");
    QCOMPARE(m_fixture->storedSetting("samplesize"), " =2560");
    QCOMPARE(m_fixture->storedSetting("timeoutcursorposition"), " +1500");
    QCOMPARE(m_fixture->storedSetting("formsize"), " 0");
}

void TestForm1::leftClickPlaysASetButton()
{
    m_fixture->show();
    // Pad button 6 has a file, so a left click plays butt7.but, minimized, on port C2. The file
    // number is the pad index plus one, and the port token loses its leading blank.
    m_fixture->click(m_fixture->padButton(6));
    m_fixture->click(m_fixture->padButton(1)); // not set: nothing
    QCOMPARE(m_fixture->launcher->launched,
             QList<CommandLine>({{Program::Sampler, {"pulsrec.exe", "butt7.but", "C2"}, WindowState::Minimized}}));
    // The click on the empty button still makes butt2.but the current file, even though nothing
    // was launched.
    QCOMPARE(m_fixture->form->state().buttonfile, "butt2.but");
}

void TestForm1::releaseGoesToTheButtonWhereThePressBegan()
{
    Form1 &form = m_fixture->show();
    // Pressing on button 6 and releasing on button 9 plays button 6, so the button under the press
    // decides, not the one under the release.
    QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, m_fixture->centreOf(m_fixture->padButton(6)));
    QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, m_fixture->centreOf(m_fixture->padButton(9)));
    QTest::mousePress(form.windowHandle(), Qt::RightButton, {}, m_fixture->centreOf(m_fixture->padButton(9)));
    QTest::mouseRelease(form.windowHandle(), Qt::RightButton, {}, m_fixture->centreOf(m_fixture->padButton(6)));
    QCOMPARE(m_fixture->launcher->launched,
             QList<CommandLine>({{Program::Sampler, {"pulsrec.exe", "butt7.but", "C2"}, WindowState::Minimized}}));
    // The right press on button 9 made butt10.but current; with the samples locked it launched
    // nothing.
    QCOMPARE(form.state().buttonfile, "butt10.but");
}

void TestForm1::lockGuardsSamplingAndEditing()
{
    m_fixture->show();
    QWidget *notSet = m_fixture->padButton(2);
    QWidget *set = m_fixture->padButton(6);
    // The samples start locked, so neither sampling an empty button nor editing a set one launches
    // anything.
    m_fixture->click(notSet, Qt::LeftButton, Qt::ShiftModifier);
    m_fixture->click(set, Qt::RightButton);
    QCOMPARE(m_fixture->launcher->launched, QList<CommandLine>());

    // Clicking Check1 unlocks the samples.
    m_fixture->click(m_fixture->control("Check1"));
    // With the samples unlocked, Shift and a left click on an empty button records into butt3.but
    // with the sampler settings and wants a console, and Control and a right click on a set button
    // opens butt7.but in the editor.
    m_fixture->click(notSet, Qt::LeftButton, Qt::ShiftModifier);
    m_fixture->click(set, Qt::RightButton, Qt::ControlModifier);
    m_fixture->click(notSet); // sampled, but not set until the next refresh
    QCOMPARE(m_fixture->launcher->launched,
             QList<CommandLine>({{Program::Sampler, {"pulsrec.exe", "butt3.but", "q", "C2", "!100", "=2560", "+1500"},
                                  WindowState::Minimized, Console::Wanted},
                                 {Program::Editor, {"notepad.exe", "butt7.but"}, WindowState::Normal}}));
}

void TestForm1::middleClickDoesNothing()
{
    m_fixture->show();
    // The samples are unlocked first, so the empty launch list is not caused by the lock.
    m_fixture->click(m_fixture->control("Check1"));
    m_fixture->click(m_fixture->padButton(6), Qt::MiddleButton);
    QCOMPARE(m_fixture->launcher->launched, QList<CommandLine>());
    // The middle click still makes the clicked button's file current: butt7.but for pad index 6.
    QCOMPARE(m_fixture->form->state().buttonfile, "butt7.but");
}

void TestForm1::keyboardDoesNotActivateAPadButton_data()
{
    QTest::addColumn<Qt::Key>("key");

    QTest::newRow("space") << Qt::Key_Space;
    QTest::newRow("enter") << Qt::Key_Return;
}

void TestForm1::keyboardDoesNotActivateAPadButton()
{
    // Each row gives a key that, pressed on a focused pad button, must launch nothing.
    QFETCH(Qt::Key, key);
    Form1 &form = m_fixture->show();
    QWidget *button = m_fixture->padButton(6);
    button->setFocus();
    QTRY_VERIFY(button->hasFocus());
    QTest::keyClick(form.windowHandle(), key);
    QCOMPARE(m_fixture->launcher->launched, QList<CommandLine>());
}

void TestForm1::launchErrorShowsAWarningAndThePadGoesOn()
{
    m_fixture->show();
    // The recording launcher returns this message as its error instead of recording a success.
    m_fixture->launcher->failure = "pulsrec.exe: no executable program of that name is on the PATH";
    m_fixture->click(m_fixture->padButton(6));

    // The form puts its warning in a QMessageBox child named launchWarning.
    auto *warning = m_fixture->form->findChild<QMessageBox *>("launchWarning");
    QVERIFY(warning);
    QTRY_VERIFY(warning->isVisible());
    // The warning is not modal, so the pad stays usable while it is open.
    QVERIFY(!warning->isModal());
    QCOMPARE(launchWarningReason(*warning), *m_fixture->launcher->failure);

    // With the failure cleared, the next click must launch again.
    m_fixture->launcher->failure.reset();
    m_fixture->click(m_fixture->padButton(0));
    // The failed attempt was also recorded, so after one more click the list holds two command
    // lines.
    QCOMPARE(m_fixture->launcher->launched.size(), 2);
    // text() joins the command line's words with single blanks.
    QCOMPARE(m_fixture->launcher->launched.last().text(), "pulsrec.exe butt1.but C2");
    QVERIFY(m_fixture->form->close());
    // Closing after a failed launch still saves the settings.
    QCOMPARE(m_fixture->storedSetting("port"), " C2");
}

void TestForm1::captionIsShownAsItStands()
{
    m_fixture->folder.write(2, "Rock&Roll");
    m_fixture->open();
    auto *button = m_fixture->control<QPushButton>("Command1_1");
    // A single '&' on a QPushButton would mark a shortcut letter and disappear from view, so the
    // caption is shown with the '&' doubled to keep it as written.
    QCOMPARE(button->text(), "Rock&&Roll");
}

void TestForm1::windowTextsFitTheirBoxes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("checkBoxClicks");

    // Each row names one of the window's own controls at its designed text.
    for (const char *name : {"Command2", "Command4", "Command7", "Command8", "Command9", "Label1", "Label2", "Label3",
                             "Label4", "Label5", "Label6", "Frame1", "Option1", "Option2", "Option3", "Option4"})
        QTest::newRow(name) << name << 0;
    // Check1 is checked after zero, one and two clicks, so its text is measured in each lock
    // state.
    QTest::newRow("Check1 as designed") << "Check1" << 0;
    QTest::newRow("Check1 unlocked") << "Check1" << 1;
    QTest::newRow("Check1 locked again") << "Check1" << 2;
}

// The window's own texts are shown whole at 96 dots per inch: on one line, or broken at blanks where the
// box holds more lines, never cut short.
void TestForm1::windowTextsFitTheirBoxes()
{
    QFETCH(QString, name);
    QFETCH(int, checkBoxClicks);
    Form1 &form = m_fixture->show();
    // Twips convert to the design's pixel sizes only at 96 dots per inch, so the measurement is
    // tied to that resolution.
    QCOMPARE(form.logicalDpiX(), 96);
    // Each click toggles the lock before Check1 is measured.
    for (int click = 0; click < checkBoxClicks; ++click)
        m_fixture->click(m_fixture->control("Check1"));

    QWidget *control = m_fixture->control(name);
    // The font family is used only in the failure message.
    const QString font = QFontInfo(control->font()).family();
    // For the project's own button and label types, the shown text may hold line breaks; putting
    // blanks back in their place must give the whole text, so the text was broken only at blanks
    // and nothing was cut off.
    if (const auto *button = qobject_cast<PushButton *>(control)) {
        QCOMPARE(button->shownCaption().replace(u'\n', u' '), button->text());
    } else if (const auto *label = qobject_cast<Label *>(control)) {
        QCOMPARE(label->shownText().replace(u'\n', u' '), label->text());
    } else if (const auto *frame = qobject_cast<QGroupBox *>(control)) {
        // A group box title must fit in one line within the box's contents width.
        QVERIFY2(frame->fontMetrics().horizontalAdvance(frame->title()) <= frame->contentsRect().width(),
                 qPrintable(font));
    } else {
        const auto *box = qobject_cast<QAbstractButton *>(control);
        QStyleOptionButton option;
        option.initFrom(box);
        const bool isCheckBox = qobject_cast<const QCheckBox *>(box);
        // For a check box or radio button, the room for the text is the style's contents
        // rectangle, which leaves out the indicator.
        const QRect room = box->style()->subElementRect(
                isCheckBox ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, box);
        QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) <= room.width(),
                 qPrintable(QStringLiteral("\"%1\" in %2").arg(box->text(), font)));
    }
}

void TestForm1::captionsTooWideAreCutAtTheirEnd_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("lastWordWhole");

    // A large pad button holds two lines, a small one one.
    QTest::newRow("fits") << 0 << "Power" << true;
    // Each row gives a pad index (0 is large, 20 is small), a caption, and whether the last word
    // of the caption ends up alone and whole on the last shown line.
    QTest::newRow("two words, large") << 0 << "Volume Up" << true;
    QTest::newRow("word and digit, large") << 0 << "Channel 1" << true;
    QTest::newRow("ampersand, large") << 0 << "Rec&Play" << false;
    QTest::newRow("one long word, large") << 0 << "muteToolt" << false;
    QTest::newRow("wide letters, large") << 0 << "WWWW WWWW" << false;
    // On a one-line small button, "Volume Up" shows only its first word with an ellipsis, so the
    // last line is not "Up".
    QTest::newRow("two words, small") << 20 << "Volume Up" << false;
    QTest::newRow("word and digit, small") << 20 << "Channel 1" << false;
    QTest::newRow("ampersand, small") << 20 << "Rec&Play" << false;
}

void TestForm1::captionsTooWideAreCutAtTheirEnd()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(bool, lastWordWhole);
    // Button file numbers are the pad index plus one.
    m_fixture->folder.write(index + 1, caption.toUtf8());
    m_fixture->open();
    const auto *button = qobject_cast<PushButton *>(m_fixture->padButton(index));
    // shownCaption doubles '&' to show it literally, so the pair is folded back before comparing
    // with the caption.
    const QString shown = button->shownCaption().replace(QStringLiteral("&&"), QStringLiteral("&"));

    // For example, "Volume Up" on a large button shows as "Volume" and "Up". Each line fits, each
    // starts a word, and the last line equals the caption's last word, which gives true.
    const QStringList lines = shown.split(u'\n');
    for (const QString &line : lines) {
        // Every line must fit within the button's contents width at the button's font.
        QVERIFY2(button->fontMetrics().horizontalAdvance(line) <= button->contentsRect().width(), qPrintable(line));
        // Each line shows the beginning of a word; a line cut short ends with an ellipsis.
        const QString kept = line.endsWith(u'…') ? line.chopped(1) : line;
        // A line that is only an ellipsis would show no part of the caption.
        QVERIFY2(!kept.isEmpty(), qPrintable(shown));
        // indexOf finds the first occurrence of the line's text in the caption. That occurrence
        // must start the caption or follow a blank, so no line begins in the middle of a word.
        const qsizetype at = caption.indexOf(kept);
        QVERIFY2(at == 0 || (at > 0 && caption.at(at - 1) == u' '), qPrintable(shown));
    }
    // Either the whole caption is shown, with blanks where the lines break, or an ellipsis marks
    // where text was cut.
    QVERIFY2(QString(shown).replace(u'\n', u' ') == caption || shown.contains(u'…'), qPrintable(shown));
    // section(' ', -1) is the caption's last word; for "Power" it is the whole caption.
    QCOMPARE(lines.last() == caption.section(u' ', -1), lastWordWhole);
}

void TestForm1::hover(const QWidget *widget) const
{
    QWindow *window = m_fixture->form->windowHandle();
    // Moving to a point near the corner first makes the move to the centre always a change of
    // position, even when the cursor already rests there.
    QTest::mouseMove(window, QPoint(1, 1));
    QTest::mouseMove(window, m_fixture->centreOf(widget));
}

const QLabel *TestForm1::shownToolTip()
{
    // Qt's tooltip is found among the top-level widgets by the object name Qt gives its label, and
    // only while it is visible.
    for (const QWidget *candidate : QApplication::topLevelWidgets())
        if (candidate->objectName() == "qtooltip_label" && candidate->isVisible())
            return qobject_cast<const QLabel *>(candidate);
    return nullptr;
}

void TestForm1::toolTipIsShownAsPlainText_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("toolTip");

    // After the caption "Vol +" and four blanks, the rest of the field is the tooltip, with any
    // further blanks kept. Each expected tooltip must show exactly as written, so tags and
    // entities are not interpreted.
    QTest::newRow("bold tag") << QByteArray("Vol +    <b>louder</b>") << "<b>louder</b>";
    QTest::newRow("line break tag") << QByteArray("Vol +    a<br>b") << "a<br>b";
    QTest::newRow("entity after a tag") << QByteArray("Vol +    <i>fish</i> &amp; chips") << "<i>fish</i> &amp; chips";
    QTest::newRow("escaped angle bracket") << QByteArray("Vol +    &lt;b&gt; is bold") << "&lt;b&gt; is bold";
    QTest::newRow("blanks kept") << QByteArray("Vol +      <u>two</u>  blanks") << "  <u>two</u>  blanks";
    QTest::newRow("plain") << QByteArray("Vol +    Volume up") << "Volume up";
}

void TestForm1::toolTipIsShownAsPlainText()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, toolTip);
    m_fixture->folder.write(1, field);
    m_fixture->show();
    // The tooltip property holds the raw text from the file.
    QCOMPARE(m_fixture->padButton(0)->toolTip(), toolTip);

    hover(m_fixture->padButton(0));
    const QLabel *tip = nullptr;
    QTRY_VERIFY((tip = shownToolTip()));
    QString shown = tip->text();
    // The label may hold rich text that encodes the raw text. Rendering it back to plain text must
    // give the raw text, tags and entities still visible; a label holding plain text is compared
    // as it is.
    if (Qt::mightBeRichText(shown)) {
        QTextDocument rendered;
        rendered.setHtml(shown);
        shown = rendered.toPlainText();
    }
    QCOMPARE(shown, toolTip);
}

void TestForm1::longToolTipIsLaidOutAsAPlainOne_data()
{
    QTest::addColumn<int>("repeats");
    QTest::addColumn<bool>("wrapped");

    // Qt keeps a plain tooltip on one line, unless it is wider than the screen.
    QTest::newRow("narrower than the screen") << 5 << false;
    QTest::newRow("wider than the screen") << 60 << true;
}

void TestForm1::longToolTipIsLaidOutAsAPlainOne()
{
    QFETCH(int, repeats);
    QFETCH(bool, wrapped);
    // The tooltip is the marked-up phrase repeated, so it looks like rich text but must be laid
    // out as plain text.
    m_fixture->folder.write(1, "Vol +    " + QByteArray("<b>louder</b> ").repeated(repeats));
    Form1 &form = m_fixture->show();

    hover(m_fixture->control("Command4")); // a plain tooltip of one line
    const QLabel *plain = nullptr;
    // The height of a one-line plain tooltip is measured on Command4 and serves as the yardstick.
    QTRY_VERIFY((plain = shownToolTip()));
    QVERIFY(!Qt::mightBeRichText(plain->text()));
    const int oneLine = plain->height();
    QToolTip::hideText();
    // The yardstick tooltip must be gone before the next hover, or shownToolTip would return it
    // again.
    QTRY_VERIFY(!shownToolTip());

    hover(m_fixture->padButton(0));
    const QLabel *tip = nullptr;
    QTRY_VERIFY((tip = shownToolTip()));
    // Whether or not it wraps, the tooltip never gets wider than the screen, and it grows taller
    // than one line only when it is wrapped.
    QVERIFY(tip->width() <= form.screen()->geometry().width());
    QCOMPARE(tip->height() > oneLine, wrapped);
}

// Creates the QApplication these widget tests need and runs every test slot. The moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
