// The room editor against the fake web service on 127.0.0.1: the name
// checks, the picture choice, the web save with its exact fields, the local
// save, and a record that stays as it was when a save fails.
#include "model/SharedState.h"
#include "peers/FakeWebService.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SettingsStore.h"
#include "rooms/RoomEditViewController.h"
#include "rooms/RoomFixtures.h"
#include "shell/RoomImageViewController.h"
#include "services/PictureFiles.h"
#include "services/Settings.h"
#include "shell/CustomActionSheet.h"
#include "support/ScreenFixture.h"
#include "support/TestSupport.h"
#include "ui/AppWindow.h"
#include "ui/ImageButton.h"
#include "ui/Images.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"

#include <QBuffer>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

namespace {

// Also the settings key under which a save stores the room's name, which storedName() reads back.
const QString kMac = QStringLiteral("0A0A0A0A0A0A0A");
// Neither empty nor an address of the fake service, so a check can tell whether a save kept,
// cleared or replaced the room's picture address.
const QString kOldUrl = QStringLiteral("http://127.0.0.1:1/old.jpg");

// A photo with enough detail that its Base64 text holds '+' and '/'.
QImage photo()
{
    // Wider than high on purpose: the picker cuts it to a 60 by 60 square, which
    // relayDownSavesLocally() can then tell from the uncut photo.
    QImage image(90, 60, QImage::Format_RGB32);
    // Each channel wraps at 256 at its own rate, so neighbouring pixels differ strongly. At x =
    // 10, y = 5, red is 425 % 256 = 169, green is 50 and blue is 265 % 256 = 9.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (y * 53) % 256));
    return image;
}

// A shown window with the editor pushed for one of two known rooms. Each test, and each data row,
// builds its own, so a changed record or a set answer does not reach the next one.
struct EditFixture : ScreenFixture
{
    FakeWebService web;
    FakeImagePicker picker;
    ui::AppWindow window;
    ui::NavigationController *nav = nullptr;
    RoomEditViewController *editor = nullptr;
    KivoDevicePtr room = makeRoom(kMac, QStringLiteral("客厅"));
    KivoDevicePtr other = makeRoom(QStringLiteral("0B0B0B0B0B0B0B"), QStringLiteral("Study"));

    // With relayUp false a save ends inside the tap, without a web request. With true it goes
    // through the fake service, and the test has to wait for the editor to close.
    explicit EditFixture(bool relayUp = true)
    {
        web.configureClient();
        engine.serverConnected = relayUp;
        Settings::saveSessionID(QStringLiteral("S-1"));
        // The picture files are numbered from this: room 3 gives 10003 and 20003.
        room->number = 3;
        room->image_url = kOldUrl;
        // A picture to start from, so that the failure test can see that the old one is still
        // there.
        room->pic = ui::Images::named(QStringLiteral("room_icon_zhuwo")).toImage();
        // The name check compares against this shared list, so both rooms have to be in it. Each
        // fixture overwrites what the one before left.
        SharedState::shared().roomList = {room, other};
        RoomEditViewController::registerScreens(ui::Storyboard::main(), engine);
        // The plain controller at the bottom of the stack is what remains on top once a save has
        // popped the editor.
        nav = new ui::NavigationController(new ui::ViewController);
        window.setRootViewController(nav);
        window.show();
        editor = new RoomEditViewController(engine);
        editor->setRoom(room);
        nav->push(editor, false);
    }
    // This body runs before the members are destroyed, so the window is told to drop its screens
    // while the rooms, the picker and the web service still exist.
    ~EditFixture() override { window.setRootViewController(nullptr); }

    // setText() replaces the whole text at once and emits textChanged but not textEdited, unlike
    // typing by hand.
    void typeName(const QString &name) { editor->view()->findChild<QLineEdit *>("tf_roomName")->setText(name); }
    void choosePhoto()
    {
        // Source 3 is the photo library, as relayDownSavesLocally() checks. The picker's answer
        // has to follow this, since it replies to the request made here.
        editor->picture()->sourceChosen(3);
        picker.answer(photo());
    }
    void save() { tap(qobject_cast<ui::ImageButton *>(editor->navigationItem().rightView())); }
    // Compares addresses only and does not touch the editor, so it can still be asked after a save
    // has removed it.
    bool editorOpen() const { return nav->topViewController() == editor; }
    ui::StatusOverlay *overlay() const { return window.statusOverlay(); }
    bool fileExists(int number) const { return QFile::exists(PictureFiles::getImageUrl(number)); }
    // Returned as a QVariant so that a name that was never stored (invalid) differs from one
    // stored empty.
    QVariant storedName() const { return Settings::getObjectForKey(kMac); }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot of the same name without the ending.
class RoomEditTest : public QObject
{
    Q_OBJECT

private slots:
    // The checks in their order, with the relay down so that a name that
    // passes is saved at once.
    void nameChecks_data()
    {
        QTest::addColumn<QString>("name");
        // An empty error means the name must be accepted; shownMs is then unused.
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("shownMs");

        QTest::newRow("empty") << "" << "请输入房间名称" << 1000;
        // One character and eleven lie just outside the limits of 2 and 10. The row "ten" further
        // down shows that the upper limit itself is allowed.
        QTest::newRow("one character") << "客" << "房间名请输入2～10个字符" << 1000;
        QTest::newRow("eleven") << "一二三四五六七八九十一" << "房间名请输入2～10个字符" << 1000;
        QTest::newRow("spaces count") << "         a " << "房间名请输入2～10个字符" << 1000;
        // This message stays for 2000 ms, twice as long as the ones about length.
        QTest::newRow("another room's") << "Study" << "房间名称已存在" << 2000;
        QTest::newRow("ten") << "一二三四五六七八九十" << "" << 0;
        // Saving without a new name has to work, so the duplicate check must leave out the room
        // being edited.
        QTest::newRow("its own") << "客厅" << "" << 0;
        // Together with the next row this fixes the comparison as exact: neither letter case nor a
        // trailing space is evened out, and the name is stored as typed.
        QTest::newRow("another's in other letters") << "study" << "" << 0;
        QTest::newRow("another's with a space") << "Study " << "" << 0;
    }
    void nameChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        QFETCH(int, shownMs);
        EditFixture f(false);
        f.typeName(name);
        f.save();
        if (error.isEmpty()) {
            QVERIFY(!f.editorOpen());
            QCOMPARE(f.room->name, name);
            return;
        }
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Error);
        QCOMPARE(f.overlay()->text(), error);
        // The clock is the test's own, so nothing really waits. For 1000 ms it goes to 999, where
        // the message must still show, and one more millisecond must hide it.
        f.env.clock.advance(shownMs - 1);
        QVERIFY(f.overlay()->isShown());
        f.env.clock.advance(1);
        QVERIFY(!f.overlay()->isShown());
        QVERIFY(f.editorOpen());
        QCOMPARE(f.room->name, QStringLiteral("客厅"));
    }

    // Rooms without an address (the demo's) are told apart by their records,
    // and no name is stored under an empty key.
    void roomsWithoutAddress()
    {
        EditFixture f(false);
        // With both addresses empty, a check that recognised the edited room by its MAC would take
        // the other room for it and let "Study" through.
        f.room->MAC.clear();
        f.other->MAC.clear();
        f.typeName("Study");
        f.save();
        QCOMPARE(f.overlay()->text(), QStringLiteral("房间名称已存在"));
        f.typeName("书房");
        f.save();
        QVERIFY(!f.editorOpen());
        QCOMPARE(f.room->name, QStringLiteral("书房"));
        // An empty and a null QString compare equal, so this finds an empty key in either form.
        QVERIFY(!SettingsStore::settings().allKeys().contains(QString()));
    }

    // Relay down: no request; the record, both picture files and the name
    // under the room's MAC; no web picture.
    void relayDownSavesLocally()
    {
        EditFixture f(false);
        f.choosePhoto();
        // The cast gives both sides the same type, which QCOMPARE needs.
        QCOMPARE(f.editor->changeRoomImage(), int(EditorPicture::kPhoto));
        QCOMPARE(f.picker.requests, QList<ui::ImagePicker::Source>{ui::ImagePicker::Source::PhotoLibrary});
        QVERIFY(f.picker.lastAllowsEditing);
        f.typeName("书房");
        f.save();
        // No wait is needed before these checks, because the relay-down save has finished by the
        // time the tap returns.
        QVERIFY(f.web.requests().isEmpty());
        QVERIFY(!f.editorOpen());
        // The old address belongs to the picture just replaced, so it is cleared and not kept.
        QCOMPARE(f.room->image_url, QString());
        QCOMPARE(f.room->pic.size(), QSize(60, 60)); // the square the picker cut
        QCOMPARE(f.room->detail_pic, f.room->pic);
        QVERIFY(f.fileExists(10003));
        QVERIFY(f.fileExists(20003));
        // Reading the file back shows that it holds a picture that can be decoded, not merely that
        // it exists.
        QCOMPARE(QImage(PictureFiles::getImageUrl(10003)).size(), QSize(60, 60));
        QCOMPARE(f.storedName().toString(), QStringLiteral("书房"));
        QCOMPARE(f.editor->title(), QStringLiteral("书房"));
    }

    // A built-in pair: "Update_Room?" with its fields in order, an empty
    // picture address and the name as typed; the answer's number becomes
    // the room's web id.
    void builtInPictureAndUpdate()
    {
        EditFixture f;
        // Code 0 means success. The number 57 must end up in the record as the text "57".
        f.web.setJson("Update_Room", {{"code", 0}, {"roomid", 57}});
        f.editor->editRoomImageAction();
        auto *sheet = f.window.findChild<CustomActionSheet *>();
        QVERIFY(sheet);
        tap(sheet->content()->findChild<ui::ImageButton *>("btn_two"));
        QCOMPARE(SettingsStore::settings().value("EditGroup").toBool(), false);
        // The chooser is presented inside a navigation stack of its own, so it has to be taken
        // from the top of that stack.
        auto *stack = qobject_cast<ui::NavigationController *>(f.editor->presentedViewController());
        QVERIFY(stack);
        auto *chooser = qobject_cast<RoomImageViewController *>(stack->topViewController());
        QVERIFY(chooser);
        QVERIFY(!chooser->editGroup());
        tap(chooser->view()->findChild<ui::ImageButton *>("btn_keting"));
        QVERIFY(!f.editor->presentedViewController());
        QCOMPARE(f.editor->changeRoomImage(), int(EditorPicture::kBuiltIn));
        QCOMPARE(f.editor->detailImage(), ui::Images::named("room_detail_icon_kf").toImage());

        // Characters that form encoding must escape: a bare '+' would be read as a space and a
        // bare '&' would end the field.
        f.typeName("A+B&C 1");
        f.save();
        // Checked before the event loop gets to handle the answer, so the busy overlay must appear
        // within the tap.
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        QVERIFY(waitUntil([&] { return !f.editorOpen(); }));
        const auto requests = f.web.requestsFor("Update_Room");
        QCOMPARE(requests.size(), 1);
        const FakeHttpPeer::Request &r = requests.first();
        QCOMPARE(r.fieldNames(), (QStringList{"session_id", "room_id", "room_name", "pic_url", "pic_updatetime",
                                              "room_mac"}));
        QCOMPARE(r.field("session_id"), QStringLiteral("S-1"));
        // A room without a web id is sent as -1; photoThenUpdate() covers a room that has one.
        QCOMPARE(r.field("room_id"), QStringLiteral("-1"));
        QCOMPARE(r.field("room_name"), QStringLiteral("A+B&C 1"));
        QCOMPARE(r.field("pic_url"), QString());
        // The value depends on the time of the run, so only its form is checked, such as
        // 2001/02/03 04:05:06.
        QVERIFY(QRegularExpression(R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}$)").match(r.field("pic_updatetime")).hasMatch());
        QCOMPARE(r.field("room_mac"), kMac);

        QCOMPARE(f.overlay()->text(), QStringLiteral("OK"));
        QCOMPARE(f.room->web_id, QStringLiteral("57"));
        QCOMPARE(f.room->name, QStringLiteral("A+B&C 1"));
        QCOMPARE(f.room->image_url, QString());
        QCOMPARE(f.room->detail_pic, ui::Images::named("room_detail_icon_kf").toImage());
        QCOMPARE(f.storedName().toString(), QStringLiteral("A+B&C 1"));
    }

    // A photo goes up first: its JPEG arrives whole, and the address the
    // service gives back becomes the room's picture once the room is saved.
    void photoThenUpdate()
    {
        EditFixture f;
        f.room->web_id = "12";
        f.web.setJson("Update_Room", {{"code", 0}}); // no "roomid": the id stays
        f.choosePhoto();
        f.typeName("书房+1&2");
        const QImage chosen = f.editor->roomImage(); // the editor is gone once the room is saved
        f.save();
        QVERIFY(waitUntil([&] { return !f.editorOpen(); }));
        const auto uploads = f.web.requestsFor("UploadPhoto");
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads.first().fieldNames(), (QStringList{"filename", "imgdata"}));
        QVERIFY(QRegularExpression(R"(^\d{4}-\d{2}-\d{2}-\d{2}-\d{2}-\d{2}\.png$)")
                    .match(uploads.first().field("filename")).hasMatch());
        // The same image encoded again with the same format and quality 50 gives the same bytes,
        // so the upload can be compared whole. Changing the editor's quality means changing it
        // here too.
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(chosen.save(&buffer, "JPG", 50));
        const QString base64 = QString::fromLatin1(jpeg.toBase64());
        // Makes sure the sample really contains a '+'. Without one, the comparison below would not
        // show that the character survives the form encoding.
        QVERIFY(base64.contains('+'));
        QCOMPARE(uploads.first().field("imgdata"), base64);

        const auto updates = f.web.requestsFor("Update_Room");
        QCOMPARE(updates.size(), 1);
        const QString url = updates.first().field("pic_url");
        QVERIFY(url.startsWith(f.web.baseUrl() + "/pictures/"));
        QCOMPARE(updates.first().field("room_id"), QStringLiteral("12"));
        QCOMPARE(updates.first().field("room_name"), QStringLiteral("书房+1&2"));
        // The address sent in the update and the one written into the record must be the same.
        QCOMPARE(f.room->image_url, url);
        QCOMPARE(f.room->web_id, QStringLiteral("12"));
        QVERIFY(f.fileExists(10003));
    }

    // The room keeps what was sent: the name and the photo as "完成" found them,
    // whatever reaches the form while the service has not answered yet.
    void theRoomKeepsWhatWasSent()
    {
        EditFixture f;
        FakeHttpPeer::Answer answer = FakeHttpPeer::json({{"code", 0}});
        // The delay leaves time to change the form between the arrival of the request and its
        // answer.
        answer.delayMs = 300;
        f.web.setAnswer("Update_Room", answer);
        f.choosePhoto();
        const QImage sent = f.editor->roomImage();
        f.typeName("书房");
        f.save();
        // Waits until the request has arrived, so the new name and picture below come too late to
        // be part of it.
        QVERIFY(waitUntil([&] { return !f.web.requestsFor("Update_Room").isEmpty(); }));
        f.typeName("卧室");
        // The same notification that the picture chooser posts, sent directly so that no chooser
        // has to be opened.
        f.post(Notification::kChangeRoomImage,
               {{"ImageName", "room_icon_keting"}, {"DetailName", "room_detail_icon_kf"}});
        QVERIFY(waitUntil([&] { return !f.editorOpen(); }));
        QCOMPARE(f.web.requestsFor("Update_Room").first().field("room_name"), QStringLiteral("书房"));
        QCOMPARE(f.room->name, QStringLiteral("书房"));
        QCOMPARE(f.storedName().toString(), QStringLiteral("书房"));
        QCOMPARE(f.room->pic, sent);
        QCOMPARE(f.room->detail_pic, sent);
    }

    // Every failure keeps the record, the files and the stored name, and the editor open.
    void failuresKeepTheRecord_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");

        QTest::newRow("upload refused") << "UploadPhoto" << 200 << QByteArray(R"({"code":1})") << "图片上传失败!";
        QTest::newRow("upload not answered") << "UploadPhoto" << 500 << QByteArray() << "网络错误，请检查网络!";
        // The texts for a refused and an unanswered update differ only in the final full stop, so
        // the exact comparison tells the two paths apart.
        QTest::newRow("update refused") << "Update_Room" << 200 << QByteArray(R"({"code":2})") << "房间信息更新失败.";
        QTest::newRow("update not JSON") << "Update_Room" << 200 << QByteArray("<html/>") << "房间信息更新失败.";
        QTest::newRow("update not answered") << "Update_Room" << 503 << QByteArray() << "房间信息更新失败";
    }
    void failuresKeepTheRecord()
    {
        QFETCH(QString, method);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        EditFixture f;
        FakeHttpPeer::Answer answer;
        answer.status = status;
        answer.body = body;
        // Only the named method gets this answer. In the Update_Room rows the photo has therefore
        // gone up already, and the record must still stay unchanged.
        f.web.setAnswer(method, answer);
        const QImage oldPicture = f.room->pic;
        f.choosePhoto();
        f.typeName("书房");
        f.save();
        // The overlay is busy first, so waiting for its kind, not merely for it to be shown, skips
        // that stage.
        QVERIFY(waitUntil([&] { return f.overlay()->kind() == ui::StatusOverlay::Kind::Error; }));
        QCOMPARE(f.overlay()->text(), text);
        QVERIFY(f.editorOpen());
        QCOMPARE(f.room->name, QStringLiteral("客厅"));
        QCOMPARE(f.room->image_url, kOldUrl);
        QCOMPARE(f.room->web_id, QString());
        QCOMPARE(f.room->pic, oldPicture);
        QVERIFY(!f.fileExists(10003));
        QVERIFY(!f.storedName().isValid());
        f.env.clock.advance(1000);
        QVERIFY(!f.overlay()->isShown());
    }

    // The chooser answers the group editor by its own notification; the room editor does not take it.
    void chooserForTheGroupEditor()
    {
        EditFixture f;
        auto *chooser = new RoomImageViewController;
        // The chooser serves both editors, and this flag decides which notification a tap on a
        // picture posts.
        chooser->setEditGroup(true);
        QVariantMap groupAnswer;
        // Declared after groupAnswer and so destroyed before it, as the observer writes into that
        // variable by reference.
        QObject receiver;
        NotificationCenter::defaultCenter().observe(&receiver, Notification::kChangeGroupImage,
                                                    [&](const QVariantMap &info) { groupAnswer = info; });
        f.editor->present(chooser, false);
        tap(chooser->view()->findChild<ui::ImageButton *>("btn_yule"));
        QCOMPARE(groupAnswer.value("ImageName").toString(), QStringLiteral("room_icon_yule"));
        QCOMPARE(groupAnswer.value("DetailName").toString(), QStringLiteral("room_detail_icon_yl"));
        QCOMPARE(f.editor->changeRoomImage(), int(EditorPicture::kNoChange));
        QVERIFY(!f.editor->presentedViewController());
    }

    // No camera here: the sheet says so and its button cannot be tapped.
    void camera()
    {
        EditFixture f;
        f.editor->editRoomImageAction();
        auto *sheet = f.window.findChild<CustomActionSheet *>();
        QVERIFY(!sheet->cameraButton()->isEnabled());
        QCOMPARE(sheet->cameraButton()->currentTitle(), QStringLiteral("拍照（此设备没有相机）"));
        // Calls the handler directly, past the disabled button: even then no picker may be asked
        // for.
        f.editor->picture()->sourceChosen(1);
        QVERIFY(f.picker.requests.isEmpty());
        sheet->hideActionSheet();

        // Set before the sheet is opened again, since the new sheet must show its camera button
        // enabled.
        f.picker.cameraAvailable = true;
        f.editor->editRoomImageAction();
        // deleteLater() takes effect only when its event is handled. Handling it here keeps
        // findChild() from returning the sheet that was just hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sheet = f.window.findChild<CustomActionSheet *>();
        QVERIFY(sheet->cameraButton()->isEnabled());
        tap(sheet->cameraButton());
        QCOMPARE(f.picker.requests, QList<ui::ImagePicker::Source>{ui::ImagePicker::Source::Camera});
        // A null image stands for a picker closed without a choice.
        f.picker.answer({}); // cancelled: nothing changes
        QCOMPARE(f.editor->changeRoomImage(), int(EditorPicture::kNoChange));
    }

    // Checks only that each picture was saved, not what it shows. The steps build on one another:
    // editor, then sheet, then chooser.
    void screenshots()
    {
        EditFixture f;
        QVERIFY(!saveScreenshot(&f.window, "room_editor").isEmpty());
        f.editor->editRoomImageAction();
        QVERIFY(!saveScreenshot(&f.window, "room_editor_picture_sheet").isEmpty());
        tap(f.window.findChild<CustomActionSheet *>()->content()->findChild<ui::ImageButton *>("btn_two"));
        QVERIFY(!saveScreenshot(&f.window, "room_picture_chooser").isEmpty());
    }
};

// Supplies main(). The .moc file is included after it because the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_MAIN(RoomEditTest)
#include "tst_roomedit.moc"
