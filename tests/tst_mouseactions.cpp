/*
 * Checks Command1_MouseUp against a table of expected outcomes. The launcher is a
 * RecordingLauncher, so each call records its command lines and starts nothing. The data function
 * expands every Rule into one row per combination of modifier, set state and lock state. The main
 * test sends each row through pad slot 6 and compares the recorded launches with the command line
 * the row's action implies. Three more tests cover an empty slot, the last slot, and a launcher
 * failure whose text must be returned unchanged.
 */
#include "pad/mouseactions.h"

#include "recordinglauncher.h"

#include <QTest>

namespace {

enum class Action { None, Play, Sample, Edit };

// The pad's behaviour, one row per case: which mouse button, modifier sets, set states and lock states
// the row covers, and what happens.
struct Rule
{
    const char *name;
    int button;
    QList<int> shifts;
    QList<bool> setStates;
    QList<bool> lockStates;
    Action action;
};

const QList<int> anyShift = {0, 1, 2, 3, 4, 5, 6, 7};
const QList<bool> either = {false, true};

// Buttons 1, 2 and 4, modifiers 0 to 7 and both set and lock states split into disjoint rules, so
// the table yields 3 × 8 × 2 × 2 = 96 rows with each combination exactly once.
const Rule rules[] = {
    {"left, no modifier, set", 1, {0}, {true}, either, Action::Play},
    {"left, no modifier, not set", 1, {0}, {false}, either, Action::None},
    {"shift+left, unlocked", 1, {1}, either, {false}, Action::Sample},
    {"shift+left, locked", 1, {1}, either, {true}, Action::None},
    {"left, other modifiers", 1, {2, 3, 4, 5, 6, 7}, either, either, Action::None},
    {"right, set, unlocked", 2, anyShift, {true}, {false}, Action::Edit},
    {"right, set, locked", 2, anyShift, {true}, {true}, Action::None},
    {"right, not set", 2, anyShift, {false}, either, Action::None},
    {"middle", 4, anyShift, either, either, Action::None},
};

} // namespace

// Lets Action be stored in a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(Action)

class TestMouseActions : public QObject
{
    Q_OBJECT

private slots:
    void everyCaseOfThePad_data();
    void everyCaseOfThePad();
    void emptySlotIsNotSet();
    void lastPadButtonUsesItsOwnFileAndSlot();
    void launchErrorIsHandedBack();
};

void TestMouseActions::everyCaseOfThePad_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("shift");
    QTest::addColumn<bool>("set");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<Action>("action");

    // The nested loops give each rule the product of its lists, e.g. "right, not set" becomes 8
    // modifiers × 1 set state × 2 lock states = 16 rows.
    for (const Rule &rule : rules) {
        for (int shift : rule.shifts) {
            for (bool set : rule.setStates) {
                for (bool locked : rule.lockStates) {
                    QTest::addRow("%s (shift %d, %s, %s)", rule.name, shift, set ? "set" : "not set",
                                  locked ? "locked" : "unlocked")
                            << rule.button << shift << set << locked << rule.action;
                }
            }
        }
    }
}

void TestMouseActions::everyCaseOfThePad()
{
    QFETCH(int, button);
    QFETCH(int, shift);
    QFETCH(bool, set);
    QFETCH(bool, locked);
    QFETCH(Action, action);

    // The stored strings carry leading blanks that the expected arguments below lack, so the
    // handler must strip them before passing them on.
    PadState state{" C2", " !100", " =2560", " +1500", "butt1.but", {}, 0};
    state.buttonset[6] = set ? 1 : 0;
    RecordingLauncher launcher;

    QCOMPARE(Command1_MouseUp(6, button, shift, locked ? 1 : 0, state, launcher), noError);
    // Slot indices count from zero and file names from one, so slot 6 maps to butt7.but whatever
    // action follows.
    QCOMPARE(state.buttonfile, "butt7.but");
    switch (action) {
    case Action::None:
        QCOMPARE(launcher.launched, QList<CommandLine>());
        break;
    case Action::Play:
        QCOMPARE(launcher.launched, QList<CommandLine>({{Program::Sampler, {"pulsrec.exe", "butt7.but", "C2"},
                                                          WindowState::Minimized}}));
        break;
    case Action::Sample:
        // Unlike playing, sampling passes a q argument and all four stored values, and asks for a
        // console.
        QCOMPARE(launcher.launched,
                 QList<CommandLine>({{Program::Sampler, {"pulsrec.exe", "butt7.but", "q", "C2", "!100", "=2560", "+1500"},
                                      WindowState::Minimized, Console::Wanted}}));
        break;
    case Action::Edit:
        QCOMPARE(launcher.launched,
                 QList<CommandLine>({{Program::Editor, {"notepad.exe", "butt7.but"}, WindowState::Normal}}));
        break;
    }
}

void TestMouseActions::emptySlotIsNotSet()
{
    PadState state;
    RecordingLauncher launcher;
    // A default PadState has no set slot, so neither a left click nor an unlocked right click
    // launches anything.
    Command1_MouseUp(0, MouseButton::left, 0, 0, state, launcher);
    Command1_MouseUp(0, MouseButton::right, 0, 0, state, launcher);
    QCOMPARE(launcher.launched.size(), 0);
}

void TestMouseActions::lastPadButtonUsesItsOwnFileAndSlot()
{
    PadState state;
    state.port = " C4";
    state.buttonset[49] = 1;
    RecordingLauncher launcher;
    // The lock is on, yet a left click on a set slot still plays, as the rule table says; slot 49
    // maps to butt50.but.
    Command1_MouseUp(49, MouseButton::left, 0, 1, state, launcher);
    QCOMPARE(launcher.launched,
             QList<CommandLine>({{Program::Sampler, {"pulsrec.exe", "butt50.but", "C4"}, WindowState::Minimized}}));
    // The slot after the last one stays untouched.
    QVERIFY(!state.buttonset[50].has_value());
}

void TestMouseActions::launchErrorIsHandedBack()
{
    PadState state;
    state.buttonset[0] = 1;
    RecordingLauncher launcher;
    launcher.failure = "pulsrec.exe: no executable program of that name is on the PATH";
    // A launcher failure is returned as the handler's result in place of noError.
    QCOMPARE(Command1_MouseUp(0, MouseButton::left, 0, 1, state, launcher), launcher.failure);
}

QTEST_GUILESS_MAIN(TestMouseActions)
#include "tst_mouseactions.moc"
