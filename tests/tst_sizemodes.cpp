/*
 * Tests how the size button (Command2) steps the main window through its size modes, and how a
 * stored "formsize" setting sets the size at start-up. A test that needs a setting stores it
 * through the fixture before opening or showing the form. Expected sizes are given in twips and
 * turned into pixels with the form's logical DPI. Mode 1 takes the large pad width and the pad
 * height, mode 2 the design width with the pad height, and mode 0 the design outer size of 6930 by
 * 5610. Closing the form writes the mode back to the store.
 */
#include "form1test.h"
#include "window/sizemodes.h"
#include "window/twips.h"

#include <QScreen>
#include <QTest>

class TestSizeModes : public Form1Test
{
    Q_OBJECT

private slots:
    void smallerSizesAreSinglePrecision();
    void startUpAppliesTheStoredMode_data();
    void startUpAppliesTheStoredMode();
    void windowOpensCentredOnItsRealFrame_data();
    void windowOpensCentredOnItsRealFrame();
    void clicksCycleTheModes();
    void handEditedModesClickByClick_data();
    void handEditedModesClickByClick();
    void clickSetsTheModeSizeWhateverTheSizeBefore_data();
    void clickSetsTheModeSizeWhateverTheSizeBefore();
    void modeIsStoredAtClose();

private:
    // The outer size, frame included, in pixels.
    QSize outerPixels(float width, float height) const;
    void clickSizeButton() const { m_fixture->click(m_fixture->control("Command2")); }
};

// Each dimension is converted with its own axis's DPI, so horizontal and vertical DPI may differ.
QSize TestSizeModes::outerPixels(float width, float height) const
{
    const Form1 &form = *m_fixture->form;
    return {twipsToPixels(width, form.logicalDpiX()), twipsToPixels(height, form.logicalDpiY())};
}

void TestSizeModes::smallerSizesAreSinglePrecision()
{
    // Exact values, so == rather than QCOMPARE's fuzzy comparison of floats.
    QVERIFY(SizeMode::largePadWidth == 3205.506591796875f);
    QVERIFY(SizeMode::padHeight == 3233.429443359375f);
    // The float constant is not the ratio 210/454 of 6930 worked in double, so its value follows
    // float arithmetic.
    QVERIFY(double(SizeMode::largePadWidth) != 210.0 / 454.0 * 6930.0);
}

void TestSizeModes::startUpAppliesTheStoredMode_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");

    // A null QString stores nothing at all, so the form starts from a truly empty store.
    QTest::newRow("empty store") << QString() << 6930.0f << 5610.0f;
    // A leading blank still reads as mode 1; it is also the form in which close writes the mode.
    QTest::newRow("mode 1") << " 1" << SizeMode::largePadWidth << SizeMode::padHeight;
    QTest::newRow("mode 2") << "2" << 6930.0f << SizeMode::padHeight;
    // Any other mode leaves the design size: a client area of 6816 by 5208, inside the design frame.
    QTest::newRow("mode 7") << "7" << 6936.0f << 5616.0f;
    // A fraction is not rounded to mode 1; it sizes like an unknown mode.
    QTest::newRow("mode 1.5") << "1.5" << 6936.0f << 5616.0f;
}

void TestSizeModes::startUpAppliesTheStoredMode()
{
    QFETCH(QString, stored);
    QFETCH(float, width);
    QFETCH(float, height);
    if (!stored.isNull())
        m_fixture->storeSetting("formsize", stored);
    const Form1 &form = m_fixture->open();

    // Before the window is shown, the frame is the design's: 60 twips at the sides and bottom, 348 at the top.
    const int side = twipsToPixels(60, form.logicalDpiX());
    const int top = twipsToPixels(348, form.logicalDpiY());
    const int bottom = twipsToPixels(60, form.logicalDpiY());
    // form.size() is the client area, so the design frame's pixels come off the outer size; each
    // part is rounded on its own.
    QCOMPARE(form.size(), outerPixels(width, height) - QSize(2 * side, top + bottom));
}

void TestSizeModes::windowOpensCentredOnItsRealFrame_data()
{
    QTest::addColumn<QString>("stored");

    QTest::newRow("empty store") << QString();
    QTest::newRow("mode 1") << "1";
    QTest::newRow("mode 2") << "2";
    QTest::newRow("mode 7") << "7";
    QTest::newRow("mode 1.5") << "1.5";
    QTest::newRow("mode -2") << "-2";
}

void TestSizeModes::windowOpensCentredOnItsRealFrame()
{
    QFETCH(QString, stored);
    if (!stored.isNull())
        m_fixture->storeSetting("formsize", stored);
    const Form1 &form = m_fixture->show();

    // Centred to the pixel: the frame's offsets from the screen's free area differ by at most one.
    const QRect screen = form.screen()->availableGeometry();
    const QRect outer = form.frameGeometry();
    // QTRY waits for the window manager to place the frame. A tolerance of one pixel allows an odd
    // leftover: on a 1920 pixel screen, a 501 pixel window leaves 1419, split as 709 and 710.
    QTRY_VERIFY2(qAbs((outer.left() - screen.left()) - (screen.right() - outer.right())) <= 1
                         && qAbs((outer.top() - screen.top()) - (screen.bottom() - outer.bottom())) <= 1,
                 qPrintable(QStringLiteral("window %1,%2 %3x%4 on a screen of %5x%6")
                                    .arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height())
                                    .arg(screen.width()).arg(screen.height())));
}

void TestSizeModes::clicksCycleTheModes()
{
    const Form1 &form = m_fixture->show();
    // From an empty store the form is in mode 0, so clicks go 1, 2, 0 and then wrap back to 1.
    const QList<std::tuple<double, float, float>> cycle = {
        {1, SizeMode::largePadWidth, SizeMode::padHeight},
        {2, 6930.0f, SizeMode::padHeight},
        {0, 6930.0f, 5610.0f},
        {1, SizeMode::largePadWidth, SizeMode::padHeight},
    };
    for (const auto &[mode, width, height] : cycle) {
        clickSizeButton();
        QCOMPARE(form.state().formsize, mode);
        QCOMPARE(form.frameGeometry().size(), outerPixels(width, height));
    }
}

void TestSizeModes::handEditedModesClickByClick_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<double>>("modes");

    // Each row lists the modes expected after successive clicks from a hand-edited value: "-2"
    // goes to -1, then 0; "0.5" goes to 1.5, then 0.
    QTest::newRow("7") << "7" << QList<double>{0};
    QTest::newRow("-2") << "-2" << QList<double>{-1, 0};
    QTest::newRow("1.5") << "1.5" << QList<double>{0};
    QTest::newRow("0.5") << "0.5" << QList<double>{1.5, 0};
}

void TestSizeModes::handEditedModesClickByClick()
{
    QFETCH(QString, stored);
    QFETCH(QList<double>, modes);
    m_fixture->storeSetting("formsize", stored);
    const Form1 &form = m_fixture->show();

    for (double mode : modes) {
        const QSize before = form.frameGeometry().size();
        clickSizeButton();
        QCOMPARE(form.state().formsize, mode);
        // Only the step to mode 0 resizes the window; steps between odd values leave the frame as
        // it was before the click.
        if (mode == 0)
            QCOMPARE(form.frameGeometry().size(), outerPixels(6930.0f, 5610.0f));
        else
            QCOMPARE(form.frameGeometry().size(), before);
    }
}

void TestSizeModes::clickSetsTheModeSizeWhateverTheSizeBefore_data()
{
    QTest::addColumn<Qt::WindowState>("state");

    QTest::newRow("resized by hand") << Qt::WindowNoState;
    QTest::newRow("maximized") << Qt::WindowMaximized;
    QTest::newRow("full screen") << Qt::WindowFullScreen;
}

void TestSizeModes::clickSetsTheModeSizeWhateverTheSizeBefore()
{
    QFETCH(Qt::WindowState, state);
    Form1 &form = m_fixture->show();
    // Waiting for exposure lets the window manager apply the resize or the state, and QTRY_COMPARE
    // then waits until the state has taken.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (state == Qt::WindowNoState)
        form.resize(123, 456);
    else
        form.setWindowState(state);
    QTRY_COMPARE(form.windowHandle()->windowStates(), Qt::WindowStates(state));

    clickSizeButton();
    QTRY_COMPARE(form.frameGeometry().size(), outerPixels(SizeMode::largePadWidth, SizeMode::padHeight));
    // The click must clear the maximized and full-screen states, or the frame could not take the
    // mode 1 size.
    QCOMPARE(form.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen), Qt::WindowStates());
}

void TestSizeModes::modeIsStoredAtClose()
{
    Form1 &form = m_fixture->show();
    clickSizeButton();
    QVERIFY(form.close());
    // One click from an empty store sets mode 1, which close writes as " 1" with a leading blank.
    QCOMPARE(m_fixture->storedSetting("formsize"), " 1");
}

QTEST_MAIN(TestSizeModes)
#include "tst_sizemodes.moc"
