/*
 * Shows a pad message in a frameless tool window that never takes the focus and sits beside the
 * pad. showMessage fills the two labels, enables three key shortcuts on the pad and places the
 * window; while it is visible, the filter on the pad places it again on every move or resize. Any
 * hide from code, whether by key, shortcut or click, disables the shortcuts again, so Enter and
 * Esc mean what they usually do in the pad.
 */
#include "padmessage.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Apart from the pad's frame, and wide enough that a reason of a few lines stays a few lines.
constexpr int gap = 4;
constexpr int smallestWidth = 460;

// The keys that close the message when a key press reaches the message itself; the pad's shortcuts
// use the same three.
bool closesAMessage(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

PadMessage::PadMessage(QWidget *pad)
    : QFrame(pad, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_pad(pad),
      m_summary(new QLabel(this)),
      m_reason(new QLabel(this))
{
    setObjectName(QStringLiteral("padMessage"));
    setFont(pad->font()); // a window of its own gets no font from its parent
    // Together with WindowDoesNotAcceptFocus and NoFocus, showing it leaves the pad active and
    // focused.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);

    m_summary->setObjectName(QStringLiteral("padMessageSummary"));
    QFont bold = m_summary->font();
    bold.setBold(true);
    m_summary->setFont(bold);
    m_reason->setObjectName(QStringLiteral("padMessageReason"));
    for (QLabel *label : {m_summary, m_reason}) {
        // Plain text, so a reason that looks like HTML shows as it stands; word wrap lets a long
        // reason grow the height for the fixed width.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setForegroundRole(QPalette::ToolTipText);
    }
    auto *hint = new QLabel(QStringLiteral("Enter, Esc or a click here closes this message."), this);
    hint->setForegroundRole(QPalette::PlaceholderText);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_reason);
    layout->addWidget(hint);

    // Lets eventFilter follow the pad's moves and resizes.
    pad->installEventFilter(this);

    // The keys reach the pad, which keeps the focus.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        // Window-scoped on the pad, so the key works wherever the focus is in the pad's window;
        // disabled until a message shows, so the keys keep their usual meaning.
        auto *closer = new QShortcut(QKeySequence(key), pad, this, &QWidget::hide, Qt::WindowShortcut);
        closer->setEnabled(false);
        m_closers += closer;
    }
}

void PadMessage::showMessage(const QString &summary, const QString &reason)
{
    setWindowTitle(summary);
    m_summary->setText(summary);
    m_reason->setText(reason);
    // Calling this again while shown only replaces the texts and places the window anew.
    for (QShortcut *closer : std::as_const(m_closers))
        closer->setEnabled(true);
    placeBesidePad();
    show();
    raise();
}

void PadMessage::placeBesidePad()
{
    const QRect pad = m_pad->frameGeometry();
    const QScreen *screen = m_pad->screen();
    // Without a screen, the room is a rectangle at the pad's top-left, smallestWidth wide and 4096
    // high.
    const QRect room = screen ? screen->availableGeometry() : QRect(pad.topLeft(), QSize(smallestWidth, 4096));
    // The pad's outer width, at least smallestWidth, at most the room's width: a 400-pixel pad on
    // a 1920-wide screen gives 460.
    const int width = qMin(qMax(pad.width(), smallestWidth), room.width());
    setFixedWidth(width);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    resize(width, height);

    // QRect::bottom is one short of the edge, hence the +1. For a pad ending at 699, top is 704; a
    // height of 100 on a room ending at 767 would reach 804, so it goes above the pad instead, and
    // if that passes the room's top it is pinned to the room's bottom.
    int top = pad.bottom() + 1 + gap;
    if (top + height > room.bottom() + 1)
        top = pad.top() - gap - height;
    if (top < room.top())
        top = room.bottom() + 1 - height;
    // Aligned with the pad's left edge, shifted to stay inside the room; width never exceeds the
    // room's, so the bounds stay in order.
    const int left = qBound(room.left(), pad.left(), room.right() + 1 - width);
    move(left, top);
}

bool PadMessage::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden message is placed anew when it is next shown.
    if (watched == m_pad && isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeBesidePad();
    return QFrame::eventFilter(watched, event);
}

void PadMessage::keyPressEvent(QKeyEvent *event)
{
    if (closesAMessage(event->key()))
        hide();
    else
        QFrame::keyPressEvent(event);
}

void PadMessage::mousePressEvent(QMouseEvent *event)
{
    hide();
    event->accept();
}

// The window system hides it with a minimized pad and shows it again with the pad.
void PadMessage::hideEvent(QHideEvent *event)
{
    // A spontaneous hide, such as minimizing the pad, keeps the shortcuts on, so the message shown
    // again with the pad still closes by key.
    if (!event->spontaneous()) {
        for (QShortcut *closer : std::as_const(m_closers))
            closer->setEnabled(false);
    }
    QFrame::hideEvent(event);
}
