// The operation picker (its rules without widgets, then the screen) and the
// target-room picker: what each composes and hands back to the row it was
// opened for.
#include "platform/NotificationCenter.h"
#include "platform/SettingsStore.h"
#include "scenes/CommandComposer.h"
#include "rooms/CommandEditorTarget.h"
#include "rooms/RoomMoreViewController.h"
#include "scenes/CommandViewController.h"
#include "scenes/ControlObjectView.h"
#include "scenes/PickerAnswers.h"
#include "scenes/SceneFixtures.h"
#include "support/ScreenFixture.h"
#include "ui/AppWindow.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"

#include <QLabel>
#include <QTest>

using namespace SceneFixtures;
using Control = CommandComposer::Control;

namespace {

// The taps of a sequence, by short names.
bool tapComposer(CommandComposer &c, const QString &tap)
{
    // Every name used in a data row has to be a key here or "fan": value() returns a null member
    // pointer for an unknown name, and the call below goes straight through it.
    static const QHash<QString, void (CommandComposer::*)()> taps{
        {"switch", &CommandComposer::switchRoom}, {"mode", &CommandComposer::changeMode},
        {"zl", &CommandComposer::changeModeToZL}, {"zr", &CommandComposer::changeModeToZR},
        {"temp", &CommandComposer::openTemp},     {"+", &CommandComposer::addTemp},
        {"-", &CommandComposer::subTemp},         {"sleep", &CommandComposer::sleepAction},
        {"away", &CommandComposer::outtingAction}, {"lr", &CommandComposer::windLRAction},
        {"tb", &CommandComposer::windTBAction},
    };
    // changeWind() returns a bool and so doesn't fit the table's void signature. It is called
    // apart, and its refusal becomes this function's result.
    if (tap == u"fan")
        return c.changeWind();
    (c.*taps.value(tap))();
    return true;
}

// "key:value" of the dictionary, in key order.
QString keys(const CommandDictionary &command)
{
    // Flattens the dictionary to text so that one comparison covers keys, values and absent keys
    // at once: {16: 170, 17: 4} becomes "16:170,17:4", and an empty dictionary gives an empty
    // string.
    QStringList items;
    for (auto it = command.cbegin(); it != command.cend(); ++it)
        items << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    return items.join(u',');
}

// Asks look() for each control and lists the short names of those that can't be tapped. The list
// follows the order of the Control values, so expected lists have to be written in that order too.
QStringList disabled(const CommandComposer &c)
{
    // Indexed by the numeric value of Control. A control added or moved in the composer needs the
    // same change here, or the names shift and the loop reads the wrong entry.
    static const char *const names[] = {"switch", "mode", "zl", "zr", "temp", "+", "-", "fan", "sleep", "away", "lr", "tb"};
    QStringList off;
    for (int i = 0; i < CommandComposer::ControlCount; ++i)
        if (!c.look(Control(i)).enabled)
            off << QLatin1String(names[i]);
    return off;
}

// Repeats one tap, as in times("mode", 4) for four presses of the mode key. The result can be
// joined with + to the lists before and after it.
QStringList times(const QString &tap, int n)
{
    return QStringList(n, tap);
}

// Shows a real window with a navigation stack and records what the pickers post. A test pushes a
// screen, taps its controls, then Done, and reads the answer from commands or rooms, or the
// refusal from lastAlert().
struct Picker : ScreenFixture
{
    Picker()
    {
        // The blank root lies under the picker, so a picker that closes itself after answering has
        // a screen to return to and topViewController() changes.
        nav = new ui::NavigationController(new ui::ViewController);
        window.setRootViewController(nav);
        window.show();
        // Each post is appended, not overwritten, so the size of the list also shows whether a
        // picker answered twice or not at all.
        NotificationCenter::defaultCenter().observe(&observer, QStringLiteral("AddCommandSuccess"),
                                                    [this](const QVariantMap &info) { commands << info; });
        NotificationCenter::defaultCenter().observe(&observer, QStringLiteral("AddRoomSuccess"),
                                                    [this](const QVariantMap &info) { rooms << info; });
    }
    // Returns the pointer with its own type, so a test can create, push and keep a screen in one
    // statement. Screens that need their row, mode or earlier choice set first are created
    // separately and pushed afterwards.
    template <class Screen>
    Screen *push(Screen *screen)
    {
        nav->push(screen, false);
        return screen;
    }
    // Finds the button by its object name anywhere below the screen's view. A name that doesn't
    // exist gives null, so these names have to match the ones the screens set.
    ui::ImageButton *button(ui::ViewController *screen, const char *name) const
    {
        return screen->view()->findChild<ui::ImageButton *>(QLatin1String(name));
    }
    void tapDone(ui::ViewController *screen) { tap(screen->navigationItem().rightView()); }
    // Gives an empty string when no alert was shown. Tests compare with QString() to check that an
    // action went through without a refusal.
    QString lastAlert() const { return env.alerts.shown.empty() ? QString() : env.alerts.shown.back().message; }

    ui::AppWindow window;
    ui::NavigationController *nav = nullptr;
    QObject observer;
    QList<QVariantMap> commands;
    QList<QVariantMap> rooms;
};

// The MACs of an "AddRoomSuccess" answer's rooms.
QStringList macsOf(const QVariantMap &answer)
{
    // An answer that can't be read leaves the list empty, so the comparison in the test fails
    // instead of a missing value being dereferenced. The order of the rooms is kept, because the
    // tests check it.
    QStringList macs;
    if (const auto read = PickerAnswers::rooms(answer))
        for (const KivoDevicePtr &room : read->value)
            macs << room->MAC;
    return macs;
}

// Appends to the shared group list, which the room picker builds its sections from. A room's own
// group numbers are set separately in addRoom(), and the tests use the two independently: a room
// can name a group that isn't listed, or be a member without naming it.
KivoGroupPtr addGroup(int number, const QString &name, const QList<KivoDevicePtr> &members)
{
    auto group = std::make_shared<KivoGroup>();
    group->groupID = number;
    group->name = name;
    group->deviceArray = members;
    SharedState::shared().groupList.append(group);
    return group;
}

// Pads the number to four decimal digits, so addresses keep one length and differ for each n:
// mac(21) is "0A000000000021".
QString mac(int n)
{
    return QStringLiteral("0A00000000%1").arg(n, 4, 10, QLatin1Char('0'));
}

} // namespace

// Some slots drive a bare CommandComposer without widgets, others push the real screens through
// Picker. A slot ending in _data fills the rows for the slot of the same name, which then runs
// once per row.
class TestScenePickers : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the taps on a fresh composer, the dictionary they must leave and the controls
    // that must then be disabled. A key missing from the text is part of the expectation: the
    // setting is left out of the command, which differs from sending it as off.
    void composer_data()
    {
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("disabled");
        const QStringList plusMinus{"+", "-"};
        // The mode key steps through cool 1, dehumidify 2, fan 3, heat 4 and auto 5, and a sixth
        // tap leaves the mode out again. Four taps from the start therefore reach heat.
        const QStringList heat = times("mode", 4);
        // Nothing is chosen yet. Plus and minus wait until the temperature is opened, and away
        // waits for heat mode.
        QTest::newRow("loading") << QStringList() << "" << QStringList{"+", "-", "away"};
        QTest::newRow("on") << QStringList{"switch"} << "16:170" << QStringList{"+", "-", "away"};
        QTest::newRow("off") << times("switch", 2) << "16:85" << QStringList{"+", "-", "away"};
        // The switch has three states, not two: on (170), off (85), then no entry at all.
        QTest::newRow("on/off left out") << times("switch", 3) << "" << QStringList{"+", "-", "away"};
        QTest::newRow("cool") << QStringList{"mode"} << "17:1" << QStringList{"+", "-", "away"};
        QTest::newRow("heat frees away") << heat << "17:4" << plusMinus;
        QTest::newRow("auto") << times("mode", 5) << "17:5" << QStringList{"temp", "+", "-", "sleep", "away"};
        QTest::newRow("no mode") << times("mode", 6) << "" << QStringList{"+", "-", "away"};
        // Heat, temperature and sleep are set first, so keys 17, 18, 19 and 43 exist before the
        // fifth mode tap. Auto can't hold a temperature or sleep, so their entries have to go
        // together with the controls being disabled.
        QTest::newRow("auto drops sleep and temperature")
            << heat + QStringList{"temp", "sleep", "mode"} << "17:5" << QStringList{"temp", "+", "-", "sleep", "away"};
        // Turning away on clears the temperature, fan and sleep entries made just before it and
        // disables their controls. Away itself stays enabled, as it must be possible to turn it
        // off.
        QTest::newRow("away in heat")
            << heat + QStringList{"temp", "fan", "sleep", "away"} << "17:4,47:1"
            << QStringList{"temp", "+", "-", "fan", "sleep"};
        // Away belongs to heat mode, so leaving heat removes key 47 altogether. Compare the next
        // row, where a second tap on away keeps the key with the value 0.
        QTest::newRow("away, then auto") << heat + QStringList{"away", "mode"} << "17:5"
                                         << QStringList{"temp", "+", "-", "sleep", "away"};
        QTest::newRow("away off") << heat + times("away", 2) << "17:4,47:0" << plusMinus;
        // The value is one more than the number of taps here: five taps give 6. In fan mode 6 is
        // the last step.
        QTest::newRow("fan in fan mode to 6") << times("mode", 3) + times("fan", 5) << "17:3,20:6"
                                              << QStringList{"+", "-", "sleep", "away"};
        // The sixth tap would be 7, which fan mode doesn't offer, so key 20 is dropped. The same
        // six taps in cool mode give 7 in the next row.
        QTest::newRow("fan in fan mode left out") << times("mode", 3) + times("fan", 6) << "17:3"
                                                  << QStringList{"+", "-", "sleep", "away"};
        QTest::newRow("turbo in cool") << QStringList{"mode"} + times("fan", 6) << "17:1,20:7"
                                       << QStringList{"+", "-", "away"};
        // The fan is set while in cool. Moving on to dehumidify removes key 20 and locks the fan
        // control.
        QTest::newRow("dehumidify leaves the fan out") << QStringList{"mode", "fan", "mode"} << "17:2"
                                                       << QStringList{"+", "-", "fan", "away"};
        // The temperature travels in tenths of a degree, low byte under key 18 and high byte under
        // 19. The starting 25 degrees are 250, which fits the low byte, so 19 is 0.
        QTest::newRow("temperature") << QStringList{"temp"} << "18:250,19:0" << QStringList{"away"};
        // 26 degrees are 260 = 1 * 256 + 4, hence 18:4 and 19:1. This is the first whole degree
        // that needs the high byte.
        QTest::newRow("26") << QStringList{"temp", "+"} << "18:4,19:1" << QStringList{"away"};
        // Five taps lead from 25 to 30 and the sixth changes nothing. 300 = 1 * 256 + 44.
        QTest::newRow("30 is the highest") << QStringList{"temp"} + times("+", 6) << "18:44,19:1" << QStringList{"away"};
        // Nine taps lead from 25 down to 16 and the tenth changes nothing. 160 fits the low byte.
        QTest::newRow("16 is the lowest") << QStringList{"temp"} + times("-", 10) << "18:160,19:0"
                                          << QStringList{"away"};
        QTest::newRow("temperature left out") << times("temp", 2) << "" << QStringList{"+", "-", "away"};
        // The first tap on a swing enters 0 and the second 1, which is why lr, tapped once, gives
        // 21:0 and tb, tapped twice, gives 22:1.
        QTest::newRow("swings and sleep") << QStringList{"lr", "tb", "tb", "sleep"} << "21:0,22:1,43:1"
                                          << QStringList{"+", "-", "away"};
        // The toggles decide from the mode chosen, whatever the other toggle did.
        QTest::newRow("heat, cool, heat") << QStringList{"zr", "zl", "zr"} << "17:4" << plusMinus;
        // Choosing the mode that is already chosen takes it out of the command, so the second tap
        // ends with no key 17.
        QTest::newRow("heat twice") << times("zr", 2) << "" << QStringList{"+", "-", "away"};
        QTest::newRow("cool twice") << times("zl", 2) << "" << QStringList{"+", "-", "away"};
        // The mode key has already chosen cool, so the cool toggle switches it off: both ways of
        // choosing share one state.
        QTest::newRow("mode key, then cool") << QStringList{"mode", "zl"} << "" << QStringList{"+", "-", "away"};
        QTest::newRow("heat from auto frees the temperature") << times("mode", 5) + QStringList{"zr"} << "17:4"
                                                              << plusMinus;
    }
    void composer()
    {
        QFETCH(QStringList, taps);
        QFETCH(QString, command);
        QFETCH(QStringList, disabled);
        // A new composer per row, so no row depends on the taps of an earlier one.
        CommandComposer c;
        for (const QString &tap : taps)
            tapComposer(c, tap);
        QCOMPARE(keys(c.command()), command);
        // The :: is needed because the fetched variable of the same name hides the function.
        QCOMPARE(::disabled(c), disabled);
    }

    void looksFollowTheRules()
    {
        CommandComposer c;
        // Before any choice the screen already reads cool and 25 degrees, but unlit. The caption
        // is the same after cool is really chosen, so the lit flag and the image's last digit are
        // what tell the two states apart.
        QCOMPARE(c.modeText(), QStringLiteral("制冷"));
        QVERIFY(!c.isModeShownOn());
        QCOMPARE(c.modeImage(), QStringLiteral("room_mode_zl0"));
        QCOMPARE(c.figure(), 25);
        QVERIFY(!c.isFigureShownOn());
        c.changeMode();
        QCOMPARE(c.modeText(), QStringLiteral("制冷"));
        QCOMPARE(c.modeImage(), QStringLiteral("room_mode_zl1"));
        QCOMPARE(c.look(Control::Cool).background, QStringLiteral("rd_func_btn_default"));
        QVERIFY(c.look(Control::Cool).selected);
        // Six taps reach the strongest fan step, 7, which cool mode offers.
        for (int i = 0; i < 6; ++i)
            c.changeWind();
        QCOMPARE(c.fanCaption(), QStringLiteral("强劲风"));
        QCOMPARE(c.fanImage(), QStringLiteral("room_detail_fs7"));
        // Going directly from cool to heat has to move the selection: heat is lit and cool falls
        // back to its plain background.
        c.changeModeToZR();
        QCOMPARE(c.modeText(), QStringLiteral("制热"));
        QVERIFY(c.look(Control::Heat).selected);
        QVERIFY(!c.look(Control::Cool).selected);
        QCOMPARE(c.look(Control::Cool).background, QStringLiteral("rd_func_gray_normal"));
        c.switchRoom();
        QCOMPARE(c.look(Control::Switch).background, QStringLiteral("rd_func_btn_selected"));
        // The fan cannot change with away on.
        c.outtingAction();
        QVERIFY(!c.changeWind());
        // The working record keeps the states the more-functions page continues from.
        QCOMPARE(c.device()->outing, 1);
        // The record numbers the modes as key 17 does, so 4 is heat.
        QCOMPARE(c.device()->curMode, 4);
        // No tap here opened the temperature, so the record still has 25, the figure shown at the
        // start.
        QCOMPARE(c.device()->minTempForZL, 25);
        QCOMPARE(c.device()->hqLevel, 1);
    }

    // Runs the screen from an empty choice to its answer: refusal, choices on the main page, away
    // in the functions panel, then Done.
    void operationPickerHandsItsCommandToItsRow()
    {
        Picker p;
        auto *picker = p.push(new CommandViewController);
        // The row goes in as text and comes back as a number in the answer, so the caller knows
        // which of its rows to fill.
        picker->setIndexRow(QStringLiteral("3"));
        QCOMPARE(picker->title(), QStringLiteral("设置操作命令"));
        // Done with an empty dictionary is refused with an alert, and the picker has to stay on
        // top so that the user can go on choosing.
        p.tapDone(picker);
        QCOMPARE(p.lastAlert(), QStringLiteral("请至少选择一个操作"));
        QCOMPARE(p.nav->topViewController(), picker);

        tap(p.button(picker, "btn_switch"));
        tap(p.button(picker, "btn_zr"));
        tap(p.button(picker, "btn_temp"));
        tap(p.button(picker, "btn_addTemp"));
        auto *figure = picker->view()->findChild<QLabel *>("label_temp");
        QCOMPARE(figure->text(), QStringLiteral("26"));
        QCOMPARE(figure->palette().color(QPalette::WindowText), QColor(255, 159, 0));
        // Taking the temperature out keeps the figure readable but turns it from orange to grey.
        // The next tap enters it again, so that away later has a temperature to remove.
        tap(p.button(picker, "btn_temp"));
        QCOMPARE(figure->palette().color(QPalette::WindowText), QColor(172, 169, 147));
        tap(p.button(picker, "btn_temp"));
        QCOMPARE(picker->view()->findChild<QLabel *>("label_mode")->text(), QStringLiteral("制热"));
        tap(p.button(picker, "btn_fs"));
        QVERIFY(!saveScreenshot(&p.window, QStringLiteral("operation_picker")).isEmpty());
        tap(p.button(picker, "btn_func"));
        QVERIFY(!saveScreenshot(&p.window, QStringLiteral("operation_picker_functions")).isEmpty());
        QVERIFY(picker->view()->findChild<QWidget *>("subview_func")->isVisible());
        // Away can be tapped because heat was chosen above.
        tap(p.button(picker, "btn_out"));
        // Away leaves the fan out and takes it from the user.
        QVERIFY(!p.button(picker, "btn_fs")->isEnabled());
        // Back closes the functions panel, not the picker: Done is still tapped on the same screen
        // below.
        tap(p.button(picker, "btn_back"));
        QVERIFY(!picker->view()->findChild<QWidget *>("subview_func")->isVisible());

        p.tapDone(picker);
        QCOMPARE(p.commands.size(), 1);
        const auto answer = PickerAnswers::command(p.commands.first());
        QVERIFY(answer);
        QCOMPARE(answer->row, 3);
        // The temperature and the fan were both set earlier and are missing here, because away
        // removed them. Switch and mode survive.
        QCOMPARE(keys(answer->value), QStringLiteral("16:170,17:4,47:1"));
        QVERIFY(p.nav->topViewController() != picker);
    }

    // The more-functions page edits the picker's working record and a copy of
    // its dictionary; its answer replaces the whole dictionary.
    void moreFunctionsPageAnswersWithTheWholeDictionary()
    {
        Picker p;
        // Registers the page with the main storyboard before btn_more is tapped.
        RoomMoreViewController::registerScreens(ui::Storyboard::main());
        auto *picker = p.push(new CommandViewController);
        picker->setIndexRow(QStringLiteral("0"));
        tap(p.button(picker, "btn_switch"));
        tap(p.button(picker, "btn_func"));
        tap(p.button(picker, "btn_more"));
        // The cast gives null if another screen is on top, so the check below also proves that the
        // button opened this page.
        auto *more = qobject_cast<RoomMoreViewController *>(p.nav->topViewController());
        QVERIFY(more);
        const auto *editor = dynamic_cast<const CommandEditorTarget *>(more->target().get());
        QVERIFY(editor);
        // The page starts from what was chosen on the picker so far. Without this its answer,
        // which replaces everything, would lose the switch entry.
        QCOMPARE(keys(editor->command()), QStringLiteral("16:170"));
        more->jyAction(); // quiet on
        more->backToPreviousView();
        QCOMPARE(p.nav->topViewController(), picker);
        // The new key arrives with the return to the picker, next to the switch entry that was
        // handed over.
        QCOMPARE(keys(picker->composer().command()), QStringLiteral("16:170,44:1"));
        // Quiet is set in the record as well, so the picker's device and its dictionary agree
        // after the return.
        QCOMPARE(picker->composer().device()->jingyin, 1);

        // Keys the page dropped are gone, also those this screen set.
        p.post(QStringLiteral("command_dic"), CommandPairs::toUserInfo({{41, 1}}));
        // 16 was set on this screen and 44 on the page. Neither is in the posted dictionary, so
        // both disappear instead of being merged.
        QCOMPARE(keys(picker->composer().command()), QStringLiteral("41:1"));
    }

    // "GroupControl" goes to the more-functions page: an operation for a
    // group leaves out what a group command cannot set.
    void moreFunctionsPageOfAGroupsOperation_data()
    {
        QTest::addColumn<bool>("groupControl");
        QTest::addColumn<bool>("swing");
        QTest::newRow("rooms") << false << true;
        QTest::newRow("a group") << true << false;
    }
    void moreFunctionsPageOfAGroupsOperation()
    {
        QFETCH(bool, groupControl);
        Picker p;
        RoomMoreViewController::registerScreens(ui::Storyboard::main());
        // Written in both rows, also when false, so that the rooms row doesn't lean on whatever
        // value was there before. It has to be set before the page is opened.
        SettingsStore::settings().setValue(QStringLiteral("GroupControl"), groupControl);
        auto *picker = p.push(new CommandViewController);
        for (int i = 0; i < 4; ++i)
            tap(p.button(picker, "btn_mode")); // heat: auxiliary heat could be had
        tap(p.button(picker, "btn_func"));
        tap(p.button(picker, "btn_more"));
        auto *more = qobject_cast<RoomMoreViewController *>(p.nav->topViewController());
        QVERIFY(more);
        // QTEST compares with the named column of the current row, so both swing buttons are
        // expected enabled for rooms and disabled for a group.
        QTEST(more->view()->findChild<ui::ImageButton *>("btn_sf")->isEnabled(), "swing");
        QTEST(more->view()->findChild<ui::ImageButton *>("btn_fr")->isEnabled(), "swing");
        more->hqConfirmAction();
        // Heat mode was chosen above, so in the group row the refusal comes from the group setting
        // and not from the mode. With rooms the same action raises no alert.
        QCOMPARE(p.lastAlert(), groupControl ? QStringLiteral("组控暂无该功能") : QString());
    }

    // At most 16 keys go back (the text says 13).
    void keyLimit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("posted");
        QTest::newRow("16") << 16 << true;
        QTest::newRow("17") << 17 << false;
    }
    void keyLimit()
    {
        QFETCH(int, count);
        QFETCH(bool, posted);
        Picker p;
        auto *picker = p.push(new CommandViewController);
        CommandDictionary many;
        // Fills consecutive keys from 16: a count of 16 gives 16 to 31, and 17 adds key 32. The
        // values don't matter, since the limit counts keys.
        for (int offset = 16; offset < 16 + count; ++offset)
            many.insert(offset, 1);
        // Uses the more-functions page's notification to put the whole dictionary in place at
        // once, without tapping the controls.
        p.post(QStringLiteral("command_dic"), CommandPairs::toUserInfo(many));
        p.tapDone(picker);
        // Past the limit nothing may be posted, not even a shortened command.
        QCOMPARE(p.commands.size(), posted ? 1 : 0);
        QCOMPARE(p.lastAlert(), posted ? QString() : QStringLiteral("最多选择13个操作命令"));
    }

    void awayDropsQuietFromTheMorePagesKeys()
    {
        CommandComposer c;
        // Keys 44 (quiet) and 41 come from the more-functions page, not from this screen's
        // controls. Away has to clear the first and leave the second, so the rule reaches beyond
        // the controls the composer shows.
        c.replaceCommand({{44, 1}, {41, 1}});
        for (int i = 0; i < 4; ++i)
            c.changeMode();
        c.outtingAction();
        QCOMPARE(keys(c.command()), QStringLiteral("17:4,41:1,47:1"));
    }

    void fanRefusedInDehumidifyMode()
    {
        Picker p;
        auto *picker = p.push(new CommandViewController);
        // Two steps lead to dehumidify. The screen's methods are called directly because the fan
        // control is disabled in this mode and the refusal message is what is under test.
        picker->changeMode();
        picker->changeMode();
        picker->changeWind();
        QCOMPARE(p.window.statusOverlay()->text(), QStringLiteral("操作无效"));
        QVERIFY(!picker->composer().command().contains(20));
    }

    void pickerAnswersNameARow_data()
    {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<int>("row"); // -1: no answer
        // The value has to hold the CommandDictionary type itself. The "another value" row carries
        // text that looks like a command and is still rejected.
        const QVariant command = QVariant::fromValue(CommandDictionary{{16, 170}});
        QTest::newRow("row 2") << QVariantMap{{"2", command}} << 2;
        QTest::newRow("not a number") << QVariantMap{{"x", command}} << -1;
        QTest::newRow("negative") << QVariantMap{{"-1", command}} << -1;
        // An answer is for exactly one row, so two valid entries are refused rather than one of
        // them being picked.
        QTest::newRow("two entries") << QVariantMap{{"1", command}, {"2", command}} << -1;
        QTest::newRow("another value") << QVariantMap{{"1", QStringLiteral("16:170")}} << -1;
        QTest::newRow("nothing") << QVariantMap() << -1;
    }
    void pickerAnswersNameARow()
    {
        QFETCH(QVariantMap, answer);
        QFETCH(int, row);
        const auto read = PickerAnswers::command(answer);
        // -1 can stand for "no answer" because negative rows are refused and so can't be read
        // back.
        QCOMPARE(read ? read->row : -1, row);
    }

    void roomPickerSections()
    {
        Picker p;
        const auto free1 = addRoom(mac(1), QStringLiteral("一"));
        const auto both = addRoom(mac(2), QStringLiteral("二"), nullptr, {1, 2});
        // Group 7 is named by the room but not listed, so the room is neither under a group nor
        // among the ungrouped ones, and the picker can't show it.
        const auto unreported = addRoom(mac(3), QStringLiteral("三"), nullptr, {7}); // its group is not in groupList
        const auto free4 = addRoom(mac(4), QStringLiteral("四"));
        addGroup(1, QStringLiteral("客厅组"), {both});
        addGroup(2, QStringLiteral("卧室组"), {both});
        auto *picker = new ControlObjectView;
        picker->setRowIndex(QStringLiteral("1"));
        picker->setSectionIndex(QStringLiteral("2"));
        // The hidden room is chosen before the screen is pushed, to see whether a choice the user
        // can't see survives Done.
        picker->setSelectRoomArr({unreported});
        p.push(picker);
        QCOMPARE(picker->title(), QStringLiteral("选择控制对象"));
        QCOMPARE(picker->sections().size(), 3);
        QCOMPARE(picker->sections().last()->name, QStringLiteral("未分组的房间"));
        // Two listed groups plus the ungrouped rooms make three sections. The last holds just the
        // rooms that name no group, which leaves out the unreported one.
        QCOMPARE(picker->sections().last()->deviceArray, (QList<KivoDevicePtr>{free1, free4}));
        QCOMPARE(picker->homeTable()->numberOfRows(0), 0); // collapsed

        // Sections start collapsed with no rows, so they are opened before cells are looked up.
        for (int section : {0, 1, 2})
            picker->btnClick(section);
        QCOMPARE(picker->homeTable()->numberOfRows(2), 2);
        // Ticked under one group, the room shows its tick under the other too.
        picker->chooseRoom(1, 0);
        QVERIFY(picker->homeTable()->cellForRow({0, 0})->findChild<ui::ImageView *>("tick")->isVisible());
        // The fourth room is ticked before the first, so the order checked at the end can't come
        // from the order of the taps.
        picker->chooseRoom(2, 1);
        picker->chooseRoom(2, 0);
        // Objects released with deleteLater() stay until their event is handled. Handling it here
        // keeps old headers out of the screenshot.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the headers of the last reload
        QVERIFY(!saveScreenshot(&p.window, QStringLiteral("room_picker")).isEmpty());
        p.tapDone(picker);
        QCOMPARE(p.rooms.size(), 1);
        QCOMPARE(PickerAnswers::rooms(p.rooms.first())->row, 1);
        // In roomList order; the room chosen before is kept although no section lists it.
        QCOMPARE(macsOf(p.rooms.first()), (QStringList{mac(1), mac(2), mac(3), mac(4)}));
    }

    void roomPickerWithoutGroups()
    {
        Picker p;
        addRoom(mac(1), QStringLiteral("一"));
        // Its group 3 isn't in the group list, so of the two rooms only the first is offered.
        addRoom(mac(2), QStringLiteral("二"), nullptr, {3});
        auto *picker = p.push(new ControlObjectView);
        QCOMPARE(picker->sections().size(), 1);
        QCOMPARE(picker->sections().first()->deviceArray.size(), 1);
        p.tapDone(picker);
        QCOMPARE(p.lastAlert(), QStringLiteral("至少选择一个房间"));
        QVERIFY(p.rooms.isEmpty());
    }

    // Rooms without an address (the demo's) are told apart by their records.
    void roomsWithoutAddress()
    {
        Picker p;
        const auto first = addRoom(QString(), QStringLiteral("新房间1"));
        const auto second = addRoom(QString(), QStringLiteral("新房间2"));
        auto *picker = new ControlObjectView;
        picker->setSelectRoomArr({second});
        p.push(picker);
        // Both records have the same MAC value, so a comparison by address alone would show this
        // one as chosen too.
        QVERIFY(!picker->isChosen(first));
        QVERIFY(picker->isChosen(second));
    }

    // The limit of 16 rooms holds from mode "2" on and counts a section's members again.
    void roomLimit_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("chosenBefore");
        QTest::addColumn<bool>("bySection");
        QTest::addColumn<bool>("refused");
        // 16 chosen rooms and one more make 17, one past the limit.
        QTest::newRow("17th room") << "2" << 16 << false << true;
        QTest::newRow("16th room") << "3" << 15 << false << false;
        QTest::newRow("no limit for a predefined scene") << "1" << 16 << false << false;
        // The section's full size is added, though 3 of its members are already chosen: 10 + 7 =
        // 17 is refused, while the real union would be 14.
        QTest::newRow("10 and a section of 7, 3 of them chosen") << "2" << 10 << true << true;
        // 9 + 7 = 16 just passes. Four rooms are really new, so 13 are chosen afterwards.
        QTest::newRow("9 and a section of 7, 3 of them chosen") << "2" << 9 << true << false;
    }
    void roomLimit()
    {
        QFETCH(QString, mode);
        QFETCH(int, chosenBefore);
        QFETCH(bool, bySection);
        QFETCH(bool, refused);
        Picker p;
        // Rooms 1 to 20 free; a group of 7 members: rooms 21 to 24 and 1 to 3.
        QList<KivoDevicePtr> all;
        for (int n = 1; n <= 20; ++n)
            all << addRoom(mac(n), QString::number(n));
        QList<KivoDevicePtr> members;
        for (int n = 21; n <= 24; ++n)
            members << addRoom(mac(n), QString::number(n), nullptr, {5});
        // Rooms 1 to 3 are members without naming group 5 themselves, so they appear in the group
        // and remain among the ungrouped rooms as well.
        members << all[0] << all[1] << all[2];
        addGroup(5, QStringLiteral("组"), members);
        auto *picker = new ControlObjectView;
        picker->setSectionIndex(mode);
        // Takes rooms 1 to chosenBefore, so each row starts with the group's three shared members
        // chosen and room 20 free.
        picker->setSelectRoomArr(all.mid(0, chosenBefore));
        p.push(picker);
        // The single group is section 0 and the ungrouped rooms follow it. Row 19 there is room
        // 20.
        const int ungrouped = 1;
        picker->btnClick(ungrouped);
        if (bySection)
            picker->clickChoose(0);
        else
            picker->chooseRoom(ungrouped, 19);
        QCOMPARE(p.lastAlert(), refused ? QStringLiteral("最多选择16个房间") : QString());
        // Counts over the room list, so a room that appears in two sections is counted once.
        const int after = int(std::count_if(SharedState::shared().roomList.cbegin(), SharedState::shared().roomList.cend(),
                                            [picker](const KivoDevicePtr &r) { return picker->isChosen(r); }));
        // A refusal leaves the choice as it was, with no part of the section ticked. An accepted
        // section adds its 4 new rooms, rooms 21 to 24.
        QCOMPARE(after, refused ? chosenBefore : chosenBefore + (bySection ? 4 : 1));
        // Taking a tick away is never refused.
        picker->chooseRoom(ungrouped, 0);
        QVERIFY(!picker->isChosen(all[0]));
    }

    void chooseAllTwiceClearsTheWholeSection()
    {
        Picker p;
        const auto one = addRoom(mac(1), QStringLiteral("一"), nullptr, {1});
        const auto two = addRoom(mac(2), QStringLiteral("二"), nullptr, {1});
        addGroup(1, QStringLiteral("组"), {one, two});
        auto *picker = new ControlObjectView;
        // Starts with the section half chosen. The first click has to complete it, not flip each
        // room, and the second then clears both rooms, also the one chosen beforehand.
        picker->setSelectRoomArr({one});
        p.push(picker);
        picker->clickChoose(0);
        QVERIFY(picker->isSectionChosen(0));
        QVERIFY(picker->isChosen(one) && picker->isChosen(two));
        picker->clickChoose(0);
        QVERIFY(!picker->isSectionChosen(0));
        QVERIFY(!picker->isChosen(one) && !picker->isChosen(two));
    }
};

QTEST_MAIN(TestScenePickers)
#include "tst_scenepickers.moc"
