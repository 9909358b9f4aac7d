#include "sizemodes.h"

#include "core/padstate.h"
#include "twips.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// The frame that the layout was designed with, in twips: used until the platform reports its own.
constexpr int designFrameSide = 60;
constexpr int designFrameTop = 348;

} // namespace

SizeModes::SizeModes(QWidget &window, PadState &state) : QObject(&window), m_window(window), m_state(state)
{
    m_frame = designFrame();
    // The frame is known once the window is first exposed, after it is first shown.
    m_window.installEventFilter(this);
}

void SizeModes::centreOnScreen()
{
    const QScreen *screen = m_window.screen();
    if (!screen)
        return;
    QRect outer(QPoint(), m_window.size().grownBy(m_frame));
    outer.moveCenter(screen->availableGeometry().center());
    m_window.move(outer.topLeft());
}

void SizeModes::sizeStep()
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

void SizeModes::Command2_Click()
{
    m_state.formsize += 1;
    if (m_state.formsize > 2)
        m_state.formsize = 0;
    sizeStep();
}

QMargins SizeModes::designFrame() const
{
    const int side = twipsToPixels(designFrameSide, m_window.logicalDpiX());
    const int top = twipsToPixels(designFrameTop, m_window.logicalDpiY());
    return {side, top, side, twipsToPixels(designFrameSide, m_window.logicalDpiY())};
}

void SizeModes::adoptFrame()
{
    // A size set before the window was first shown assumed the design's frame; now that the window
    // manager has framed the window, the client area makes up the difference. The window is centred on
    // its real outer size, whatever the size mode.
    const QMargins guessed = m_frame;
    m_frame = m_window.windowHandle()->frameMargins();
    if (m_sizedBeforeShown)
        m_window.resize(m_window.size().grownBy(guessed).shrunkBy(m_frame));
    m_sizedBeforeShown = false;
    centreOnScreen();
}

bool SizeModes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::Show && !m_framed)
        m_window.windowHandle()->installEventFilter(this);
    QWindow *handle = m_window.windowHandle();
    if (handle && watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
        handle->removeEventFilter(this);
        m_framed = true;
        adoptFrame();
    }
    return QObject::eventFilter(watched, event);
}

void SizeModes::leaveFillingState()
{
    // A maximized window has the frame of that state, often without borders, and would keep filling the
    // screen: the sizes of the modes are those of the normal state, with its frame.
    const Qt::WindowStates filling = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (m_window.windowState() & filling)
        m_window.setWindowState(m_window.windowState() & ~filling);
}

void SizeModes::setOuterWidth(float twips)
{
    leaveFillingState();
    m_sizedBeforeShown = !m_window.isVisible();
    const int outer = twipsToPixels(twips, m_window.logicalDpiX());
    m_window.resize(outer - m_frame.left() - m_frame.right(), m_window.height());
}

void SizeModes::setOuterHeight(float twips)
{
    leaveFillingState();
    m_sizedBeforeShown = !m_window.isVisible();
    const int outer = twipsToPixels(twips, m_window.logicalDpiY());
    m_window.resize(m_window.width(), outer - m_frame.top() - m_frame.bottom());
}
