// The three sizes of the main window. A smaller size moves nothing: it cuts the fixed layout off at the
// right and at the bottom.

#include "form1.h"

#include "sizemodes.h"
#include "twips.h"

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

QMargins Form1::frame() const
{
    if (windowHandle() && windowHandle()->isVisible())
        return windowHandle()->frameMargins();
    const int side = twipsToPixels(designFrameSide, logicalDpiX());
    return {side, twipsToPixels(designFrameTop, logicalDpiY()), side, twipsToPixels(designFrameSide, logicalDpiY())};
}

void Form1::setOuterWidth(float twips)
{
    const QMargins margins = frame();
    resize(twipsToPixels(twips, logicalDpiX()) - margins.left() - margins.right(), height());
}

void Form1::setOuterHeight(float twips)
{
    const QMargins margins = frame();
    resize(width(), twipsToPixels(twips, logicalDpiY()) - margins.top() - margins.bottom());
}
