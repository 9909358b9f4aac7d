#pragma once

#include <QFrame>

class QLabel;
class QShortcut;

// A short message of the pad's own, for a failure that the desktop could not show: a summary and its
// reason, in a small window just below the pad (above it where the screen has no room below), so that it
// covers no control; it follows the pad as it moves or changes its size. It never takes the focus: the pad's buttons keep working while it shows, and Enter
// or Esc in the pad, or a click on the message, closes it. There is one at a time: a new message takes
// the place of the one shown.
class PadMessage : public QFrame
{
    Q_OBJECT

public:
    explicit PadMessage(QWidget *pad);

    void showMessage(const QString &summary, const QString &reason);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void placeBesidePad();

    QWidget *m_pad;
    QLabel *m_summary;
    QLabel *m_reason;
    QList<QShortcut *> m_closers;
};
