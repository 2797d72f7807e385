/*
 * Edits one scene: its picture, its name and a list of operations, each pairing a command with
 * rooms. The mark given to setScene selects the form: "1" a predefined scene, "2" the user's own,
 * anything else a new one. The pickers opened from a row report back by notification, which
 * changes m_operArr and reloads the table. Saving runs in one chain: done checks and captures the
 * form, a newly picked picture is uploaded first, the record is posted, and only an accepted
 * answer is written to the local database and closes the page.
 */
#include "scenes/AddSceneController.h"

#include "link/LinkEngine.h"
#include "model/ParameterTable.h"
#include "model/RecordTime.h"
#include "model/SharedState.h"
#include "platform/Alerts.h"
#include "platform/LogCategories.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "scenes/AddSceneCell.h"
#include "scenes/OperationRows.h"
#include "services/CommandString.h"
#include "services/PhotoUpload.h"
#include "services/PublicMethod.h"
#include "services/Settings.h"
#include "services/UserDatabase.h"
#include "services/WebService.h"
#include "shell/CustomActionSheet.h"
#include "shell/CustomTabBar.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/ImageButton.h"
#include "ui/ImageLoader.h"
#include "ui/ImagePicker.h"
#include "ui/ImageView.h"
#include "ui/Images.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/ScreenBackground.h"
#include "ui/Storyboard.h"
#include "ui/SwipeToReveal.h"
#include "ui/Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

AddSceneController::AddSceneController(LinkEngine &engine, QObject *parent) : ui::ViewController(parent), m_engine(engine)
{
}

// Must come before the view loads, because initWithView reads the mark and the scene once to build
// the form.
void AddSceneController::setScene(const QString &viewMark, const SceneMold &scene)
{
    m_viewMark = viewMark;
    m_sceneMold = scene;
    // isNewScene() takes no argument, so the members are stored before it is asked. A new scene
    // then drops whatever was passed in and starts from an empty SceneMold.
    if (isNewScene()) {
        m_viewMark = QStringLiteral("3");
        m_sceneMold = SceneMold();
    }
}

// ---- Set-up -------------------------------------------------------------------------------------

void AddSceneController::viewDidLoad()
{
    initWithView();
    auto &center = NotificationCenter::defaultCenter();
    // Registered once with the view rather than at each appearance, so the observers stay in place
    // while a picker covers this page. back() removes them.
    center.observe(this, Notification::kAddCommandSuccess, [this](const QVariantMap &info) { AddCommandSuccess(info); });
    center.observe(this, Notification::kAddRoomSuccess, [this](const QVariantMap &info) { AddRoomSuccess(info); });
}

void AddSceneController::viewWillAppear(bool)
{
    CustomTabBar::hideTabBarFor(this);
}

void AddSceneController::initWithView()
{
    QWidget *root = view();
    // Created before the other controls, so it lies beneath them and receives only the taps that
    // they leave.
    ui::ScreenBackground::getBackgroundImg(root);
    // A tap beside the controls puts the keyboard away.
    ui::Widgets::button(root, QStringLiteral("closeKeyboardArea"), root->rect(), [this] { closedKeyBoard(); })
        ->setAdjustsImageWhenHighlighted(false);

    ui::BarButton::setBackAndDone(navigationItem(), this, [this] { back(); }, [this] { done(); });

    const int top = int(ui::Metrics::contentTopInset());
    m_headImg = new ui::ImageView(root);
    m_headImg->setObjectName(QStringLiteral("head_img"));
    m_headImg->setGeometry(20, top + 10, 60, 60);
    m_headImg->setContentMode(ui::ImageView::ContentMode::AspectFill);
    m_headImg->setCornerRadius(5);
    // A button of the picture's exact size on top of it takes the tap.
    m_imgBtn = ui::Widgets::button(root, QStringLiteral("img_btn"), m_headImg->geometry(), [this] { editImage(); });

    auto *nameBackground = new ui::ImageView(QStringLiteral("login_input_bg"), root);
    nameBackground->setGeometry(90, top + 20, 210, 40);
    m_nameField = new QLineEdit(root);
    m_nameField->setObjectName(QStringLiteral("name_field"));
    m_nameField->setGeometry(nameBackground->geometry());
    m_nameField->setPlaceholderText(QStringLiteral("请输入情景名称"));
    m_nameField->setFrame(false);
    m_nameField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; padding-left: 12px; }")
                                   .arg(ui::Appearance::kInputText.name()));

    m_addRowBtn = ui::Widgets::titleButton(
        root, QStringLiteral("addRowBtn"), QStringLiteral("添加操作"), {20, top + 80, 280, 40},
        ui::Appearance::systemFont(15, true), ui::Appearance::kWhite, [this] { addOperHandle(); },
        {.background = QStringLiteral("blue_btn_normal"), .highlighted = QStringLiteral("blue_btn_selected")});

    const int tableTop = top + 130;
    m_operTable = new ui::TableView(root);
    m_operTable->setObjectName(QStringLiteral("oper_table"));
    m_operTable->setGeometry(0, tableTop, ui::Metrics::width(), ui::Metrics::height() - tableTop);
    m_operTable->setDataSource(this);

    // For "1" the name, the picture and the number of rows are fixed, and only the rooms can
    // change. Its img_url is used as the name of a built-in image, whereas for "2" it is loaded
    // with the custom icon as placeholder. The rows of both are parsed from handle_type.
    if (m_viewMark == u"1") {
        setTitle(QStringLiteral("修改默认情景"));
        m_nameField->setText(m_sceneMold.title);
        m_nameField->setEnabled(false);
        m_headImg->setImageNamed(m_sceneMold.img_url);
        m_imgBtn->setEnabled(false);
        m_operArr = CommandString::getStrToCommand(m_sceneMold.handle_type);
        m_addRowBtn->setEnabled(false);
        m_addRowBtn->setTitle(QStringLiteral("无法添加操作"), ui::ImageButton::Disabled);
    } else if (m_viewMark == u"2") {
        setTitle(QStringLiteral("修改自定义情景"));
        m_nameField->setText(m_sceneMold.title);
        ui::ImageLoader::shared().load(m_headImg, m_sceneMold.img_url,
                                       ui::Images::named(QStringLiteral("scene_custom")).toImage());
        m_operArr = CommandString::getStrToCommand(m_sceneMold.handle_type);
    } else {
        setTitle(QStringLiteral("新增情景"));
        m_headImg->setImageNamed(QStringLiteral("scene_custom"));
        // A new scene starts with one empty row, so the pickers can be opened without adding a row
        // first.
        m_operArr = {Operation()};
    }
    m_operTable->reloadData();
}

// ---- Rows ---------------------------------------------------------------------------------------

int AddSceneController::heightForRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    // value() gives an empty operation for a row outside the list, so this yields the lower height
    // where at() would be out of bounds.
    return AddSceneCell::heightFor(m_operArr.value(indexPath.row));
}

QWidget *AddSceneController::viewForHeader(ui::TableView *, int)
{
    auto *header = new QWidget;
    auto *label = ui::Widgets::label(header, QStringLiteral("operationsTitle"), {20, 5, 100, 20},
                                     ui::Appearance::systemFont(14, true));
    label->setText(QStringLiteral("操作列表"));
    return header;
}

ui::TableViewCell *AddSceneController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // The callbacks receive a row or the button, not an operation, because deleting a row shifts
    // the ones after it. The handlers check the position against the current list.
    AddSceneCell *cell = OperationRows::cell(table, indexPath.row, m_operArr.at(indexPath.row), this,
                                             {[this](int row) { clickCommand(row); },
                                              [this](int row) { clickObject(row); },
                                              [this](const ui::ImageButton *button) { deleteCell(button); }});
    if (m_viewMark == u"1") {
        // A predefined scene keeps its commands.
        cell->command_btn->setEnabled(false);
    } else {
        // Ended before it is added, so that setting up the same cell again does not leave two
        // recognisers on it. Rows of a predefined scene get none and so cannot be swiped open to
        // delete them.
        ui::SwipeToReveal::endGestureRecognizer(cell);
        ui::SwipeToReveal::addGestureRecognizer(cell);
    }
    return cell;
}

void AddSceneController::closedKeyBoard()
{
    m_nameField->clearFocus();
}

void AddSceneController::editImage()
{
    closedKeyBoard();
    // The sheet answers later, when this page may already be gone; the QPointer is null then and
    // the choice is dropped.
    QPointer<AddSceneController> self(this);
    CustomActionSheet::initWithThreeDelegate([self](CustomActionSheet *, int index) {
        if (self)
            self->actionSheetClickedButtonAtIndex(index);
    })->showInView();
}

void AddSceneController::actionSheetClickedButtonAtIndex(int index)
{
    // Scenes have no built-in pictures (2); 0 is the cancel button.
    using Source = ui::ImagePicker::Source;
    ui::ImagePicker &picker = ui::ImagePicker::instance();
    // Index 1 is the camera and 3 the photo library. Without a camera the choice has no effect.
    if (index == 1 && !picker.isSourceTypeAvailable(Source::Camera))
        return;
    if (index != 1 && index != 3)
        return;
    QPointer<AddSceneController> self(this);
    picker.pick(index == 1 ? Source::Camera : Source::PhotoLibrary, true, [self](const QImage &image) {
        if (!self || image.isNull())
            return; // cancelled
        // The picture is only kept and shown here. The flag makes done() upload it, and without
        // the flag the scene's existing address is sent again.
        self->m_sceneImage = image;
        self->m_headImg->setImage(image);
        self->m_addSceneImage = true;
    });
}

void AddSceneController::addOperHandle()
{
    closedKeyBoard();
    // Tested before appending, so the list can reach kMaxRows but not pass it.
    if (m_operArr.size() >= kMaxRows) {
        Alerts::showNotice(QStringLiteral("无法添加更多操作命令"));
        return;
    }
    m_operArr.append(Operation());
    m_operTable->reloadSection(0);
}

void AddSceneController::deleteCell(const ui::ImageButton *button)
{
    // Without a valid row for the button, nothing is removed and the table stays as it is.
    if (const std::optional<int> row = OperationRows::rowOf(button, m_operArr.size())) {
        m_operArr.removeAt(*row);
        m_operTable->reloadSection(0);
    }
}

void AddSceneController::clickCommand(int row)
{
    closedKeyBoard();
    // The row comes from the button that was tapped, so it is checked against the list before a
    // picker is opened for it.
    if (row >= 0 && row < m_operArr.size())
        OperationRows::openCommandPicker(this, row);
}

void AddSceneController::clickObject(int row)
{
    closedKeyBoard();
    // The 16-room limit holds for the user's scenes, not for a predefined one.
    if (row >= 0 && row < m_operArr.size())
        OperationRows::openRoomPicker(this, row, m_viewMark, m_operArr.at(row));
}

void AddSceneController::AddCommandSuccess(const QVariantMap &userInfo)
{
    // The table is reloaded only when the helper reports that it applied the command to the rows.
    if (OperationRows::applyCommand(m_operArr, userInfo))
        m_operTable->reloadSection(0);
}

void AddSceneController::AddRoomSuccess(const QVariantMap &userInfo)
{
    if (OperationRows::applyRooms(m_operArr, userInfo))
        m_operTable->reloadSection(0);
}

// ---- Saving -------------------------------------------------------------------------------------

bool AddSceneController::checkSceneName(const QString &text) const
{
    // A new scene has no identifier: every scene counts.
    for (const SceneMold &scene : UserDatabase::selectScene())
        if (scene.title == text && (isNewScene() || scene.ID != m_sceneMold.ID))
            return false;
    // Reached when no other scene has exactly this title; the comparison is case-sensitive. An
    // edited scene skips its own entry, so it can be saved under an unchanged name.
    return true;
}

void AddSceneController::done()
{
    closedKeyBoard();
    // Set from here until the answer or a failed upload; it keeps a second tap from posting the
    // scene twice.
    if (m_saving)
        return;
    const QString name = m_nameField->text();
    // The checks run in order and the first failure shows its message and leaves the form open. No
    // state has changed up to that point, so the user can correct the form and try again.
    if (!m_engine.isServerConnected())
        return ui::Widgets::showError(QStringLiteral("网络异常，请检查网络."));
    if (name.isEmpty())
        return ui::Widgets::showError(QStringLiteral("请输入情景名称"));
    if (!checkSceneName(name))
        return ui::Widgets::showError(QStringLiteral("情景名称已存在"));
    // size() counts UTF-16 units: a common Chinese character is one, while a character outside the
    // basic plane, such as many emoji, is two.
    if (name.size() < 2 || name.size() > 10)
        return ui::Widgets::showError(QStringLiteral("请输入2~10个字符"));
    if (!PublicMethod::validateString(name))
        return ui::Widgets::showError(QStringLiteral("请输入有效字符"));
    // One complete row is enough. With three rows of which one lacks its rooms, the scene is saved
    // with the other two.
    if (std::none_of(m_operArr.cbegin(), m_operArr.cend(), [](const Operation &o) { return o.isComplete(); }))
        return ui::Widgets::showError(QStringLiteral("请添加操作命令和对象"));

    // What is sent and kept is the form as "完成" found it; incomplete rows are left out.
    m_sceneName = name;
    // Name, commands and time are captured once, so the web record and the local one agree even
    // though the answers come later.
    m_sceneCommand = CommandString::getCommandToStr(m_operArr);
    m_saveTime = RecordTime::getNowDate();
    m_saving = true;
    m_wait.begin({.guardMs = 0});
    if (m_addSceneImage)
        uploadPicture();
    else
        uploadInformation(m_sceneMold.img_url);
}

void AddSceneController::uploadPicture()
{
    // The overlay stays up: the record follows the picture at once.
    PhotoUpload::upload(m_sceneImage, this, [this](const PhotoUpload::Result &result) {
        switch (result.outcome) {
        // Returns past the reset below, because the save goes on with the record and m_saving has
        // to stay set. The two failures end the wait with their message and allow another attempt.
        case PhotoUpload::Result::Outcome::Uploaded: uploadInformation(result.url); return;
        case PhotoUpload::Result::Outcome::Refused: m_wait.fail(QStringLiteral("图片上传失败!")); break;
        case PhotoUpload::Result::Outcome::Failed: m_wait.fail(QStringLiteral("图片上传失败")); break;
        }
        m_saving = false;
    });
}

void AddSceneController::uploadInformation(const QString &pictureUrl)
{
    // Built from the captured values, not from the fields on screen.
    WebForm form;
    form.set(QStringLiteral("session_id"), Settings::getSessionID());
    form.set(QStringLiteral("scene_name"), m_sceneName);
    form.set(QStringLiteral("scene_command"), m_sceneCommand);
    form.set(QStringLiteral("scene_url"), pictureUrl);
    form.set(QStringLiteral("scene_time"), m_saveTime);
    if (isNewScene()) {
        form.set(QStringLiteral("scene_type"), QStringLiteral("1"));
    } else {
        // The mark less one: "1" is sent as type 0 and "2" as type 1, the same type a new scene
        // gets above. Only an update carries a scene_id, since a new scene has none yet.
        form.set(QStringLiteral("scene_type"), QString::number(m_viewMark.toInt() - 1));
        form.set(QStringLiteral("scene_id"), m_sceneMold.ID);
    }
    const QString method = isNewScene() ? QStringLiteral("Add_Scene?") : QStringLiteral("Update_Scene?");
    // The picture's address travels along in the callback, because the local record needs it once
    // the server has accepted.
    WebService::post(method, form, this,
                     [this, pictureUrl](const WebAnswer &answer) { didSaveRecord(pictureUrl, answer); });
}

void AddSceneController::didSaveRecord(const QString &pictureUrl, const WebAnswer &answer)
{
    // Cleared before the answer is examined, so that each path below leaves the form ready for
    // another save.
    m_saving = false;
    // A failed request gets a notice, while an answer that is no object or is not accepted gets an
    // error on the wait. Either way the local database stays untouched and the page stays open.
    if (answer.failed) {
        m_wait.end();
        Alerts::showNotice(QStringLiteral("网络错误，请检查网络."));
        return;
    }
    if (!answer.isObject || !answer.accepted(QStringLiteral("result"))) {
        m_wait.fail(QStringLiteral("操作失败"));
        return;
    }
    m_wait.end();
    if (isNewScene()) {
        // A new scene takes its identifier from the answer; an edited one keeps its identifier and
        // its type.
        const QString sceneId = WebJson::text(answer.object.value(QStringLiteral("sceneid")));
        if (sceneId.isEmpty())
            qCWarning(lcWeb) << "Add_Scene? accepted a scene without naming its sceneid";
        saveSecneToSql(sceneId, pictureUrl, QStringLiteral("1"));
    } else {
        saveSecneToSql(m_sceneMold.ID, pictureUrl, m_sceneMold.type);
    }
    // Set before leaving, so the flag is already there when the previous screen appears.
    SharedState::shared().sceneListChanged = true;
    back();
}

void AddSceneController::saveSecneToSql(const QString &sceneId, const QString &pictureUrl, const QString &type)
{
    // Replaces the row by deleting and inserting. Nothing of the old row is carried over, so each
    // field to be kept must be filled in below.
    UserDatabase::deleteScene(sceneId);
    SceneMold scene;
    scene.ID = sceneId;
    scene.type = type;
    scene.title = m_sceneName;
    scene.time = m_saveTime;
    scene.handle_type = m_sceneCommand;
    scene.img_url = pictureUrl;
    UserDatabase::insertScene(scene);
}

void AddSceneController::back()
{
    closedKeyBoard();
    auto &center = NotificationCenter::defaultCenter();
    // This is the counterpart of viewDidLoad: once the page is being left, a picker's result must
    // no longer change its rows.
    center.removeObserver(this, Notification::kAddCommandSuccess);
    center.removeObserver(this, Notification::kAddRoomSuccess);
    // A new scene's page is dismissed and an existing one's is popped from its navigation stack.
    // Both the back button and a successful save end here; on the back button the edits are
    // dropped.
    if (isNewScene())
        dismiss(true);
    else if (ui::NavigationController *stack = navigationController())
        stack->pop(true);
}
