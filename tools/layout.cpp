// quorvane-layout: prints where the main window puts its controls, for a test that drives the real
// program from outside. One "NAME X Y" line per named control: its centre in the client area, in pixels;
// after a slider, "NAME:right-arrow X Y". The window is built as the program builds it, on the same display
// and style, but on a settings file of its own in an empty folder, and is never shown.

#include "core/launcher.h"
#include "window/form1.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

QPoint rightArrowCentre(const QScrollBar &slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    option.subControls = QStyle::SC_All;
    return slider.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, &slider).center();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 1) {
        std::fprintf(stderr, "usage: quorvane-layout\n");
        return 2;
    }
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path())) {
        std::fprintf(stderr, "quorvane-layout: could not make a temporary folder\n");
        return 1;
    }
    const Form1 form(std::make_unique<QSettings>(folder.filePath("quorvane.conf"), QSettings::IniFormat),
                     std::make_unique<ProcessLauncher>());

    QTextStream out(stdout);
    const auto print = [&out, &form](const QString &name, const QWidget &control, QPoint centre) {
        const QPoint at = control.mapTo(&form, centre);
        out << name << ' ' << at.x() << ' ' << at.y() << '\n';
    };
    for (const QWidget *control : form.findChildren<QWidget *>()) {
        if (control->objectName().isEmpty())
            continue;
        print(control->objectName(), *control, control->rect().center());
        if (const auto *slider = qobject_cast<const QScrollBar *>(control))
            print(control->objectName() + ":right-arrow", *slider, rightArrowCentre(*slider));
    }
    return 0;
}
