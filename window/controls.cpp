#include "controls.h"

#include "core/tokens.h"
#include "label.h"
#include "padbutton.h"
#include "twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

#include <limits>
#include <map>
#include <type_traits>

namespace {

enum class Kind { PushButton, Label, Frame, OptionButton, Slider, TextBox, CheckBox };
enum class Align { Default, Left, Centred };

// Puts a created control into its field of Form1Controls; the field's type follows from the control's kind.
using Bind = void (*)(Form1Controls &controls, QWidget *control);

template<auto field>
void bind(Form1Controls &controls, QWidget *control)
{
    using Control = std::remove_pointer_t<std::remove_reference_t<decltype(controls.*field)>>;
    controls.*field = static_cast<Control *>(control);
}

// Places and sizes in twips, within the client area of the parent: the form, or the frame named. Controls
// that the window works with are bound to their field; labels and the frame are not.
struct ControlSpec
{
    Bind bind;
    const char *name;
    Kind kind;
    int left, top, width, height;
    const char *text;
    const char *toolTip;
    int tab;
    Align align = Align::Default;
    const char *frame = nullptr;
};

const ControlSpec controlTable[] = {
    {&bind<&Form1Controls::Command2>, "Command2", Kind::PushButton, 120, 2520, 2895, 255,
     "20 buttons / 50 buttons / 50 + controls", "Show more or less screen junk and access sample controls", 39},
    {nullptr, "Label6", Kind::Label, 3360, 2520, 3375, 255,
     "another 30 buttons if first 20 not enough", "", 72, Align::Centred},
    {nullptr, "Label5", Kind::Label, 2040, 2880, 4695, 255,
     "remember to hit 'refresh captions' after grabbing each sample", "", 71, Align::Left},
    {nullptr, "Frame1", Kind::Frame, 240, 3240, 1572, 1812, "Select COM Port",
     "select a valid COM port to tell the sampler software where your sample or playback hardware lives", 3},
    {&bind<&Form1Controls::Option1>, "Option1", Kind::OptionButton, 120, 240, 975, 372,
     "COM1", "", 4, Align::Default, "Frame1"},
    {&bind<&Form1Controls::Option2>, "Option2", Kind::OptionButton, 120, 600, 975, 372,
     "COM2", "", 5, Align::Default, "Frame1"},
    {&bind<&Form1Controls::Option3>, "Option3", Kind::OptionButton, 120, 960, 975, 372,
     "COM3", "", 6, Align::Default, "Frame1"},
    {&bind<&Form1Controls::Option4>, "Option4", Kind::OptionButton, 120, 1320, 975, 372,
     "COM4", "", 7, Align::Default, "Frame1"},
    {nullptr, "Label3", Kind::Label, 2280, 3120, 1812, 252, "sample size", "", 16, Align::Centred},
    {&bind<&Form1Controls::HScroll3>, "HScroll3", Kind::Slider, 2160, 3360, 2052, 252, "", "", 12},
    {&bind<&Form1Controls::Text3>, "Text3", Kind::TextBox, 4320, 3360, 492, 288, "Text3", "", 14, Align::Centred},
    {&bind<&Form1Controls::Command4>, "Command4", Kind::PushButton, 4920, 3360, 852, 492,
     "Refresh Captions", "you must click this after collecting or changing sample to make changes visible", 19},
    {&bind<&Form1Controls::Command7>, "Command7", Kind::PushButton, 5880, 3360, 852, 492,
     "Sample Screen", "bring up sampler software in dos screen - diagnostic mode", 1},
    {nullptr, "Label2", Kind::Label, 2280, 3720, 1812, 252, "position of timeout cursor", "", 15, Align::Centred},
    {&bind<&Form1Controls::HScroll2>, "HScroll2", Kind::Slider, 2160, 3960, 2052, 252, "", "", 11},
    {&bind<&Form1Controls::Text2>, "Text2", Kind::TextBox, 4320, 3960, 492, 288, "Text2", "", 13, Align::Centred},
    {&bind<&Form1Controls::Command9>, "Command9", Kind::PushButton, 4920, 3960, 852, 492,
     "Restore Defaults", "restores the three sliders to factory defaults", 18},
    {&bind<&Form1Controls::Command8>, "Command8", Kind::PushButton, 5880, 3960, 852, 492,
     "Help Screen", "bring up dos mode help screen", 2},
    {nullptr, "Label1", Kind::Label, 2280, 4320, 1812, 252, "chars for sample timeout", "", 10, Align::Centred},
    {&bind<&Form1Controls::HScroll1>, "HScroll1", Kind::Slider, 2160, 4560, 2052, 252, "", "", 8},
    {&bind<&Form1Controls::Text1>, "Text1", Kind::TextBox, 4320, 4560, 372, 288, "Text1", "", 9, Align::Centred},
    {&bind<&Form1Controls::Check1>, "Check1", Kind::CheckBox, 4920, 4560, 1575, 255,
     "Samples locked", "you must uncheck this to collect or change samples - prevents accidental modification", 40},
    {nullptr, "Label4", Kind::Label, 2160, 4920, 2532, 252, "read the docs before changing", "", 17, Align::Centred},
};

struct SliderSpec
{
    const char *name;
    int minimum, maximum, smallStep, largeStep, value;
};

const SliderSpec sliderTable[] = {
    {"HScroll1", 50, 200, 1, 10, Token::silentCount.defaultValue},
    {"HScroll2", 700, 4898, 20, 200, Token::timeoutCursorPosition.defaultValue},
    {"HScroll3", 1500, 5000, 20, 200, Token::sampleSize.defaultValue},
};

// The pad: 20 large buttons in 5 columns and 4 rows, then 30 small ones in 6 columns and 5 rows.
struct PadPlace
{
    int left, top, width, height, tab;
};

PadPlace padPlace(int index)
{
    if (index < 20)
        return {120 + 600 * (index % 5), 120 + 600 * (index / 5), 492, 492, index == 0 ? 0 : index + 19};
    const int small = index - 20;
    return {3240 + 600 * (small % 6), 120 + 480 * (small / 6), 492, 375, index + 21};
}

void place(QWidget *widget, int left, int top, int width, int height, const QWidget *form)
{
    const qreal x = form->logicalDpiX();
    const qreal y = form->logicalDpiY();
    widget->setGeometry(twipsToPixels(left, x), twipsToPixels(top, y), twipsToPixels(width, x),
                        twipsToPixels(height, y));
}

Qt::Alignment alignment(Align align, Kind kind)
{
    const Qt::Alignment vertical = kind == Kind::Label ? Qt::AlignTop : Qt::AlignVCenter;
    switch (align) {
    case Align::Left:
        return Qt::AlignLeft | vertical;
    case Align::Centred:
        return Qt::AlignHCenter | vertical;
    case Align::Default:
        break;
    }
    return {};
}

QWidget *createControl(const ControlSpec &spec, QWidget *parent)
{
    const QString text = QString::fromUtf8(spec.text);
    switch (spec.kind) {
    case Kind::PushButton:
        return new PushButton(text, parent);
    case Kind::Label:
        return new Label(text, alignment(spec.align, spec.kind), parent);
    case Kind::Frame:
        return new QGroupBox(text, parent);
    case Kind::OptionButton:
        return new QRadioButton(text, parent);
    case Kind::Slider: {
        auto *slider = new QScrollBar(Qt::Horizontal, parent);
        slider->setFocusPolicy(Qt::StrongFocus);
        // A scroll bar's keys run backwards by default; the right arrow should raise the value.
        slider->setInvertedControls(false);
        // Dragging the thumb changes the value only when it is released.
        slider->setTracking(false);
        return slider;
    }
    case Kind::TextBox: {
        auto *textBox = new QLineEdit(text, parent);
        textBox->setAlignment(alignment(spec.align, spec.kind));
        // No limit: a long value from the store must reach the slider whole.
        textBox->setMaxLength(std::numeric_limits<int>::max());
        return textBox;
    }
    case Kind::CheckBox: {
        auto *checkBox = new QCheckBox(text, parent);
        checkBox->setChecked(true);
        return checkBox;
    }
    }
    return nullptr;
}

// An option group is one tab stop, on its selected option (on the first while none is selected), as on
// every desktop: Tab enters the group on the selection, and Space there changes nothing. The arrow keys
// move the selection within the group, and Qt then keeps the tab stop on the option that has the focus.
void makeOneTabStop(const QList<QRadioButton *> &group)
{
    const auto placeTabStop = [group] {
        QRadioButton *stop = group.first();
        for (QRadioButton *option : group)
            if (option->isChecked())
                stop = option;
        for (QRadioButton *option : group)
            option->setFocusPolicy(option == stop ? Qt::StrongFocus : Qt::ClickFocus);
    };
    for (QRadioButton *option : group)
        QObject::connect(option, &QRadioButton::toggled, option, placeTabStop);
    placeTabStop();
}

template<typename T>
T *find(QWidget *form, const char *name)
{
    return form->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

Form1Controls createControls(QWidget *form)
{
    // Controls in the order of the tab chain.
    std::map<int, QWidget *> tabOrder;

    Form1Controls controls;
    for (int index = 0; index < int(controls.Command1.size()); ++index) {
        auto *button = new PadButton(index, form);
        button->setObjectName(QStringLiteral("Command1_%1").arg(index));
        const PadPlace at = padPlace(index);
        place(button, at.left, at.top, at.width, at.height, form);
        controls.Command1[index] = button;
        tabOrder[at.tab] = button;
    }

    for (const ControlSpec &spec : controlTable) {
        QWidget *parent = spec.frame ? find<QWidget>(form, spec.frame) : form;
        QWidget *control = createControl(spec, parent);
        control->setObjectName(QString::fromLatin1(spec.name));
        control->setToolTip(QString::fromUtf8(spec.toolTip));
        place(control, spec.left, spec.top, spec.width, spec.height, form);
        // Labels lie beneath every other control; a few reach into the slider below them.
        if (spec.kind == Kind::Label)
            control->lower();
        if (spec.bind)
            spec.bind(controls, control);
        tabOrder[spec.tab] = control;
    }

    for (const SliderSpec &spec : sliderTable) {
        auto *slider = find<QScrollBar>(form, spec.name);
        slider->setRange(spec.minimum, spec.maximum);
        slider->setSingleStep(spec.smallStep);
        slider->setPageStep(spec.largeStep);
        slider->setValue(spec.value);
    }

    QWidget *previous = nullptr;
    for (const auto &[tab, control] : tabOrder) {
        if (control->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }

    makeOneTabStop({controls.Option1, controls.Option2, controls.Option3, controls.Option4});
    return controls;
}
