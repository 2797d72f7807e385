/*
 * Builds a check list from the rooms of roomList and the members handed in, lets taps tick and
 * untick rows, and posts the ticked rooms as the new member list. The rows are worked out once, in
 * viewDidLoad, so the members have to be set before the view loads. From then on m_rows holds the
 * state: cells are drawn from it, a tap flips a flag in it, and submit reads it. The result
 * travels by notification, so this screen needs no pointer to the editor that opened it.
 */
#include "groups/GroupAddRoomViewController.h"

#include "model/SharedState.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "shell/CustomTabBar.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/ImageView.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/ScreenBackground.h"
#include "ui/Storyboard.h"
#include "ui/Widgets.h"

#include <QLabel>
#include <QSet>

namespace {

// One room of the check list: its name and its check box.
class GroupAddRoomCell : public ui::TableViewCell
{
public:
    explicit GroupAddRoomCell(const QString &reuseIdentifier) : ui::TableViewCell(reuseIdentifier)
    {
        setSelectionStyleNone(true);
        setBackgroundImage(QStringLiteral("set_table_row"));
        lbl_name = ui::Widgets::label(this, QStringLiteral("lbl_name"), {}, ui::Appearance::systemFont(15));
        iv_select = new ui::ImageView(this);
        iv_select->setObjectName(QStringLiteral("iv_select"));
    }

    void show(const KivoDevice &room, bool assigned, bool selected)
    {
        lbl_name->setText(room.name.isEmpty() ? QStringLiteral("加载中...") : room.name);
        ui::Appearance::setTextColor(lbl_name, assigned ? ui::Appearance::kLightGrey : ui::Appearance::kBlack);
        iv_select->setImageNamed(assigned   ? QStringLiteral("group_box_disable")
                                 : selected ? QStringLiteral("group_box_selected")
                                            : QStringLiteral("group_box_normal"));
    }

    void resizeEvent(QResizeEvent *) override
    {
        lbl_name->setGeometry(20, 0, width() - 80, height());
        iv_select->setGeometry(width() - 46, (height() - 26) / 2, 26, 26);
    }

    QLabel *lbl_name = nullptr;
    ui::ImageView *iv_select = nullptr;
};

// Slot value 0 marks a free slot, so this looks for a slot that holds 0; a result of 0 means that
// no slot does.
bool allSlotsTaken(const KivoDevice &room)
{
    return room.slotHolding(0) == 0;
}

} // namespace

GroupAddRoomViewController::GroupAddRoomViewController(QObject *parent) : ui::ViewController(parent)
{
    setTitle(QStringLiteral("选择房间"));
}

void GroupAddRoomViewController::registerScreens(ui::Storyboard &board)
{
    board.registerScreen(QStringLiteral("GroupAddRoomViewController"), [] { return new GroupAddRoomViewController; });
}

void GroupAddRoomViewController::viewDidLoad()
{
    ui::NavigationItem &item = navigationItem();
    item.setLeftView(ui::BarButton::back(this, [this] { backToPreviousView(); }));
    auto *submitButton = ui::BarButton::barItemWithTitle(QStringLiteral("提交"), QStringLiteral("nav_btn"),
                                                         {0, 0, 50, 44}, this, [this] { submit(); });
    submitButton->setObjectName(QStringLiteral("btn_submit"));
    submitButton->setTitleFont(ui::Appearance::systemFont(15));
    item.setRightView(submitButton);

    QWidget *root = view();
    ui::ScreenBackground::getBackgroundImg(root)->lower();
    const int top = ui::Metrics::navigationBarHeight;
    m_tvRooms = new ui::TableView(root);
    m_tvRooms->setObjectName(QStringLiteral("tv_rooms"));
    m_tvRooms->setGeometry(0, top, ui::Metrics::width(), ui::Metrics::height() - top);
    // The table and its data source have to be in place before initWithCustomArray, which ends by
    // reloading the table.
    m_tvRooms->setDataSource(this);
    initWithCustomArray();
}

void GroupAddRoomViewController::viewWillAppear(bool)
{
    CustomTabBar::hideTabBarFor(this);
}

void GroupAddRoomViewController::initWithCustomArray()
{
    const QList<KivoDevicePtr> &rooms = SharedState::shared().roomList;
    // Members are matched as objects, not by address or name. The raw pointers serve for
    // comparison within this call and are not kept.
    QSet<const KivoDevice *> members;
    for (const KivoDevicePtr &member : std::as_const(m_containedRoomArray))
        members.insert(member.get());
    QList<Row> free;
    QList<Row> disabled;
    for (const KivoDevicePtr &room : rooms) {
        const bool member = members.contains(room.get());
        // A member with all slots taken gives assigned false and selected true: one of those slots
        // may be this group's, and it must stay possible to untick the room. A room outside the
        // group with all slots taken, or without a response, gives assigned true and selected
        // false.
        const Row row{room, !member && (allSlotsTaken(*room) || !room->response), member};
        (row.assigned ? disabled : free) << row;
    }
    // Both parts keep the order of roomList: with A free, B full and C free, none of them members,
    // the rows are A, C, B.
    m_rows = free + disabled;
    m_tvRooms->reloadData();
}

QList<KivoDevicePtr> GroupAddRoomViewController::currentRoomArray() const
{
    QList<KivoDevicePtr> rooms;
    for (const Row &row : m_rows)
        rooms << row.room;
    return rooms;
}

int GroupAddRoomViewController::numberOfRows(ui::TableView *, int)
{
    return int(m_rows.size());
}

ui::TableViewCell *GroupAddRoomViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    const QString identifier = QStringLiteral("GroupAddRoomCell");
    auto *cell = static_cast<GroupAddRoomCell *>(table->dequeueReusableCell(identifier));
    if (!cell)
        cell = new GroupAddRoomCell(identifier);
    if (indexPath.row >= 0 && indexPath.row < m_rows.size()) {
        const Row &row = m_rows.at(indexPath.row);
        cell->show(*row.room, row.assigned, row.selected);
    }
    return cell;
}

int GroupAddRoomViewController::heightForRow(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

void GroupAddRoomViewController::didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_rows.size())
        return;
    Row &row = m_rows[indexPath.row];
    if (row.assigned)
        return;
    // The flag in m_rows is what submit reads; the cell is redrawn only if the table has one for
    // this row.
    row.selected = !row.selected;
    if (auto *cell = static_cast<GroupAddRoomCell *>(table->cellForRow(indexPath)))
        cell->show(*row.room, row.assigned, row.selected);
}

void GroupAddRoomViewController::submit()
{
    // In roomList order, as the rooms stand there now.
    QSet<const KivoDevice *> ticked;
    for (const Row &row : std::as_const(m_rows))
        if (row.selected)
            ticked.insert(row.room.get());
    QList<KivoDevicePtr> selectedRoomArray;
    // A room that left roomList while the chooser was showing drops out here, even if its row was
    // ticked.
    for (const KivoDevicePtr &room : std::as_const(SharedState::shared().roomList))
        if (ticked.contains(room.get()))
            selectedRoomArray << room;
    // With nothing ticked an empty list is posted, which empties the editor's member list. The
    // variant has to hold exactly this list type, because the editor reads it back as the same
    // type.
    NotificationCenter::defaultCenter().post(Notification::kAddNewGroup,
                                             {{Notification::kRoom, QVariant::fromValue(selectedRoomArray)}});
    backToPreviousView();
}

void GroupAddRoomViewController::backToPreviousView()
{
    if (ui::NavigationController *navigation = navigationController())
        navigation->pop(true);
}
