#pragma once

#include <QPushButton>

// A push button whose caption is fitted to it (see fitText).
class PushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit PushButton(const QString &text, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
