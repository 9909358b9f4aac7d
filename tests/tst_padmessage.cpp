/*
 * Checks the message window that Form1 opens beside the pad when its launcher emits failedUnseen,
 * or when a plain left click hits a pad button that holds no sample. Each test builds the form
 * through the Form1Test fixture, whose init gives button 1 a caption, so padButton(0) holds a
 * sample while the other buttons stay empty. showWithMessage shows the form, emits one failure and
 * waits until the message is exposed. The tests then find the message by the object name
 * padMessage, read its summary and reason labels, and use the fixture launcher's launched list to
 * tell whether a key or click also reached the sampler.
 */
#include "form1test.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace {

const QString notPlayed = QStringLiteral("Sample not played");
// Compared exactly against the reason label, so the line feed must reach the label unchanged.
const QString noReceiver = QStringLiteral("COM2: no infrared receiver or transmitter is plugged in; plug in one "
                                          "that Linux drives\nLinux lists none under /sys/class/rc.");

} // namespace

// The pad's own message, for a failure that the desktop could not show and for a click on a button that
// holds no sample: beside the pad, one at a time, closed by Enter or Esc, and never in the way of a click.
class TestPadMessage : public Form1Test
{
    Q_OBJECT

private slots:
    void init();
    void unseenFailureIsShownBesideThePad();
    void keyInThePadClosesIt_data();
    void keyInThePadClosesIt();
    void aClickOnItClosesIt();
    void oneMessageAtATime();
    void itFollowsThePad();
    void padButtonsWorkWhileItShows();
    void aClickOnAButtonWithoutSample_data();
    void aClickOnAButtonWithoutSample();

private:
    Form1 &showWithMessage();
    // Null until the form first needs a message; it is looked up among the form's children
    // although it shows as a window of its own.
    QWidget *message() const { return m_fixture->form->findChild<QWidget *>("padMessage"); }
    // Dereferences both the message and the named label, so it may only be called once a message
    // exists.
    QString shown(const char *label) const { return message()->findChild<QLabel *>(label)->text(); }
    QList<QWidget *> visibleMessages() const;
};

void TestPadMessage::init()
{
    // Runs first so the fixture exists before a caption is written into its folder.
    Form1Test::init();
    // Button 1's caption is the sample padButton(0) plays; every other button stays empty, which
    // aClickOnAButtonWithoutSample uses for buttons 5 and 50.
    m_fixture->folder.write(1, "Power    Television power");
}

Form1 &TestPadMessage::showWithMessage()
{
    Form1 &form = m_fixture->show();
    // Emitted directly on the fixture's launcher, as a launch failure that the desktop did not
    // show would be.
    emit m_fixture->launcher->failedUnseen(notPlayed, noReceiver);
    // A timeout only warns, so the calling test goes on and its own checks decide the result.
    if (!QTest::qWaitForWindowExposed(message()))
        qWarning("the message was not shown");
    return form;
}

// Scans every top-level widget of the application, not only the form's children, so a second
// message window would be counted wherever it came from.
QList<QWidget *> TestPadMessage::visibleMessages() const
{
    QList<QWidget *> shownMessages;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "padMessage" && widget->isVisible())
            shownMessages += widget;
    }
    return shownMessages;
}

// The offscreen platform activates every window it shows but a tooltip: that the pad keeps the focus on
// a desktop is held on X11 by the end-to-end test failed_press.sh.
void TestPadMessage::unseenFailureIsShownBesideThePad()
{
    m_fixture->show();
    // No message widget exists before the first failure.
    QCOMPARE(message(), nullptr);

    emit m_fixture->launcher->failedUnseen(notPlayed, noReceiver);
    QVERIFY(message());
    QTRY_VERIFY(message()->isVisible());
    // isWindow proves the message is a separate top-level window, not a widget inside the pad.
    QVERIFY(message()->isWindow());
    QCOMPARE(shown("padMessageSummary"), notPlayed);
    QCOMPARE(shown("padMessageReason"), noReceiver);
    QCOMPARE(message()->windowTitle(), notPlayed);
    // The frames must not overlap: the message sits beside the pad, so it never covers a button.
    QVERIFY(!message()->frameGeometry().intersects(m_fixture->form->frameGeometry()));
}

void TestPadMessage::keyInThePadClosesIt_data()
{
    QTest::addColumn<Qt::Key>("key");

    QTest::newRow("Esc") << Qt::Key_Escape;
    QTest::newRow("Enter") << Qt::Key_Return;
    QTest::newRow("Enter on the keypad") << Qt::Key_Enter;
}

void TestPadMessage::keyInThePadClosesIt()
{
    QFETCH(Qt::Key, key);
    Form1 &form = showWithMessage();
    // The key goes to the pad's window while a pad button has the focus, so it is the pad, not the
    // message, that must close it.
    m_fixture->padButton(0)->setFocus();

    QTest::keyClick(form.windowHandle(), key);
    QTRY_VERIFY(!message()->isVisible());
    // The closing key must not also press the focused button.
    QCOMPARE(m_fixture->launcher->launched, QList<CommandLine>());

    // With the message closed, the key is the pad's again: it does nothing there.
    QTest::keyClick(form.windowHandle(), key);
    QVERIFY(form.isVisible());
    QCOMPARE(m_fixture->launcher->launched, QList<CommandLine>());
}

void TestPadMessage::aClickOnItClosesIt()
{
    showWithMessage();
    // The click lands at the centre of the message's own window.
    QTest::mouseClick(message()->windowHandle(), Qt::LeftButton, {}, message()->rect().center());
    QTRY_VERIFY(!message()->isVisible());
}

void TestPadMessage::oneMessageAtATime()
{
    Form1 &form = showWithMessage();
    // A second failure arrives while the first message is still open.
    emit m_fixture->launcher->failedUnseen("Sample not recorded", "COM3 has no infrared device");
    // Still exactly one visible message, the same widget message() finds, now holding the second
    // failure's texts.
    QTRY_COMPARE(visibleMessages(), QList<QWidget *>{message()});
    QCOMPARE(shown("padMessageSummary"), "Sample not recorded");
    QCOMPARE(shown("padMessageReason"), "COM3 has no infrared device");

    QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
    QTRY_COMPARE(visibleMessages(), QList<QWidget *>());
    emit m_fixture->launcher->failedUnseen(notPlayed, noReceiver);
    QTRY_COMPARE(visibleMessages(), QList<QWidget *>{message()});
    // After a close and a new failure the form holds one padMessage child: none is left behind.
    QCOMPARE(form.findChildren<QWidget *>("padMessage").size(), 1);
}

// The window grows downwards from its smallest size to everything: the message moves out of its way.
void TestPadMessage::itFollowsThePad()
{
    // Stored before the form shows, so the form opens at that size and the first frame is the
    // smaller one.
    m_fixture->storeSetting("formsize", " 1");
    Form1 &form = showWithMessage();
    const QRect small = form.frameGeometry();
    QVERIFY(!message()->frameGeometry().intersects(small));

    // Command2 is clicked twice; the test asserts only that the form's height then rises.
    for (int step = 0; step < 2; ++step)
        m_fixture->click(m_fixture->control("Command2"));
    QTRY_VERIFY(form.frameGeometry().height() > small.height());
    QTRY_VERIFY(!message()->frameGeometry().intersects(form.frameGeometry()));

    // A move of 40 by 30 pixels must carry the message along: its left edge matches the form's
    // again and the two still do not overlap.
    form.move(form.pos() + QPoint(40, 30));
    QTRY_COMPARE(message()->frameGeometry().left(), form.frameGeometry().left());
    QVERIFY(!message()->frameGeometry().intersects(form.frameGeometry()));
}

void TestPadMessage::padButtonsWorkWhileItShows()
{
    showWithMessage();
    // The click launches at once and leaves the message open: the message takes no clicks away
    // from the pad.
    m_fixture->click(m_fixture->padButton(0));
    QCOMPARE(m_fixture->launcher->launched.size(), 1);
    QCOMPARE(m_fixture->launcher->launched.last().text(), "pulsrec.exe butt1.but C2");
    QVERIFY(message()->isVisible());

    // Check1 unlocks the samples, so the Shift+click on button 5 launches with q and the three
    // parameter tokens instead of showing a message.
    m_fixture->click(m_fixture->control("Check1"));
    m_fixture->click(m_fixture->padButton(4), Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(m_fixture->launcher->launched.size(), 2);
    QCOMPARE(m_fixture->launcher->launched.last().text(), "pulsrec.exe butt5.but q C2 !100 =2560 +1500");
}

void TestPadMessage::aClickOnAButtonWithoutSample_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("unlocked");
    QTest::addColumn<QString>("summary"); // empty: no message

    // The index is padButton's zero-based one; the summary counts from 1, so index 4 reads Button
    // 5 and index 49 Button 50.
    QTest::newRow("left click on a button without sample") << 4 << Qt::LeftButton << Qt::KeyboardModifiers() << false
                                                          << "Button 5 holds no sample";
    QTest::newRow("the same, unlocked") << 49 << Qt::LeftButton << Qt::KeyboardModifiers() << true
                                        << "Button 50 holds no sample";
    // These rows expect no message: Ctrl, Shift whether locked or not, the right button, and a
    // button that holds a sample.
    QTest::newRow("with Ctrl, which plays nothing")
            << 4 << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier) << false << "";
    QTest::newRow("shift+click records instead") << 4 << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                                 << true << "";
    QTest::newRow("shift+click while locked does nothing")
            << 4 << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << "";
    QTest::newRow("right click") << 4 << Qt::RightButton << Qt::KeyboardModifiers() << true << "";
    QTest::newRow("a button with a sample plays") << 0 << Qt::LeftButton << Qt::KeyboardModifiers() << false << "";
}

void TestPadMessage::aClickOnAButtonWithoutSample()
{
    QFETCH(int, index);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, unlocked);
    QFETCH(QString, summary);
    m_fixture->show();
    // Check1 starts locked; one click unlocks it.
    if (unlocked)
        m_fixture->click(m_fixture->control("Check1"));

    m_fixture->click(m_fixture->padButton(index), button, modifiers);
    if (summary.isEmpty()) {
        // Either the message was never created or it stays hidden.
        QVERIFY(!message() || !message()->isVisible());
        return;
    }
    QTRY_VERIFY(message() && message()->isVisible());
    QCOMPARE(shown("padMessageSummary"), summary);
    const QString reason = shown("padMessageReason");
    // Index 4 gives butt5.but.
    const QString file = QStringLiteral("butt%1.but").arg(index + 1);
    // The reason must name the button's file, the caption folder, the quoted lock caption,
    // Shift+click, the import command and Refresh Captions; a missing part is reported together
    // with the whole reason.
    for (const QString &part : {file, m_fixture->folder.path(), QStringLiteral("\"Samples locked\""),
                                QStringLiteral("Shift+click"), QStringLiteral("quorvane-sampler import FILE"),
                                QStringLiteral("Refresh Captions")})
        QVERIFY2(reason.contains(part), qPrintable(part + " is not in: " + reason));
    // The click on an empty button launches nothing.
    QCOMPARE(m_fixture->launcher->launched, QList<CommandLine>());
}

QTEST_MAIN(TestPadMessage)
#include "tst_padmessage.moc"
