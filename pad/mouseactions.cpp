#include "mouseactions.h"

#include "buttonfiles.h"
#include "core/commandlines.h"
#include "core/launcher.h"
#include "padview.h"

namespace {

bool isSet(const PadState &state, int index)
{
    return state.buttonset.at(index) == 1;
}

bool samplesLocked(const PadView &view)
{
    return view.samplesLockValue() != 0;
}

} // namespace

QString Command1_MouseUp(int index, int Button, int Shift, PadState &state, PadView &view, Launcher &launcher)
{
    state.buttonfile = buttonFileName(index + 1);

    // The three tests exclude each other, so at most one program starts.
    if (isSet(state, index) && Shift == 0 && Button == MouseButton::left)
        return launcher.launch(playCommandLine(state));
    if (Shift == ModifierKey::shift && Button == MouseButton::left && !samplesLocked(view))
        return launcher.launch(sampleCommandLine(state));
    if (!samplesLocked(view) && isSet(state, index) && Button == MouseButton::right)
        return launcher.launch(editCommandLine(state));
    return {};
}
