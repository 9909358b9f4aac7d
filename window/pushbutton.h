#pragma once

#include <QPushButton>

class QStyleOptionButton;

// A push button whose caption is fitted to it (see fitText).
class PushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit PushButton(const QString &text, QWidget *parent);

    // The caption as drawn, its lines separated by line breaks (ampersands still doubled).
    QString shownCaption() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect captionArea(const QStyleOptionButton &option) const;
};
