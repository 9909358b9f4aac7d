#include "buttonfiles.h"

#include "core/characters.h"
#include "core/numbertext.h"
#include "fieldreader.h"
#include "padview.h"

namespace {

constexpr qsizetype captionLength = 9;

QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.sliced(first, last - first);
}

} // namespace

QString buttonFileName(int buttonNumber)
{
    // The number's text form has a leading blank that the file name leaves out.
    return QStringLiteral("butt") + numberToText(buttonNumber).mid(1) + QStringLiteral(".but");
}

QString notSetToolTip(int buttonNumber)
{
    return QStringLiteral("command button number") + numberToText(buttonNumber)
            + QStringLiteral(" is not set - shift-leftmousebutton to sample");
}

Caption captionOf(const QString &firstField)
{
    const qsizetype captionEnd = afterCharacters(firstField, captionLength);
    return {trimBlanks(firstField.first(captionEnd)),
            captionEnd == firstField.size() ? noToolTipNotice : firstField.sliced(captionEnd)};
}

void LoadButton(int index, PadState &state, PadView &view)
{
    const int buttonNumber = index + 1;
    view.setPadCaption(index, {});
    view.setPadToolTip(index, notSetToolTip(buttonNumber));
    state.buttonset.at(index) = 0;
    state.buttonfile = buttonFileName(buttonNumber);

    const std::optional<QString> field = readFirstField(state.buttonfile);
    if (!field)
        return;

    const Caption shown = captionOf(*field);
    view.setPadToolTip(index, shown.toolTip);
    view.setPadCaption(index, shown.caption);
    state.buttonset.at(index) = 1;
}

void RefreshCaptions(PadState &state, PadView &view)
{
    for (int index = 0; index < padButtonCount; ++index)
        LoadButton(index, state, view);
}
