#pragma once

#include "pad/padview.h"

#include <array>

// Keeps what the pad writes.
class FakePadView : public PadView
{
public:
    void setPadCaption(int index, const QString &caption) override { captions.at(index) = caption; }
    void setPadToolTip(int index, const QString &toolTip) override { toolTips.at(index) = toolTip; }

    std::array<QString, 50> captions;
    std::array<QString, 50> toolTips;
};

#include "core/padstate.h"

// A buttonset slot as a number: -1 while it is empty.
inline int slotValue(const PadState &state, int index)
{
    return state.buttonset.at(index).value_or(-1);
}
