/*
 * Edits one group's name, picture and members and saves them in a chain of asynchronous steps.
 * completeEdit checks the form and copies it into a SavedForm that the later steps work from, so
 * changes to the fields during a save do not reach it. With the server connected the chain runs
 * updateGroupImage (for a new picture), loadGroupInfo, a delay and addRoomToGroup; otherwise it
 * starts at addRoomToGroup. editGroupSuccess then writes the room slots that differ, and
 * saveCompleted leaves the screen. m_wait covers the save, and m_isNew stays true until the local
 * save.
 */
#include "groups/GroupEditViewController.h"

#include "groups/GroupAddRoomViewController.h"
#include "link/LinkEngine.h"
#include "model/SharedState.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "services/GroupList.h"
#include "services/PhotoUpload.h"
#include "services/PictureFiles.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/WebLists.h"
#include "services/WebService.h"
#include "shell/CustomTabBar.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/FormWidgets.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"
#include "ui/Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QSet>

namespace {

// Tied to kButtonGap: the button stands at the table's height + 230, so 8 stay free under the
// table at any height. Three rows of 40 fill 222 to 342 and put the button at 350.
constexpr int kTableTop = 222;
constexpr int kButtonGap = 230; // the button stands this far below the table's height

// A mode outside 1 to 5 gives a null name, which show hands on as the image name.
QString imageForMode(int mode)
{
    switch (mode) {
    case 1: return QStringLiteral("group_icon_zl");
    case 2: return QStringLiteral("group_icon_cs");
    case 3: return QStringLiteral("group_icon_sf");
    case 4: return QStringLiteral("group_icon_zr");
    case 5: return QStringLiteral("group_icon_zd");
    default: return {};
    }
}

// One member: its name, set temperature and mode over a background that
// joins the rows into one block.
class GroupRoomCell : public ui::TableViewCell
{
public:
    explicit GroupRoomCell(const QString &reuseIdentifier) : ui::TableViewCell(reuseIdentifier)
    {
        setSelectionStyleNone(true);
        iv_bg = new ui::ImageView(this);
        iv_bg->setObjectName(QStringLiteral("iv_bg"));
        iv_mode = new ui::ImageView(this);
        iv_mode->setObjectName(QStringLiteral("iv_mode"));
        lbl_name = ui::Widgets::label(this, QStringLiteral("lbl_name"), {}, ui::Appearance::systemFont(15),
                                      ui::Appearance::kInputText, Qt::AlignLeft | Qt::AlignVCenter);
        lbl_temp = ui::Widgets::label(this, QStringLiteral("lbl_temp"), {}, ui::Appearance::systemFont(15),
                                      ui::Appearance::kInputText, Qt::AlignRight | Qt::AlignVCenter);
    }

    void show(const KivoDevice &room, int row, int rows)
    {
        // The single row is tested first because it would also match row 0. With three rows the
        // backgrounds are up, mid and down.
        iv_bg->setImageNamed(rows == 1         ? QStringLiteral("scene_cell_bg")
                             : row == 0        ? QStringLiteral("scene_cell_up")
                             : row == rows - 1 ? QStringLiteral("scene_cell_down")
                                               : QStringLiteral("scene_mid_bg"));
        lbl_name->setText(room.name);
        lbl_temp->setText(QString::number(room.curTemp));
        iv_mode->setImageNamed(imageForMode(room.curMode));
    }

    void resizeEvent(QResizeEvent *) override
    {
        iv_bg->setGeometry(rect());
        lbl_name->setGeometry(15, 0, width() - 110, height());
        lbl_temp->setGeometry(width() - 95, 0, 40, height());
        iv_mode->setGeometry(width() - 45, (height() - 24) / 2, 24, 24);
    }

    ui::ImageView *iv_bg = nullptr;
    ui::ImageView *iv_mode = nullptr;
    QLabel *lbl_name = nullptr;
    QLabel *lbl_temp = nullptr;
};

// The room of roomList with that address, so that a slot written is the
// slot the group list reads; the room itself when roomList has none.
KivoDevicePtr listed(const KivoDevicePtr &room)
{
    // The lookup goes by address, so a member held as another object still leads to the entry in
    // roomList.
    const KivoDevicePtr found = SharedState::shared().roomWithMac(room->MAC);
    return found ? found : room;
}

// The rooms of roomList whose slots hold the group: what their controllers
// answered or reported.
QList<KivoDevicePtr> roomsHolding(int groupNumber)
{
    QList<KivoDevicePtr> holding;
    for (const KivoDevicePtr &room : std::as_const(SharedState::shared().roomList))
        if (room->slotHolding(groupNumber) != 0)
            holding << room;
    return holding;
}

// The rooms of one list whose address is in no room of the other, in order.
QList<KivoDevicePtr> missingFrom(const QList<KivoDevicePtr> &rooms, const QList<KivoDevicePtr> &other)
{
    // Called twice with the lists swapped, this gives both sides of a change: for held A, B and
    // wanted B, C the first call returns A, the room to free, and the swapped call returns C, the
    // room to add.
    QSet<QString> addresses;
    for (const KivoDevicePtr &room : other)
        addresses.insert(room->MAC);
    QList<KivoDevicePtr> missing;
    for (const KivoDevicePtr &room : rooms)
        if (!addresses.contains(room->MAC))
            missing << room;
    return missing;
}

} // namespace

GroupEditViewController::GroupEditViewController(LinkEngine &engine, QObject *parent)
    : ui::ViewController(parent), m_engine(engine), m_wait(this)
{
}

GroupEditViewController::~GroupEditViewController() = default;

void GroupEditViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    // The engine is captured by reference, so it has to outlive the registered screen factory and
    // the editors made by it.
    board.registerScreen(QStringLiteral("GroupEditViewController"),
                         [&engine] { return new GroupEditViewController(engine); });
    GroupAddRoomViewController::registerScreens(board);
    EditorPicture::registerScreens(board);
}

// ---- Set-up -------------------------------------------------------------------------------------

void GroupEditViewController::viewDidLoad()
{
    // The form comes first: the picture helper takes m_ivGroup, and the lines after it fill the
    // name field.
    buildForm();
    m_picture = new EditorPicture(m_ivGroup, EditorPicture::Group, this);
    // Number 0 stands for a new group, so setGroupNumber has to be called before the view loads.
    // The answer is kept in its own flag because completeEdit later gives a new group a number
    // too.
    m_isNew = m_curGroupID == 0;
    if (m_isNew) {
        // Shown, not saved: a group without a picture of its own shows the default one.
        setTitle(QStringLiteral("添加分组"));
        m_ivGroup->setImageNamed(QStringLiteral("room_icon_group"));
    } else if (const KivoGroupPtr group = SharedState::shared().groupNumbered(m_curGroupID)) {
        setTitle(group->name);
        // The editor works on its own list: choosing other rooms changes m_roomArray and leaves
        // the group's deviceArray alone until the save.
        m_roomArray = group->deviceArray;
        m_tfGroupName->setText(group->name);
        m_pictureUrl = group->image_url;
        m_picture->setDetail(group->detail_pic);
        m_picture->show(group->pic, group->image_url);
    } else {
        // Here the case is only noted; viewDidAppear shows the error and goes back.
        m_groupMissing = true; // the member grid showed a group that has gone since
    }
    NotificationCenter::defaultCenter().observe(this, Notification::kAddNewGroup,
                                                [this](const QVariantMap &info) { didSelectedRooms(info); });
}

void GroupEditViewController::buildForm()
{
    ui::BarButton::setBackAndEditorDone(navigationItem(), this, [this] { backToPreviousView(); },
                                        [this] { completeEdit(); });

    QWidget *root = view();
    const int w = ui::Metrics::width();
    const int top = ui::Metrics::navigationBarHeight;
    m_ivGroup = EditorPicture::makeForm(root, QStringLiteral("iv_group"), QStringLiteral("btn_groupImage"),
                                        {(w - 96) / 2, top + 10, 96, 90}, [this] { closedKeyBoard(); },
                                        [this] { editGroupImageAction(); });

    m_tfGroupName = ui::FormWidgets::inputField(QStringLiteral("请输入组名"), {20, top + 108, w - 40, 40}, root);
    m_tfGroupName->setObjectName(QStringLiteral("tf_groupName"));
    connect(m_tfGroupName, &QLineEdit::returnPressed, this, &GroupEditViewController::closedKeyBoard);

    m_tvRoom = new ui::TableView(root);
    m_tvRoom->setObjectName(QStringLiteral("tv_room"));
    // The height starts at 0; resetViewLayout sets it from the number of members when the screen
    // is about to appear.
    m_tvRoom->setGeometry(20, kTableTop, w - 40, 0);
    m_tvRoom->setDataSource(this);

    m_btnAddRoom = ui::FormWidgets::wideButton(QStringLiteral("选择房间"), root);
    m_btnAddRoom->setObjectName(QStringLiteral("btn_addRoom"));
    m_btnAddRoom->setGeometry(20, kButtonGap, w - 40, 40);
    connect(m_btnAddRoom, &QAbstractButton::clicked, this, &GroupEditViewController::addRoomAction);
}

void GroupEditViewController::viewWillAppear(bool)
{
    CustomTabBar::hideTabBarFor(this);
    resetViewLayout();
}

void GroupEditViewController::viewDidAppear(bool)
{
    // The exchange clears the flag while reading it, so the message and the way back happen once
    // even if the screen appears again.
    if (!std::exchange(m_groupMissing, false))
        return;
    ui::Widgets::showError(QStringLiteral("操作失败"));
    backToPreviousView();
}

void GroupEditViewController::viewWillDisappear(bool)
{
    closedKeyBoard();
}

void GroupEditViewController::resetViewLayout()
{
    // The table grows by 40 a row up to five rows on a tall screen and three on others: two
    // members give 80, seven give 200 or 120.
    const int most = ui::Metrics::isTallScreen() ? 200 : 120;
    const int height = std::min(kRowHeight * int(m_roomArray.size()), most);
    QRect table = m_tvRoom->geometry();
    table.setHeight(height);
    m_tvRoom->setGeometry(table);
    m_tvRoom->reloadData();
    m_btnAddRoom->move(m_btnAddRoom->x(), height + kButtonGap);
}

int GroupEditViewController::numberOfRows(ui::TableView *, int)
{
    return int(m_roomArray.size());
}

ui::TableViewCell *GroupEditViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    const QString identifier = QStringLiteral("GroupRoomCell");
    auto *cell = static_cast<GroupRoomCell *>(table->dequeueReusableCell(identifier));
    if (!cell)
        cell = new GroupRoomCell(identifier);
    if (indexPath.row >= 0 && indexPath.row < m_roomArray.size())
        cell->show(*m_roomArray.at(indexPath.row), indexPath.row, int(m_roomArray.size()));
    return cell;
}

int GroupEditViewController::heightForRow(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

void GroupEditViewController::closedKeyBoard()
{
    m_tfGroupName->clearFocus();
}

// ---- Members ------------------------------------------------------------------------------------

void GroupEditViewController::addRoomAction()
{
    // The name has to be the one the chooser registers itself under. The members are set in this
    // callback because the chooser reads them just once, when its view loads.
    ui::pushScreen<GroupAddRoomViewController>(this, QStringLiteral("GroupAddRoomViewController"),
                                               [this](GroupAddRoomViewController &chooser) {
                                                   chooser.setContainedRoomArray(m_roomArray);
                                               });
}

void GroupEditViewController::didSelectedRooms(const QVariantMap &userInfo)
{
    // The answer replaces the members as a whole and is not merged. If the entry is absent or of
    // another type, the list becomes empty.
    m_roomArray = userInfo.value(Notification::kRoom).value<QList<KivoDevicePtr>>();
    // Null entries have to go, since cellForRow and listed dereference the rooms without a test.
    m_roomArray.removeAll(nullptr);
    resetViewLayout();
}

// ---- Picture ------------------------------------------------------------------------------------

void GroupEditViewController::editGroupImageAction()
{
    closedKeyBoard();
    m_picture->showSheet();
}

void GroupEditViewController::prepareForSegue(ui::Segue &segue)
{
    m_picture->prepareChooser(segue);
}

// ---- Saving -------------------------------------------------------------------------------------

int GroupEditViewController::freeGroupNumber()
{
    // With 1, 2 and 4 in use the result is 3. Nothing is reserved: until groupList holds the
    // number, another call returns it again.
    QSet<int> used;
    for (const KivoGroupPtr &group : std::as_const(SharedState::shared().groupList))
        used.insert(group->groupID);
    for (int number = 1; number <= 254; ++number)
        if (!used.contains(number))
            return number;
    return 0;
}

bool GroupEditViewController::checkGroupName(const QString &name) const
{
    // A new group has no entry of its own to skip, so it is compared with the whole list.
    // m_curGroupID will not do for it, as it may still hold the number picked by a save that
    // failed.
    const int own = m_isNew ? 0 : m_curGroupID;
    for (const KivoGroupPtr &group : std::as_const(SharedState::shared().groupList))
        if (group->groupID != own && group->name == name)
            return false;
    return true;
}

void GroupEditViewController::completeEdit()
{
    const QString name = m_tfGroupName->text(); // as typed
    if (name.isEmpty()) {
        ui::Widgets::showError(QStringLiteral("请输入组名"));
        return;
    }
    // The size counts UTF-16 units: a common Chinese character counts as one, a character outside
    // the basic plane, such as most emoji, as two. Sizes 2 and 10 pass, 1 and 11 do not.
    if (name.size() < kNameMin || name.size() > kNameMax) {
        ui::Widgets::showError(QStringLiteral("分组名请输入2～10个字符"));
        return;
    }
    if (m_roomArray.isEmpty()) {
        ui::Widgets::showError(QStringLiteral("请选择房间"));
        return;
    }
    if (!checkGroupName(name)) {
        ui::Widgets::showError(QStringLiteral("分组名称已存在"), kDuplicateShownMs);
        return;
    }
    if (m_isNew) {
        // Number 0 would mark a free slot, and address every room in a group command.
        m_curGroupID = freeGroupNumber();
        // While m_isNew is true, each attempt picks a number afresh, so one taken since a failed
        // save is not used. With none free m_curGroupID is back at 0 and nothing has been started.
        if (m_curGroupID == 0) {
            ui::Widgets::showError(QStringLiteral("分组数量已达上限"));
            return;
        }
    }
    const SavedForm form{name, m_roomArray, m_picture->image(), m_picture->detail(),
                         m_picture->change() != EditorPicture::kNoChange};
    // This wait starts without a reply of the link, which is how isSavingThroughTheWeb recognises
    // the web steps. It has to begin before the branches, because their failure paths end it.
    m_wait.begin({.guardMs = 0});
    if (!m_engine.isServerConnected())
        addRoomToGroup(form, m_pictureUrl); // the web service is not told
    else if (form.newPicture)
        updateGroupImage(form);
    else
        loadGroupInfo(form, m_pictureUrl);
}

void GroupEditViewController::updateGroupImage(const SavedForm &form)
{
    // The record is sent only after the upload, as it carries the address the upload returns. A
    // failed upload stops the chain before anything is stored locally.
    PhotoUpload::upload(form.tile, this, [this, form](const PhotoUpload::Result &result) {
        if (result.outcome == PhotoUpload::Result::Outcome::Uploaded)
            loadGroupInfo(form, result.url);
        else
            m_wait.fail(QStringLiteral("图片上传失败"));
    });
}

void GroupEditViewController::loadGroupInfo(const SavedForm &form, const QString &pictureUrl)
{
    // The field device_id carries the group's number, not the address of a room.
    const WebForm fields{
        {QStringLiteral("session_id"), Settings::getSessionID()},
        {QStringLiteral("group_name"), form.name},
        {QStringLiteral("pic_url"), pictureUrl},
        {QStringLiteral("device_id"), QString::number(m_curGroupID)},
    };
    const QString method = m_isNew ? QStringLiteral("Add_Group?") : QStringLiteral("Update_Group?");
    WebService::post(method, fields, this, [this, form, pictureUrl](const WebAnswer &answer) {
        // No usable answer and a refusal get different messages, but both stop before the local
        // save. m_isNew keeps its value, so a new group is sent as Add_Group again on the next
        // try.
        if (answer.failed) {
            m_wait.fail(QStringLiteral("网络错误，请检查网络."));
            return;
        }
        if (!answer.accepted(QStringLiteral("result"))) {
            m_wait.fail(QStringLiteral("分组信息更新失败"));
            return;
        }
        WebLists::getAllGroupInformation();
        // The closure holds copies of the form and the address, so edits made during the delay do
        // not change what is saved. Going back within the 3 seconds stops this timer, and the
        // local save does not run.
        m_localSave.singleShot(this, kLocalSaveDelayMs, [this, form, pictureUrl] { addRoomToGroup(form, pictureUrl); });
    });
}

void GroupEditViewController::addRoomToGroup(const SavedForm &form, const QString &pictureUrl)
{
    // The offsets keep the two pictures of a group apart: with 30000 and 40000, group 3 uses 30003
    // and 40003. Numbers up to 254 cannot make the two ranges meet.
    PictureFiles::saveImageDocument(form.tile, m_curGroupID + PictureFiles::GroupTilePicture);
    PictureFiles::saveImageDocument(form.detail, m_curGroupID + PictureFiles::GroupDetailPicture);
    Settings::saveObject(form.name, SettingsKeys::groupName(m_curGroupID));
    // A new group may have no entry in groupList at this point; its name is in the settings by
    // then either way. A null image means there is none to show, so the group's present picture
    // stays.
    if (const KivoGroupPtr group = SharedState::shared().groupNumbered(m_curGroupID)) {
        group->name = form.name;
        if (!form.tile.isNull())
            group->pic = form.tile;
        if (!form.detail.isNull())
            group->detail_pic = form.detail;
    }
    // From here on the group's web record exists: a later save updates it.
    m_isNew = false;
    // After a save through the web, a repeated save with the same picture skips the upload and
    // sends the address kept in m_pictureUrl.
    m_picture->resetChange();
    m_pictureUrl = pictureUrl;
    editGroupSuccess(form.members);
}

void GroupEditViewController::editGroupSuccess(const QList<KivoDevicePtr> &members)
{
    // The rooms hold what their controllers confirmed: rooms that were asked
    // before and did not answer are asked again.
    QList<KivoDevicePtr> wanted;
    for (const KivoDevicePtr &room : members)
        wanted << listed(room);
    // Only differences are written. If group 3 is held by A and B and the form wants B and C, A is
    // freed, C is added and B gets no command. If C alone stays silent, the next save finds just C
    // missing.
    const QList<KivoDevicePtr> held = roomsHolding(m_curGroupID);
    const ReplyPtr writes =
        GroupList::changeMembers(m_engine, m_curGroupID, missingFrom(held, wanted), missingFrom(wanted, held));
    if (!writes) {
        saveCompleted(); // the controllers hold the members already
        return;
    }
    // An answer after "连接超时." still completes the save, while the editor
    // shows and no other save is on its web steps.
    writes->onFinished(this, [this](const Reply &answer) {
        // A reply the wait still follows is left to the handler below, so the save is not
        // completed twice. The last two tests keep a late answer from leaving a screen no longer
        // shown or from ending a newer save on its web steps.
        if (answer.isAnswered() && !m_wait.isWaitingFor(answer) && isShown() && !isSavingThroughTheWeb())
            saveCompleted();
    });
    // The wait now has a reply, so the web steps count as over. If the reply ends unanswered, the
    // editor stays open with its form, and pressing done again starts another save.
    m_wait.begin(writes, {.showsBusy = false, .onReply = [this](const Reply &answer) {
                              if (answer.isAnswered())
                                  saveCompleted();
                              else
                                  m_wait.end();
                          }});
}

bool GroupEditViewController::isSavingThroughTheWeb() const
{
    // The web steps wait for their completions, without a reply of the link.
    return m_wait.isWaiting() && !m_wait.reply();
}

void GroupEditViewController::saveCompleted()
{
    m_wait.succeed();
    backToRootView();
}

void GroupEditViewController::stopObserving()
{
    // Without this a pending local save could still run after the user has left the editor.
    m_localSave.stop();
    NotificationCenter::defaultCenter().removeObserver(this);
}

void GroupEditViewController::backToPreviousView()
{
    // Backing out ends the wait and the timer before the pop. Whatever an earlier step has already
    // saved stays saved.
    m_wait.cancel();
    stopObserving();
    if (ui::NavigationController *navigation = navigationController())
        navigation->pop(true);
}

void GroupEditViewController::backToRootView()
{
    // The flag is cleared on the way out after a completed save; backToPreviousView leaves it as
    // it is.
    Settings::saveBool(false, SettingsKeys::FromGroup);
    stopObserving();
    if (ui::NavigationController *navigation = navigationController())
        navigation->popToRoot(true);
}
