// The scene editor against the recording engine and the fake web service:
// the form's checks in their order, the rows and the pickers' answers for
// them, and the save of a new, an own and a predefined scene.
#include "peers/FakeWebService.h"
#include "platform/NotificationCenter.h"
#include "scenes/AddSceneCell.h"
#include "scenes/AddSceneController.h"
#include "scenes/CommandViewController.h"
#include "scenes/OperationRows.h"
#include "scenes/ControlObjectView.h"
#include "scenes/PickerAnswers.h"
#include "scenes/SceneFixtures.h"
#include "scenes/SceneViewController.h"
#include "services/Settings.h"
#include "services/UserDatabase.h"
#include "shell/CustomActionSheet.h"
#include "services/CommandString.h"
#include "support/EngineFixture.h"
#include "support/ScreenFixture.h"
#include "ui/AppWindow.h"
#include "ui/Gestures.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/MarqueeLabel.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

using namespace SceneFixtures;

namespace {

using Field = std::pair<QString, QString>;
// Written out in a scene's command string this is "16:170", the same pair the switch button of the
// command picker produces.
const CommandDictionary kOn{{16, 170}};

struct Editor : ScreenFixture
{
    Editor()
    {
        SceneViewController::registerScreens(ui::Storyboard::main(), engine);
        OperationRows::registerScreens(ui::Storyboard::main());
        Settings::saveSessionID(QStringLiteral("S-1"));
        UserDatabase::createNewTable();
        web.configureClient();
        engine.serverConnected = true;
        a = addRoom(kRoomA, QStringLiteral("客厅"));
        b = addRoom(kRoomB, QStringLiteral("卧室"));
        root = new ui::ViewController;
        nav = new ui::NavigationController(root);
        window.setRootViewController(nav);
        window.show();
    }

    // Mode "1" and "2" are pushed, a new scene is presented in a stack of its own.
    AddSceneController *open(const QString &mark = QStringLiteral("3"), const SceneMold &scene = {})
    {
        editor = new AddSceneController(engine);
        // The mark selects the mode: "1" edits a predefined scene, "2" one of the user's own, "3"
        // makes a new one. It is set before the editor goes on screen.
        editor->setScene(mark, scene);
        if (mark == u"3")
            root->present(new ui::NavigationController(editor), false);
        else
            nav->push(editor, false);
        return editor;
    }

    // The cast is unchecked, so the row has to exist in the table.
    AddSceneCell *row(int r) const { return static_cast<AddSceneCell *>(editor->operTable()->cellForRow({0, r})); }
    QLineEdit *name() const { return editor->view()->findChild<QLineEdit *>("name_field"); }
    ui::ImageButton *addRowButton() const { return editor->view()->findChild<ui::ImageButton *>("addRowBtn"); }
    void tapDone() { tap(editor->navigationItem().rightView()); }
    // Posts the same answers the pickers give, addressed by the row number as text. This completes
    // a row without opening either picker, and a row needs both parts to be saved.
    void setRow(int r, const CommandDictionary &command, const QList<KivoDevicePtr> &rooms)
    {
        PickerAnswers::postCommand(QString::number(r), command);
        PickerAnswers::postRooms(QString::number(r), rooms);
    }
    ui::StatusOverlay *overlay() const { return window.statusOverlay(); }
    // The top of the editor's stack: the editor, or a picker it opened.
    ui::ViewController *top() const { return editor->navigationController()->topViewController(); }
    // A new scene is found among the presented controllers and the other modes on top of the main
    // stack, so one question covers both ways of opening.
    bool editorShown() const
    {
        return !window.presentedControllers().isEmpty() || nav->topViewController() == editor;
    }
    QList<Field> fieldsOf(const QString &method) const
    {
        // The latest request counts, and an empty list stands for none. Callers read fields with
        // value(), which gives an empty pair for a missing index instead of failing.
        const auto requests = web.requestsFor(method);
        return requests.isEmpty() ? QList<Field>() : requests.last().fields;
    }

    // A photo chosen on the picture sheet's album button.
    void choosePhoto()
    {
        editor->editImage();
        // The sheet is searched from the window, not from the editor's view. Its third button asks
        // the picker for the photo library, and the fake picker then waits for answer().
        tap(window.findChild<CustomActionSheet *>()->content()->findChild<ui::ImageButton *>("btn_three"));
        QImage photo(80, 60, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        picker.answer(photo);
    }
    // Fills the form so that "完成" saves.
    void fillIn()
    {
        name()->setText(QStringLiteral("晚安"));
        setRow(0, kOn, {a});
    }

    // Members are destroyed in reverse order, so the window goes before the service and the picker
    // declared here.
    FakeWebService web;
    FakeImagePicker picker;
    ui::AppWindow window;
    ui::ViewController *root = nullptr;
    ui::NavigationController *nav = nullptr;
    // Becomes null if the editor is deleted once it has left the screen, so later checks never
    // hold a stale pointer.
    QPointer<AddSceneController> editor;
    KivoDevicePtr a;
    KivoDevicePtr b;
};

} // namespace

class TestSceneEditor : public QObject
{
    Q_OBJECT

private slots:
    // Each failed check shows its text for 1.0 s and sends nothing, in this order.
    void checks_data()
    {
        QTest::addColumn<bool>("relay");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("text"); // empty: the save goes out
        // Everything is wrong in this row, and the network text still wins.
        QTest::newRow("relay down before all") << false << "3" << "" << false << "网络异常，请检查网络.";
        QTest::newRow("no name") << true << "3" << "" << true << "请输入情景名称";
        // "a" is both taken and too short; the text shown proves that the duplicate is looked for
        // first.
        QTest::newRow("another scene's name before the length") << true << "3" << "a" << true << "情景名称已存在";
        QTest::newRow("one character") << true << "3" << "b" << true << "请输入2~10个字符";
        QTest::newRow("eleven characters") << true << "3" << "abcdefghijk" << true << "请输入2~10个字符";
        // The limit counts characters, not bytes: these ten take thirty bytes in UTF-8 and still
        // pass.
        QTest::newRow("ten characters") << true << "3" << "晚安晚安晚安晚安晚安" << true << "";
        // Three characters pass the length check, so it is the space that fails.
        QTest::newRow("a space") << true << "3" << "a b" << true << "请输入有效字符";
        QTest::newRow("a hyphen") << true << "3" << "a-b" << true << "请输入有效字符";
        QTest::newRow("no complete row") << true << "3" << "晚安" << false << "请添加操作命令和对象";
        // The name is already in the table, but under the scene being edited, which must not count
        // as its own duplicate.
        QTest::newRow("an edited scene keeps its name") << true << "2" << "夜读" << true << "";
    }
    void checks()
    {
        QFETCH(bool, relay);
        QFETCH(QString, mode);
        QFETCH(QString, name);
        QFETCH(bool, complete);
        QFETCH(QString, text);
        Editor e;
        // The request is left unanswered, so a save that goes out stays in its busy state while it
        // is examined.
        e.web.setAnswer(QStringLiteral("Add_Scene"), FakeHttpPeer::Answer{.never = true});
        e.web.setAnswer(QStringLiteral("Update_Scene"), FakeHttpPeer::Answer{.never = true});
        storeScene(QStringLiteral("57"), QStringLiteral("a"), QString());
        // The command "16:85" names no rooms, so this scene's row is incomplete until setRow fills
        // it.
        const SceneMold own = storeScene(QStringLiteral("58"), QStringLiteral("夜读"), QStringLiteral("16:85"));
        e.engine.serverConnected = relay;
        e.open(mode, own);
        e.name()->setText(name);
        if (complete)
            e.setRow(0, kOn, {e.a});
        e.tapDone();
        if (text.isEmpty()) {
            QCOMPARE(e.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
            QVERIFY(waitUntil([&] { return e.web.requests().size() == 1; }));
        } else {
            QCOMPARE(e.overlay()->kind(), ui::StatusOverlay::Kind::Error);
            QCOMPARE(e.overlay()->text(), text);
            // A request sent by mistake gets time to arrive before its absence is checked.
            settle();
            QVERIFY(e.web.requests().isEmpty());
        }
    }

    void rowsAndThePickersAnswers()
    {
        Editor e;
        e.open();
        QCOMPARE(e.editor->operations().size(), 1);
        AddSceneCell *first = e.row(0);
        QCOMPARE(first->command_lab->text(), QStringLiteral("设置操作命令"));
        QCOMPARE(first->object_lab->text(), QStringLiteral("设置控制对象"));
        QCOMPARE(first->height(), 100);
        QCOMPARE(first->delete_btn->currentBackgroundImageName(), QStringLiteral("cell_delete_small"));
        QVERIFY(!first->room_img[0]->isVisibleTo(first));

        for (int i = 1; i < 5; ++i)
            tap(e.addRowButton());
        QCOMPARE(e.editor->operations().size(), 5);
        tap(e.addRowButton());
        QCOMPARE(e.editor->operations().size(), 5);
        QCOMPARE(e.env.alerts.shown.back().message, QStringLiteral("无法添加更多操作命令"));

        // Rows 0 to 2 told apart by their commands; row 0 goes, then an answer for row 1 reaches the old row 2.
        for (int r = 0; r < 3; ++r)
            PickerAnswers::postCommand(QString::number(r), {{17, quint8(r + 1)}});
        e.editor->deleteCell(e.row(0)->delete_btn);
        QCOMPARE(e.editor->operations().size(), 4);
        QCOMPARE(e.row(1)->delete_btn->title(ui::ImageButton::Disabled), QStringLiteral("1"));
        QCOMPARE(e.row(1)->object_btn->tag(), 1);
        const KivoDevicePtr c = addRoom(QStringLiteral("0A0B0C0D0E0F12"), QStringLiteral("书房"));
        const KivoDevicePtr d = addRoom(QStringLiteral("0A0B0C0D0E0F13"), QStringLiteral("厨房"));
        PickerAnswers::postRooms(QStringLiteral("1"), {e.a, e.b, c, d});
        const Operation moved = e.editor->operations().at(1);
        QCOMPARE(moved.schedule_command->value(17), quint8(3));
        QCOMPARE(moved.schedule_macAdrs->size(), 4);
        AddSceneCell *withRooms = e.row(1);
        QCOMPARE(withRooms->height(), 120);
        QCOMPARE(withRooms->object_lab->text(), QStringLiteral("控制对象"));
        QCOMPARE(withRooms->command_lab->text(), QStringLiteral("命令"));
        QCOMPARE(withRooms->contrl_lab->text(), CommandString::converTextForDisplay({{17, 3}}));
        QCOMPARE(withRooms->delete_btn->currentBackgroundImageName(), QStringLiteral("cell_delete_big"));
        for (int k = 0; k < 3; ++k)
            QVERIFY(withRooms->room_img[k]->isVisibleTo(withRooms));
        QCOMPARE(withRooms->room_lab[2]->text(), QStringLiteral("书房"));
        // The command text runs through its field from x 155 until its end has passed x 0, in 8.8 s.
        QVERIFY(withRooms->contrl_lab->isRolling());
        QCOMPARE(withRooms->contrl_lab->rollStartX(), 155);
        QCOMPARE(withRooms->contrl_lab->rollEndX(), -withRooms->contrl_lab->width());
        QCOMPARE(withRooms->contrl_lab->rollDurationMs(), 8800);

        // Answers that name no row of the list change nothing.
        const QList<Operation> before = e.editor->operations();
        PickerAnswers::postCommand(QStringLiteral("4"), kOn);
        PickerAnswers::postCommand(QStringLiteral("x"), kOn);
        e.post(QStringLiteral("AddRoomSuccess"), {{QStringLiteral("0"), QStringLiteral("0A0B0C0D0E0F10")}});
        QCOMPARE(e.editor->operations().size(), before.size());
        QCOMPARE(e.editor->operations().at(0).schedule_command, before.at(0).schedule_command);
        QVERIFY(!e.editor->operations().at(0).schedule_macAdrs);
        QVERIFY(!saveScreenshot(&e.window, QStringLiteral("scene_editor")).isEmpty());
    }

    void pickersOpenForTheirRow()
    {
        Editor e;
        // Operations are separated by ";" and a "-" parts the command from its rooms. This makes
        // row 0 with 16:85 for the first room, and row 1 with 17:1 and no room.
        const SceneMold own = storeScene(QStringLiteral("58"), QStringLiteral("夜读"), "16:85-" + kRoomA + ";17:1");
        e.open(QStringLiteral("2"), own);
        QCOMPARE(e.name()->text(), QStringLiteral("夜读"));
        tap(e.row(1)->command_btn);
        auto *commands = qobject_cast<CommandViewController *>(e.nav->topViewController());
        QVERIFY(commands);
        // The picker is told which row it was opened for, and its answer is addressed with that
        // number.
        QCOMPARE(commands->indexRow(), QStringLiteral("1"));
        e.nav->pop(false);
        tap(e.row(0)->object_btn);
        auto *rooms = qobject_cast<ControlObjectView *>(e.nav->topViewController());
        QVERIFY(rooms);
        QCOMPARE(rooms->rowIndex(), QStringLiteral("0"));
        // The section index equals the editor's mode, "2" here and "1" for a predefined scene.
        QCOMPARE(rooms->sectionIndex(), QStringLiteral("2"));
        // Rooms already in the row arrive selected, so the picker continues the earlier choice.
        QCOMPARE(rooms->selectRoomArr(), QList<KivoDevicePtr>{e.a});
    }

    // Two operations composed on the pickers themselves, then saved as a new scene.
    void newSceneOfTwoOperations()
    {
        Editor e;
        e.web.setJson(QStringLiteral("Add_Scene"), {{"result", 0}, {"sceneid", "57"}});
        e.open();
        e.name()->setText(QStringLiteral("晚安"));
        auto compose = [&](int row, const QStringList &keys, const QList<int> &roomRows) {
            tap(e.row(row)->command_btn);
            auto *commands = qobject_cast<CommandViewController *>(e.top());
            QVERIFY(commands);
            for (const QString &key : keys)
                tap(commands->view()->findChild<ui::ImageButton *>(key));
            tap(commands->navigationItem().rightView());
            tap(e.row(row)->object_btn);
            auto *rooms = qobject_cast<ControlObjectView *>(e.top());
            QVERIFY(rooms);
            rooms->btnClick(0);
            for (int r : roomRows)
                tap(rooms->homeTable()->cellForRow({0, r}));
            tap(rooms->navigationItem().rightView());
            QCOMPARE(e.top(), e.editor.data());
        };
        compose(0, {"btn_switch"}, {0, 1});
        tap(e.addRowButton());
        compose(1, {"btn_zl", "btn_temp", "btn_addTemp"}, {1});
        tap(e.addRowButton()); // a third row left incomplete
        PickerAnswers::postCommand(QStringLiteral("2"), kOn);
        e.tapDone();
        QVERIFY(waitUntil([&] { return !e.editorShown(); }));

        const QList<Field> fields = e.fieldsOf(QStringLiteral("Add_Scene"));
        QCOMPARE(fields.size(), 6);
        const QString command = QStringLiteral("16:170-%1,%2;17:1,18:260-%2").arg(kRoomA, kRoomB);
        const QString time = fields.value(4).second;
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(time).hasMatch());
        QCOMPARE(fields, (QList<Field>{{"session_id", "S-1"}, {"scene_name", "晚安"}, {"scene_command", command},
                                       {"scene_url", ""}, {"scene_time", time}, {"scene_type", "1"}}));
        QVERIFY(e.web.requestsFor(QStringLiteral("UploadPhoto")).isEmpty());
        const SceneMold saved = UserDatabase::selectSceneForID(QStringLiteral("57"));
        QCOMPARE(saved.type, QStringLiteral("1"));
        QCOMPARE(saved.title, QStringLiteral("晚安"));
        QCOMPARE(saved.handle_type, command);
        QCOMPARE(saved.time, time);
        QVERIFY(SharedState::shared().sceneListChanged);
        QVERIFY(!e.overlay()->isShown());
    }

    void predefinedSceneChangesOnlyItsRooms()
    {
        Editor e;
        UserDatabase::initDefaultScene();
        SceneMold home = UserDatabase::selectSceneForID(QStringLiteral("-2"));
        home.img_url = QStringLiteral("scene_gohome"); // as the scene tab hands it over
        e.open(QStringLiteral("1"), home);
        QCOMPARE(e.editor->title(), QStringLiteral("修改默认情景"));
        QVERIFY(!e.name()->isEnabled());
        QCOMPARE(e.editor->view()->findChild<ui::ImageView *>("head_img")->imageName(), QStringLiteral("scene_gohome"));
        QVERIFY(!e.addRowButton()->isEnabled());
        QCOMPARE(e.addRowButton()->currentTitle(), QStringLiteral("无法添加操作"));
        AddSceneCell *row = e.row(0);
        QVERIFY(!row->command_btn->isEnabled());
        QVERIFY(!row->findChild<ui::SwipeGesture *>("swipeLeft", Qt::FindDirectChildrenOnly));
        QCOMPARE(row->room_lab[0]->text(), QStringLiteral("客厅"));
        // No room limit here.
        tap(row->object_btn);
        auto *rooms = qobject_cast<ControlObjectView *>(e.nav->topViewController());
        QCOMPARE(rooms->sectionIndex(), QStringLiteral("1"));
        e.nav->pop(false);
        PickerAnswers::postRooms(QStringLiteral("0"), {e.b});
        e.tapDone();
        QVERIFY(waitUntil([&] { return !e.editorShown(); }));
        const QList<Field> fields = e.fieldsOf(QStringLiteral("Update_Scene"));
        QCOMPARE(fields.value(1), Field("scene_name", "回家"));
        QCOMPARE(fields.value(2), Field("scene_command", "16:170-" + kRoomB));
        QCOMPARE(fields.value(3), Field("scene_url", "scene_gohome"));
        QCOMPARE(fields.value(5), Field("scene_type", "0"));
        QCOMPARE(fields.value(6), Field("scene_id", "-2"));
        const SceneMold saved = UserDatabase::selectSceneForID(QStringLiteral("-2"));
        QCOMPARE(saved.type, QStringLiteral("0"));
        QCOMPARE(saved.handle_type, "16:170-" + kRoomB);
        QCOMPARE(UserDatabase::selectScene().size(), 4);
    }

    void refusalsLeaveEverythingAsItWas_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("alert");
        QTest::newRow("refused") << 200 << QByteArray(R"({"result":1})") << "操作失败" << "";
        QTest::newRow("not JSON") << 200 << QByteArray("<html/>") << "操作失败" << "";
        QTest::newRow("request failed") << 500 << QByteArray() << "" << "网络错误，请检查网络.";
    }
    void refusalsLeaveEverythingAsItWas()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(QString, alert);
        Editor e;
        FakeHttpPeer::Answer answer;
        answer.status = status;
        answer.body = body;
        e.web.setAnswer(QStringLiteral("Add_Scene"), answer);
        e.open();
        e.name()->setText(QStringLiteral("晚安"));
        e.setRow(0, kOn, {e.a});
        e.tapDone();
        QVERIFY(waitUntil([&] { return !e.editor->isSaving(); }));
        QCOMPARE(e.overlay()->text(), text);
        QCOMPARE(e.env.alerts.shown.empty() ? QString() : e.env.alerts.shown.back().message, alert);
        QVERIFY(e.editorShown());
        QVERIFY(UserDatabase::selectScene().isEmpty());
        QVERIFY(!SharedState::shared().sceneListChanged);
        // "完成" can be pressed again.
        e.tapDone();
        QVERIFY(waitUntil([&] { return e.web.requestsFor(QStringLiteral("Add_Scene")).size() == 2; }));
    }

    void aSecondDoneWhileSavingSendsNothing()
    {
        Editor e;
        e.web.setAnswer(QStringLiteral("Add_Scene"), FakeHttpPeer::Answer{.never = true});
        e.open();
        e.name()->setText(QStringLiteral("晚安"));
        e.setRow(0, kOn, {e.a});
        e.tapDone();
        QVERIFY(waitUntil([&] { return e.web.requests().size() == 1; }));
        QCOMPARE(e.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        QVERIFY(e.overlay()->blocksTouches());
        // Called directly because the overlay blocks touches; this tests the editor's own refusal
        // to save twice.
        e.editor->done();
        settle();
        QCOMPARE(e.web.requestsFor(QStringLiteral("Add_Scene")).size(), 1);
    }

    // Under the busy overlay the keyboard changes nothing, and the scene is
    // kept as it was sent, whatever becomes of the form meanwhile.
    void theSceneKeptIsTheSceneSent()
    {
        Editor e;
        FakeHttpPeer::Answer answer = FakeHttpPeer::json({{"result", 0}, {"sceneid", "57"}});
        answer.delayMs = 300;
        e.web.setAnswer(QStringLiteral("Add_Scene"), answer);
        e.open();
        e.fillIn();
        e.name()->setFocus();
        e.tapDone();
        QVERIFY(waitUntil([&] { return !e.web.requestsFor(QStringLiteral("Add_Scene")).isEmpty(); }));
        QTest::keyClicks(e.name(), QStringLiteral("ab"));
        QTest::keyClick(e.window.windowHandle(), Qt::Key_Backspace);
        QCOMPARE(e.name()->text(), QStringLiteral("晚安"));
        e.name()->setText(QStringLiteral("早安"));
        QVERIFY(waitUntil([&] { return !e.editorShown(); }));
        QCOMPARE(e.fieldsOf(QStringLiteral("Add_Scene")).value(1), Field("scene_name", "晚安"));
        QCOMPARE(UserDatabase::selectSceneForID(QStringLiteral("57")).title, QStringLiteral("晚安"));
    }

    // The upload's answer does not end the wait: the record follows under the same overlay.
    void aPictureIsUploadedBeforeTheRecord()
    {
        Editor e;
        // The record stays unanswered, so the state between the finished upload and the end of the
        // save can be examined.
        e.web.setAnswer(QStringLiteral("Add_Scene"), FakeHttpPeer::Answer{.never = true});
        e.open();
        e.choosePhoto();
        QCOMPARE(e.picker.requests, QList<ui::ImagePicker::Source>{ui::ImagePicker::Source::PhotoLibrary});
        QVERIFY(e.picker.lastAllowsEditing);
        QVERIFY(!e.editor->view()->findChild<ui::ImageView *>("head_img")->pixmap().isNull());
        e.fillIn();
        e.tapDone();
        // The record needs the picture's address, so it is sent only once the upload has been
        // answered.
        QVERIFY(waitUntil([&] { return !e.web.requestsFor(QStringLiteral("Add_Scene")).isEmpty(); }));
        const QString url = e.fieldsOf(QStringLiteral("Add_Scene")).value(3).second;
        QVERIFY(url.startsWith(e.web.baseUrl() + QStringLiteral("/pictures/")));
        QCOMPARE(e.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        // This tap falls after the upload and before the record's answer. Neither request may be
        // repeated, which the two counts confirm.
        e.tapDone();
        settle();
        QCOMPARE(e.web.requestsFor(QStringLiteral("UploadPhoto")).size(), 1);
        QCOMPARE(e.web.requestsFor(QStringLiteral("Add_Scene")).size(), 1);
    }

    void uploadFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused") << 200 << "图片上传失败!";
        QTest::newRow("request failed") << 500 << "图片上传失败";
    }
    void uploadFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        Editor e;
        FakeHttpPeer::Answer answer = FakeHttpPeer::json({{"code", 1}});
        answer.status = status;
        e.web.setAnswer(QStringLiteral("UploadPhoto"), answer);
        e.open();
        e.choosePhoto();
        e.fillIn();
        e.tapDone();
        QVERIFY(waitUntil([&] { return !e.editor->isSaving(); }));
        QCOMPARE(e.overlay()->kind(), ui::StatusOverlay::Kind::Error);
        QCOMPARE(e.overlay()->text(), text);
        QVERIFY(e.web.requestsFor(QStringLiteral("Add_Scene")).isEmpty());
        QVERIFY(e.editorShown());
        QVERIFY(UserDatabase::selectScene().isEmpty());
    }

    // Scenes have no built-in pictures; without a camera its button does nothing.
    void sheetChoicesWithoutAPicture()
    {
        Editor e;
        e.open();
        // Index 1 is the camera button, and the fake picker has no camera yet, so none of the
        // three may ask for a picture or open a page.
        for (int index : {0, 1, 2})
            e.editor->actionSheetClickedButtonAtIndex(index);
        QVERIFY(e.picker.requests.isEmpty());
        QCOMPARE(e.top(), e.editor.data());
        e.picker.cameraAvailable = true;
        e.editor->actionSheetClickedButtonAtIndex(1);
        QCOMPARE(e.picker.requests, QList<ui::ImagePicker::Source>{ui::ImagePicker::Source::Camera});
        // An empty image means the user cancelled. The editor must treat it as no picture, so the
        // save that follows sends the record without an upload.
        e.picker.answer({}); // cancelled
        e.fillIn();
        e.tapDone();
        QVERIFY(waitUntil([&] { return !e.web.requestsFor(QStringLiteral("Add_Scene")).isEmpty(); }));
        QVERIFY(e.web.requestsFor(QStringLiteral("UploadPhoto")).isEmpty());
    }

    void backDiscardsTheEdits()
    {
        Editor e;
        e.open();
        e.setRow(0, kOn, {e.a});
        tap(e.editor->navigationItem().leftView());
        QVERIFY(!e.editorShown());
        QVERIFY(UserDatabase::selectScene().isEmpty());
        // The answers of pickers no longer reach it.
        PickerAnswers::postCommand(QStringLiteral("0"), kOn);
    }
};

QTEST_MAIN(TestSceneEditor)
#include "tst_sceneeditor.moc"
