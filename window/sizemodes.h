#pragma once

#include <QMargins>
#include <QObject>

class QWidget;
struct PadState;

// The main window's outer sizes, frame included, in twips. The two smaller ones are computed in single
// precision, dividing first and multiplying second, and applied as such.
namespace SizeMode {

constexpr float fullWidth = 6930.0f;
constexpr float fullHeight = 5610.0f;
constexpr float largePadWidth = 210.0f / 454.0f * 6930.0f;
constexpr float padHeight = 200.0f / 347.0f * 5610.0f;

} // namespace SizeMode

// The three sizes of the main window: everything, the 20 large pad buttons, all 50 pad buttons. A
// smaller size moves nothing: it cuts the fixed layout off at the right and at the bottom. Sizes are
// outer sizes: until the window manager has framed the window, the design's frame stands in for its own.
class SizeModes : public QObject
{
    Q_OBJECT

public:
    SizeModes(QWidget &window, PadState &state);

    // Sets the outer size of the stored size mode; a mode other than 0, 1 or 2 changes nothing.
    void sizeStep();
    // Puts the window's outer rectangle in the middle of its screen.
    void centreOnScreen();

    void Command2_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setOuterWidth(float twips);
    void setOuterHeight(float twips);
    void leaveFillingState();
    QMargins designFrame() const;
    void adoptFrame();

    QWidget &m_window;
    PadState &m_state;
    // The window's frame in its normal state: the design's until the window manager has framed the window.
    QMargins m_frame;
    bool m_framed = false;
    bool m_sizedBeforeShown = false;
};
