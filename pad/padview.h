#pragma once

#include <QString>

// What the pad writes to the window: the pad buttons' captions and tooltips.
class PadView
{
public:
    virtual ~PadView() = default;

    virtual void setPadCaption(int index, const QString &caption) = 0;
    virtual void setPadToolTip(int index, const QString &toolTip) = 0;
};
