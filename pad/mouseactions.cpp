#include "mouseactions.h"

#include "buttonfiles.h"
#include "core/commandlines.h"
#include "core/launcher.h"

#include <QDir>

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

std::optional<PadNotice> unsetButtonNotice(int index, int Button, int Shift, const PadState &state)
{
    if (isSet(state, index) || Shift != 0 || Button != MouseButton::left)
        return std::nullopt;
    const int number = index + 1;
    return PadNotice{
        QStringLiteral("Button %1 holds no sample").arg(number),
        QStringLiteral("%1 could not be read at the last refresh: no such file, or an empty one, is in %2.\n"
                       "To record a sample into it: clear \"Samples locked\", then Shift+click the button.\n"
                       "To fill the pad from a published remote's file, in that folder: "
                       "quorvane-sampler import FILE...\n"
                       "A file put there since the last refresh shows after \"Refresh Captions\".")
                .arg(buttonFileName(number), QDir::currentPath())};
}
