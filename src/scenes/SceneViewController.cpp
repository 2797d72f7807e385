/*
 * Shows the stored scenes in two sections, predefined and custom, and lets the user open, send,
 * add or delete them. The lists m_default and m_custom are filled from UserDatabase and rebuilt
 * when a synchronisation or a changed-list flag calls for it. Buttons carry their position, which
 * sceneAt turns back into a scene at click time. Sending goes through the scene sender; deleting
 * asks the web service first and touches the local data only once it has accepted.
 */
#include "scenes/SceneViewController.h"

#include "model/ParameterTable.h"
#include "model/SharedState.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "scenes/AddSceneController.h"
#include "scenes/SceneCell.h"
#include "services/CommandString.h"
#include "services/Settings.h"
#include "services/UserDatabase.h"
#include "services/WebService.h"
#include "shell/CustomTabBar.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/ImageButton.h"
#include "ui/ImageLoader.h"
#include "ui/ImageView.h"
#include "ui/Images.h"
#include "ui/Metrics.h"
#include "ui/ScreenBackground.h"
#include "ui/Storyboard.h"
#include "ui/SwipeToReveal.h"
#include "ui/Widgets.h"

#include <QLabel>

namespace {

// The predefined scenes' pictures, by title.
QString pictureForTitle(const QString &title)
{
    // A title not in the table gives an empty string, which the caller takes as "keep the scene's
    // own picture".
    static const QHash<QString, QString> pictures{
        {QStringLiteral("睡眠"), QStringLiteral("scene_night")},
        {QStringLiteral("回家"), QStringLiteral("scene_gohome")},
        {QStringLiteral("离家"), QStringLiteral("scene_levehome")},
        {QStringLiteral("外出"), QStringLiteral("scene_goOut")},
    };
    return pictures.value(title);
}

// A row number carried by a button as its never-shown disabled title.
std::optional<int> carriedNumber(const ui::ImageButton *button)
{
    // Row 0 is valid, so failure needs its own value: a missing button or a title that is not a
    // number gives no number instead of 0.
    bool ok = false;
    const int number = button ? button->title(ui::ImageButton::Disabled).toInt(&ok) : 0;
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

SceneViewController::SceneViewController(LinkEngine &engine, QObject *parent)
    : ui::ViewController(parent), m_engine(engine), m_sender(engine)
{
    setTitle(QStringLiteral("情景"));
}

void SceneViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    // The factories keep a reference to the engine, so it must outlive the board.
    board.registerScreen(QStringLiteral("SceneViewController"), [&engine] { return new SceneViewController(engine); });
    board.registerScreen(QStringLiteral("AddSceneController"), [&engine] { return new AddSceneController(engine); });
    board.registerSegue(QStringLiteral("AddSceneSegue"), QStringLiteral("AddSceneController"),
                        ui::Storyboard::ModalInNavigation);
    board.registerSegue(QStringLiteral("AddPushSegue"), QStringLiteral("AddSceneController"), ui::Storyboard::Push);
}

// ---- Lifecycle --------------------------------------------------------------------------------

void SceneViewController::viewDidLoad()
{
    QWidget *root = view();
    ui::ScreenBackground::getBackgroundImg(root)->lower();
    navigationItem().setRightView(ui::BarButton::barItemWithTitle(QStringLiteral("添加情景"), QStringLiteral("nav_longBtn"),
                                                                 {0, 0, 70, 40}, this, [this] { creatNewScene(); }));
    navigationItem().setHidesBackButton(true);
    const int top = int(ui::Metrics::contentTopInset());
    m_sceneTable = new ui::TableView(root);
    m_sceneTable->setObjectName(QStringLiteral("scene_table"));
    m_sceneTable->setGeometry(0, top, ui::Metrics::width(),
                              ui::Metrics::height() - top - ui::Metrics::tabBarHeight);
    m_sceneTable->setDataSource(this);

    // Only the first synchronisation rebuilds the list.
    NotificationCenter::defaultCenter().observe(this, Notification::kSceneAllSuccess,
                                                [this](const QVariantMap &) { setDataSource(); });
    // The tab may load before the room tab has made the table: the synchronisation writes into it.
    UserDatabase::createNewTable();
    // The stored scenes are shown at once, without waiting for the network. The observer is
    // registered above, before getSceneList is called, so that the end of the synchronisation
    // cannot be missed.
    initWithSceneArray();
    m_sceneTable->reloadData();
    if (SharedState::shared().isRemoteLogin)
        UserDatabase::getSceneList();
}

void SceneViewController::viewWillAppear(bool)
{
    CustomTabBar::showTabBarFor(this);
    // This picks up changes made while another screen was in front; without the flag the list and
    // its scroll position are left alone.
    if (SharedState::shared().sceneListChanged) {
        initWithSceneArray();
        m_sceneTable->reloadData();
    }
}

void SceneViewController::setDataSource()
{
    // The observer removes itself on its first call, so later synchronisations reach the list only
    // through the flag checked in viewWillAppear.
    NotificationCenter::defaultCenter().removeObserver(this, Notification::kSceneAllSuccess);
    initWithSceneArray();
    m_sceneTable->reloadData();
}

void SceneViewController::initWithSceneArray()
{
    m_default.clear();
    m_custom.clear();
    // The scene is a copy, so replacing its img_url below affects the list but not the stored
    // record. A type whose leading number is 0 means predefined. Custom scenes leave the loop
    // early, so one titled like a predefined scene keeps its own picture.
    for (SceneMold scene : UserDatabase::selectScene()) {
        if (leadingInteger(scene.type) != 0) {
            m_custom.append(scene);
            continue;
        }
        // The editor shows a predefined scene's picture from its img_url.
        if (const QString picture = pictureForTitle(scene.title); !picture.isEmpty())
            scene.img_url = picture;
        m_default.append(scene);
    }
}

// ---- The list ---------------------------------------------------------------------------------

int SceneViewController::numberOfRows(ui::TableView *, int section)
{
    return int(section == 0 ? m_default.size() : m_custom.size());
}

int SceneViewController::heightForRow(ui::TableView *, const ui::IndexPath &)
{
    return SceneCell::kHeight;
}

QWidget *SceneViewController::viewForHeader(ui::TableView *, int section)
{
    auto *header = new QWidget;
    auto *picture = new ui::ImageView(QStringLiteral("scene_cell_head"), header);
    picture->setGeometry(0, 0, ui::Metrics::width(), kHeaderHeight);
    auto *label = ui::Widgets::label(header, QStringLiteral("sectionTitle%1").arg(section), {20, 10, 100, 30},
                                     ui::Appearance::systemFont(14, true));
    label->setText(section == 0 ? QStringLiteral("默认情景") : QStringLiteral("自定义情景"));
    return header;
}

ui::TableViewCell *SceneViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    const bool own = indexPath.section != 0;
    // Separate identifiers keep the reuse queues apart, so a predefined row never gets a cell that
    // was fitted with the swipe for deleting.
    const QString identifier = own ? QStringLiteral("CustomSceneCell") : QStringLiteral("DefaultSceneCell");
    auto *cell = static_cast<SceneCell *>(table->dequeueReusableCell(identifier));
    if (!cell) {
        cell = new SceneCell(identifier);
        ui::ImageButton *send = cell->send_btn;
        ui::ImageButton *remove = cell->delete_btn;
        // Connected once per cell; the handlers take the button and read its position when
        // clicked, because a reused cell serves other rows later.
        connect(send, &QAbstractButton::clicked, this, [this, send] { sendBtnClick(send); });
        connect(remove, &QAbstractButton::clicked, this, [this, remove] { deleteCell(remove); });
    }
    // A recycled cell may have been left open.
    ui::SwipeToReveal::endGestureRecognizer(cell);
    const SceneMold &scene = own ? m_custom.at(indexPath.row) : m_default.at(indexPath.row);
    // A picture of the application by its name (the predefined scenes), else the one at the address.
    const bool named = ui::Images::exists(scene.img_url);
    const QString placeholder = named ? scene.img_url : QStringLiteral("scene_custom");
    // For a named picture the address is passed empty and the picture itself serves as the
    // placeholder. Otherwise "scene_custom" is the placeholder for the image at the address.
    ui::ImageLoader::shared().load(cell->head_img, named ? QString() : scene.img_url,
                                   ui::Images::named(placeholder).toImage());
    if (own) {
        ui::SwipeToReveal::addGestureRecognizer(cell);
        cell->delete_btn->setTitle(QString::number(indexPath.row), ui::ImageButton::Disabled);
    }
    cell->setTexts(scene.title, scene.detail);
    // The tag has room for one number and holds the row, so the section goes into the disabled
    // title.
    cell->send_btn->setTag(indexPath.row);
    cell->send_btn->setTitle(QString::number(indexPath.section), ui::ImageButton::Disabled);
    return cell;
}

// Gives null for a row outside the list, which covers a button whose number is out of date. The
// pointer leads into m_default or m_custom and is valid only until that list is changed or
// rebuilt.
const SceneMold *SceneViewController::sceneAt(int section, int row) const
{
    const QList<SceneMold> &scenes = section == 0 ? m_default : m_custom;
    return row >= 0 && row < scenes.size() ? &scenes.at(row) : nullptr;
}

void SceneViewController::didSelectRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    const SceneMold *scene = sceneAt(indexPath.section, indexPath.row);
    if (!scene)
        return;
    // The opened scene is kept as a copy, as the list may be rebuilt before prepareForSegue hands
    // it on.
    m_openedScene = *scene;
    m_viewMark = indexPath.section == 0 ? QStringLiteral("1") : QStringLiteral("2");
    // The mark and the scene have to be set before this call, because prepareForSegue reads both:
    // "1" stands for a predefined scene, "2" for a custom one and "3" for a new one.
    performSegue(QStringLiteral("AddPushSegue"));
}

void SceneViewController::creatNewScene()
{
    m_viewMark = QStringLiteral("3");
    performSegue(QStringLiteral("AddSceneSegue"));
}

void SceneViewController::prepareForSegue(ui::Segue &segue)
{
    // A new scene's editor starts as one by itself.
    if (auto *editor = qobject_cast<AddSceneController *>(segue.destination); editor && m_viewMark != u"3")
        editor->setScene(m_viewMark, m_openedScene);
}

// ---- Sending ----------------------------------------------------------------------------------

void SceneViewController::sendBtnClick(const ui::ImageButton *button)
{
    // Here the title holds the section and the tag the row, while on the delete button the title
    // holds the row.
    const std::optional<int> section = carriedNumber(button);
    const SceneMold *scene = section ? sceneAt(*section == 0 ? 0 : 1, button->tag()) : nullptr;
    if (!scene)
        return;
    // The operations are parsed from the scene's stored text at each tap. The result of send() can
    // be ignored, since the sender shows its own messages when it is busy or has nothing to send.
    m_sender.send(CommandString::getStrToCommand(scene->handle_type));
}

// ---- Deleting ---------------------------------------------------------------------------------

void SceneViewController::deleteCell(const ui::ImageButton *button)
{
    if (!SharedState::shared().isRemoteLogin) {
        ui::Widgets::showError(QStringLiteral("无网络连接，请检查网络."));
        return;
    }
    const std::optional<int> row = carriedNumber(button);
    const SceneMold *scene = row ? sceneAt(1, *row) : nullptr;
    // One deletion runs at a time: a further tap is dropped until didDeleteScene clears the flag.
    if (!scene || m_deleting)
        return;
    deleteScene(scene->ID);
}

void SceneViewController::deleteScene(const QString &sceneId)
{
    m_deleting = true;
    m_wait.begin({.guardMs = 0});
    const WebForm form{{QStringLiteral("session_id"), Settings::getSessionID()}, {QStringLiteral("scene_id"), sceneId}};
    // The id is captured by value, because the argument refers to an element of m_custom that may
    // be gone when the answer arrives.
    WebService::post(QStringLiteral("Delete_Scene?"), form, this, [this, sceneId](const WebAnswer &answer) {
        // An answer that is not an object counts as a refusal, while a failed request is passed
        // separately so that it gets the network message.
        didDeleteScene(sceneId, answer.isObject && answer.accepted(), answer.failed);
    });
}

void SceneViewController::didDeleteScene(const QString &sceneId, bool accepted, bool failed)
{
    // Cleared before the outcomes part, so that deleting is possible again after a failure or a
    // refusal as well.
    m_deleting = false;
    if (failed) {
        m_wait.fail(QStringLiteral("网络错误，请检查网络."));
        return;
    }
    if (!accepted) {
        m_wait.fail(QStringLiteral("情景删除失败"));
        return;
    }
    m_wait.end();
    // The scene asked for, wherever a synchronisation has put it meanwhile.
    UserDatabase::deleteScene(sceneId);
    // Matching by id stays right even if the list was rebuilt during the request, when a
    // remembered row could point at another scene.
    m_custom.removeIf([&sceneId](const SceneMold &scene) { return scene.ID == sceneId; });
    // The rows after the deleted one move up, so their buttons need new numbers: with row 1 of 3
    // gone, the former row 2 must now carry 1.
    m_sceneTable->reloadSection(1);
}
