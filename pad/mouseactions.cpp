#include "mouseactions.h"

#include "buttonfiles.h"
#include "core/commandlines.h"
#include "core/launcher.h"

namespace {

bool isSet(const PadState &state, int index)
{
    return state.buttonset.at(index) == 1;
}

} // namespace

std::optional<QString> Command1_MouseUp(int index, int Button, int Shift, int samplesLock, PadState &state,
                                        Launcher &launcher)
{
    state.buttonfile = buttonFileName(index + 1);

    // The three tests exclude each other, so at most one program starts.
    if (isSet(state, index) && Shift == 0 && Button == MouseButton::left)
        return launcher.launch(playCommandLine(state));
    if (Shift == ModifierKey::shift && Button == MouseButton::left && samplesLock == 0)
        return launcher.launch(sampleCommandLine(state));
    if (samplesLock == 0 && isSet(state, index) && Button == MouseButton::right)
        return launcher.launch(editCommandLine(state));
    return std::nullopt;
}
