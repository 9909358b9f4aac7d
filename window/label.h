#pragma once

#include <QLabel>

// A label of plain text fitted to it (see fitText), so that no line is shown cut in half.
class Label : public QLabel
{
    Q_OBJECT

public:
    Label(const QString &text, Qt::Alignment alignment, QWidget *parent);

    // The text as drawn, its lines separated by line breaks.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
