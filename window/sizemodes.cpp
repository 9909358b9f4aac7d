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

QMargins Form1::frame() const
{
    if (windowHandle() && windowHandle()->isVisible())
        return windowHandle()->frameMargins();
    return designFrame();
}

void Form1::fitStartUpSizeToFrame()
{
    // A size set before the window was first shown assumed the design's frame; now that the window
    // manager has framed the window, the client area makes up the difference.
    if (!m_sizedBeforeShown)
        return;
    m_sizedBeforeShown = false;
    const QMargins guessed = designFrame();
    const QMargins actual = windowHandle()->frameMargins();
    resize(width() + guessed.left() + guessed.right() - actual.left() - actual.right(),
           height() + guessed.top() + guessed.bottom() - actual.top() - actual.bottom());
}

void Form1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The frame is known once the window is first exposed.
    if (m_sizedBeforeShown)
        windowHandle()->installEventFilter(this);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        fitStartUpSizeToFrame();
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::setOuterWidth(float twips)
{
    m_sizedBeforeShown = !isVisible();
    const QMargins margins = frame();
    resize(twipsToPixels(twips, logicalDpiX()) - margins.left() - margins.right(), height());
}

void Form1::setOuterHeight(float twips)
{
    m_sizedBeforeShown = !isVisible();
    const QMargins margins = frame();
    resize(width(), twipsToPixels(twips, logicalDpiY()) - margins.top() - margins.bottom());
}
