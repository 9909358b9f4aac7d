#include "form1.h"

#include "core/launcher.h"
#include "core/settings.h"
#include "designfont.h"
#include "pad/buttonfiles.h"
#include "pad/mouseactions.h"
#include "padbutton.h"
#include "padmessage.h"
#include "parameterpanel.h"
#include "sizemodes.h"
#include "twips.h"

// The window's icon as XPM source, which the toolkit reads without loading an image decoder.
#include "quorvaneicon.xpm"

#include <QCheckBox>
#include <QCloseEvent>
#include <QMessageBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>

namespace {

const QString windowCaption = QStringLiteral("remote control 50-button demo");

// The client area as designed, in twips.
constexpr int designWidth = 6816;
constexpr int designHeight = 5208;

// The failure comes first and wraps at the dialog's width; each line after it says what to do, with a
// command in it, and is kept whole: a line may otherwise break after any hyphen of a command.
QString launchWarningText(const QString &error)
{
    const QStringList lines = error.split(u'\n');
    QString text = QStringLiteral("<p style=\"margin:0\">%1</p>").arg(lines.first().toHtmlEscaped());
    for (const QString &line : lines.mid(1))
        text += QStringLiteral("<p style=\"margin:0; white-space:pre\">%1</p>").arg(line.toHtmlEscaped());
    return text;
}

} // namespace

Form1::Form1(std::unique_ptr<QSettings> store, std::unique_ptr<Launcher> launcher, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_store(std::move(store)),
      m_launcher(std::move(launcher)),
      ui(createControls(this)),
      m_panel(new ParameterPanel(ui, m_state, *this, *m_launcher, this)),
      m_sizes(new SizeModes(*this, m_state))
{
    setObjectName(QStringLiteral("Form1"));
    setFont(designFont());
    setWindowTitle(windowCaption);
    setWindowIcon(QIcon(QPixmap(quorvaneIcon)));
    resize(twipsToPixels(designWidth, logicalDpiX()), twipsToPixels(designHeight, logicalDpiY()));

    // Connected only now, so that creating the controls with their design values runs no handler.
    connectHandlers();
    Form_Load();
    m_sizes->centreOnScreen();
}

Form1::~Form1() = default;

void Form1::connectHandlers()
{
    for (PadButton *button : ui.Command1)
        connect(button, &PadButton::mouseUp, this, &Form1::Command1_MouseUp);
    connect(ui.Command2, &QPushButton::clicked, m_sizes, &SizeModes::Command2_Click);

    ParameterPanel *panel = m_panel;
    connect(ui.Command4, &QPushButton::clicked, panel, &ParameterPanel::Command4_Click);
    connect(ui.Command7, &QPushButton::clicked, panel, &ParameterPanel::Command7_Click);
    connect(ui.Command8, &QPushButton::clicked, panel, &ParameterPanel::Command8_Click);
    connect(ui.Command9, &QPushButton::clicked, panel, &ParameterPanel::Command9_Click);
    connect(ui.Check1, &QCheckBox::toggled, panel, &ParameterPanel::Check1_Click);
    connect(panel, &ParameterPanel::launchFailed, this, &Form1::showLaunchError);
    connect(m_launcher.get(), &Launcher::failedAfterStart, this, &Form1::showLaunchError);
    connect(m_launcher.get(), &Launcher::failedUnseen, this, &Form1::showPadMessage);

    // An option's handler runs when it becomes selected, also when selected from code.
    const std::pair<QRadioButton *, void (ParameterPanel::*)()> options[] = {
        {ui.Option1, &ParameterPanel::Option1_Click},
        {ui.Option2, &ParameterPanel::Option2_Click},
        {ui.Option3, &ParameterPanel::Option3_Click},
        {ui.Option4, &ParameterPanel::Option4_Click},
    };
    for (const auto &option : options) {
        connect(option.first, &QRadioButton::toggled, panel, [panel, handler = option.second](bool selected) {
            if (selected)
                (panel->*handler)();
        });
    }

    // A slider's handler runs on every change of its value, also when written from code, but not when
    // the value written is the one it holds, nor while its thumb is dragged.
    connect(ui.HScroll1, &QScrollBar::valueChanged, panel, &ParameterPanel::HScroll1_Change);
    connect(ui.HScroll2, &QScrollBar::valueChanged, panel, &ParameterPanel::HScroll2_Change);
    connect(ui.HScroll3, &QScrollBar::valueChanged, panel, &ParameterPanel::HScroll3_Change);
}

void Form1::Form_Load()
{
    m_settingsReadable = LoadSettings(m_state, *m_store);
    m_sizes->sizeStep();
    m_panel->portStep();
    m_panel->parameterStep();
    RefreshCaptions(m_state, *this);
}

void Form1::Form_Unload()
{
    // A settings file that could not be read at start is not replaced by what this run knows.
    if (m_settingsReadable)
        SaveSettings(m_state, *m_store);
}

void Form1::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void Form1::Command1_MouseUp(int index, int Button, int Shift)
{
    const int samplesLock = ui.Check1->isChecked() ? 1 : 0;
    if (const std::optional<QString> error = ::Command1_MouseUp(index, Button, Shift, samplesLock, m_state, *m_launcher))
        showLaunchError(*error);
    else if (const std::optional<PadNotice> notice = unsetButtonNotice(index, Button, Shift, m_state))
        showPadMessage(notice->summary, notice->reason);
}

void Form1::setPadCaption(int index, const QString &caption)
{
    // The caption is shown as it stands: an ampersand is no access key.
    ui.Command1.at(index)->setText(QString(caption).replace(u'&', QStringLiteral("&&")));
}

void Form1::setPadToolTip(int index, const QString &toolTip)
{
    ui.Command1.at(index)->setToolTip(toolTip);
}

void Form1::showLaunchError(const QString &error)
{
    // Not modal: the pad goes on working while the warning is shown.
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Program not started"),
                                QStringLiteral("A program could not be started."), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("launchWarning"));
    box->setInformativeText(launchWarningText(error));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void Form1::showPadMessage(const QString &summary, const QString &reason)
{
    if (!m_message)
        m_message = new PadMessage(this);
    m_message->showMessage(summary, reason);
}
