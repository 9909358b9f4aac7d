#pragma once

#include <QString>

// What the pad needs of the window: the pad buttons' captions and tooltips, and the samples lock.
class PadView
{
public:
    virtual ~PadView() = default;

    virtual void setPadCaption(int index, const QString &caption) = 0;
    virtual void setPadToolTip(int index, const QString &toolTip) = 0;

    // The samples lock check box: 0 clear, 1 checked.
    virtual int samplesLockValue() const = 0;
};
