// The three sizes of the main window. A smaller size moves nothing: it cuts the fixed layout off at the
// right and at the bottom.

#include "form1.h"

#include "sizemodes.h"
#include "twips.h"

#include <QEvent>
#include <QWindow>

namespace {

// The frame that the layout was designed with, in twips: used until the platform reports its own.
constexpr int designFrameSide = 60;
constexpr int designFrameTop = 348;

} // namespace

void Form1::sizeStep()
{
    // Exact comparisons: a hand-edited mode such as 1.5 or 7 resizes nothing.
    if (m_state.formsize == 0) {
        setOuterWidth(SizeMode::fullWidth);
        setOuterHeight(SizeMode::fullHeight);
    }
    if (m_state.formsize == 1) {
        setOuterWidth(SizeMode::largePadWidth);
        setOuterHeight(SizeMode::padHeight);
    }
    if (m_state.formsize == 2) {
        setOuterWidth(SizeMode::fullWidth);
        setOuterHeight(SizeMode::padHeight);
    }
}

void Form1::Command2_Click()
{
    m_state.formsize += 1;
    if (m_state.formsize > 2)
        m_state.formsize = 0;
    sizeStep();
}

QMargins Form1::designFrame() const
{
    const int side = twipsToPixels(designFrameSide, logicalDpiX());
    return {side, twipsToPixels(designFrameTop, logicalDpiY()), side, twipsToPixels(designFrameSide, logicalDpiY())};
}

void Form1::adoptFrame()
{
    // A size set before the window was first shown assumed the design's frame; now that the window
    // manager has framed the window, the client area makes up the difference. The window is centred on
    // its real outer size, whatever the size mode.
    const QMargins guessed = m_frame;
    m_frame = windowHandle()->frameMargins();
    if (m_sizedBeforeShown)
        resize(size().grownBy(guessed).shrunkBy(m_frame));
    m_sizedBeforeShown = false;
    centreOnScreen();
}

void Form1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The frame is known once the window is first exposed.
    if (!m_framed)
        windowHandle()->installEventFilter(this);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        m_framed = true;
        adoptFrame();
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::leaveFillingState()
{
    // A maximized window has the frame of that state, often without borders, and would keep filling the
    // screen: the sizes of the modes are those of the normal state, with its frame.
    const Qt::WindowStates filling = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (windowState() & filling)
        setWindowState(windowState() & ~filling);
}

void Form1::setOuterWidth(float twips)
{
    leaveFillingState();
    m_sizedBeforeShown = !isVisible();
    resize(twipsToPixels(twips, logicalDpiX()) - m_frame.left() - m_frame.right(), height());
}

void Form1::setOuterHeight(float twips)
{
    leaveFillingState();
    m_sizedBeforeShown = !isVisible();
    resize(width(), twipsToPixels(twips, logicalDpiY()) - m_frame.top() - m_frame.bottom());
}
