/*
 * Lets the user pick target rooms from collapsible group sections and hands the choice back for
 * one operation row. viewDidLoad matches the rooms chosen before against SharedState's roomList,
 * builds the sections and sizes two flag lists to them; it relies on the setters having run first.
 * Taps on rows and on choose-all buttons edit one set of record pointers, m_chosen, which the
 * ticks are drawn from. done() turns that set back into shared pointers by walking roomList, posts
 * them through PickerAnswers and pops the screen.
 */
#include "scenes/ControlObjectView.h"

#include "model/ParameterTable.h"
#include "model/SharedState.h"
#include "platform/Alerts.h"
#include "scenes/PickerAnswers.h"
#include "shell/CustomTabBar.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/ScreenBackground.h"
#include "ui/Widgets.h"

#include <QLabel>
#include <QSet>

namespace {

// A room of a section: its name and, while it is chosen, the tick.
class RoomCell : public ui::TableViewCell
{
public:
    // The tick is created after the name label, so it is stacked above it; the label later grows
    // to cover the whole cell.
    RoomCell() : ui::TableViewCell(QStringLiteral("RoomCell"))
    {
        setBackgroundImage(QStringLiteral("scene_home_cell_normal"), QStringLiteral("scene_home_cell_selected"));
        name = ui::Widgets::label(this, QStringLiteral("roomName"), {}, ui::Appearance::systemFont(14, true),
                                  ui::Appearance::kBlack, Qt::AlignCenter);
        tick = new ui::ImageView(QStringLiteral("scene_cell_tick"), this);
        tick->setObjectName(QStringLiteral("tick"));
        tick->setGeometry(250, 15, 25, 20);
    }
    void resizeEvent(QResizeEvent *) override { name->setGeometry(rect()); }
    // A cell without a room shows no tick. The test compares record addresses, not names or MACs,
    // so two records of one unit count as different rooms here.
    void showTick(const QSet<const KivoDevice *> &chosen) { tick->setVisible(room && chosen.contains(room.get())); }

    KivoDevicePtr room;
    QLabel *name = nullptr;
    ui::ImageView *tick = nullptr;
};

// A room is ungrouped only if slots 1 to 5 are all 0; a single non-zero slot is enough to keep it
// out of the last section.
bool inNoGroup(const KivoDevice &room)
{
    for (int slot = 1; slot <= 5; ++slot)
        if (room.groupSlot(slot) != 0)
            return false;
    return true;
}

} // namespace

ControlObjectView::ControlObjectView(QObject *parent) : ui::ViewController(parent)
{
    setTitle(QStringLiteral("选择控制对象"));
}

void ControlObjectView::viewDidLoad()
{
    ui::BarButton::setBackAndDone(navigationItem(), this, [this] { back(); }, [this] { done(); });
    QWidget *root = view();
    ui::ScreenBackground::getBackgroundImg(root);
    const int top = int(ui::Metrics::contentTopInset());
    m_homeTable = new ui::TableView(root);
    m_homeTable->setObjectName(QStringLiteral("home_table"));
    m_homeTable->setGeometry(0, top, ui::Metrics::width(), ui::Metrics::height() - 65);
    // m_roomArr is still empty here, so the data source reports zero sections until the lists
    // below are filled and reloadData runs.
    m_homeTable->setDataSource(this);

    SharedState &state = SharedState::shared();
    // By address (roomList may hold newer records of the same units); a room
    // without one (the demo's) only as the record itself.
    QSet<QString> chosenBefore;
    QSet<const KivoDevice *> chosenRecords;
    for (const KivoDevicePtr &room : std::as_const(m_selectRoomArr)) {
        if (!room)
            continue;
        chosenRecords.insert(room.get());
        if (!room->MAC.isEmpty())
            chosenBefore.insert(room->MAC.toUpper());
    }
    m_chosen.clear();
    // Only records of the current roomList enter m_chosen, since done() looks for nothing else. A
    // room chosen before whose record and MAC are both gone from roomList drops out. The MAC
    // comparison ignores case because both sides are upper-cased.
    for (const KivoDevicePtr &room : std::as_const(state.roomList))
        if (chosenRecords.contains(room.get()) || (!room->MAC.isEmpty() && chosenBefore.contains(room->MAC.toUpper())))
            m_chosen.insert(room.get());
    auto ungrouped = std::make_shared<KivoGroup>();
    ungrouped->name = QStringLiteral("未分组的房间");
    for (const KivoDevicePtr &room : std::as_const(state.roomList))
        if (inNoGroup(*room))
            ungrouped->deviceArray.append(room);
    m_roomArr = state.groupList;
    // The section methods dereference their group without a check, so null groups must go. This
    // changes only the picker's own list, not the shared groupList.
    m_roomArr.removeAll(nullptr);
    m_roomArr.append(ungrouped);
    // Both flag lists need one entry per section, so they are sized after the ungrouped section is
    // appended. Sections start collapsed and with choose-all unmarked, even if their rooms were
    // chosen before.
    m_flagArr = QList<bool>(m_roomArr.size(), false);
    m_groupArr = QList<bool>(m_roomArr.size(), false);
    m_homeTable->reloadData();
}

void ControlObjectView::viewWillAppear(bool)
{
    CustomTabBar::hideTabBarFor(this);
}

int ControlObjectView::numberOfRows(ui::TableView *, int section)
{
    // value() gives false for a section out of range, so at() is reached only with a valid index.
    // A collapsed section reports 0 rows, which is how its rooms are hidden.
    return m_flagArr.value(section) ? int(m_roomArr.at(section)->deviceArray.size()) : 0;
}

QWidget *ControlObjectView::viewForHeader(ui::TableView *, int section)
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("sectionHeader%1").arg(section));
    // The section number is captured by value. That holds as long as the order of m_roomArr stays
    // fixed, and nothing changes it after viewDidLoad.
    ui::ImageButton *expand = ui::Widgets::button(header, QStringLiteral("sectionButton"),
                                                  {0, 0, ui::Metrics::width(), kHeaderHeight},
                                                  [this, section] { btnClick(section); },
                                                  {.background = QStringLiteral("scene_head_normal")});
    expand->setAdjustsImageWhenHighlighted(false);
    expand->setTag(section);
    ui::Widgets::label(expand, QStringLiteral("sectionTitle"), m_roomArr.at(section)->name, {20, 15, 100, 20},
                       ui::Appearance::systemFont(14, true));
    ui::ImageButton *choose = ui::Widgets::button(header, QStringLiteral("chooseAll"), {270, 10, 30, 30},
                                                  [this, section] { clickChoose(section); },
                                                  {.image = QStringLiteral("scene_round_normal")});
    choose->setImage(QStringLiteral("scene_round_selected"), ui::ImageButton::Selected);
    choose->setSelected(m_groupArr.value(section));
    choose->setTag(section);
    return header;
}

ui::TableViewCell *ControlObjectView::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<RoomCell *>(table->dequeueReusableCell(QStringLiteral("RoomCell")));
    if (!cell)
        cell = new RoomCell;
    // A reused cell still holds its former room, so the room must be replaced before showTick
    // reads it.
    cell->room = m_roomArr.at(indexPath.section)->deviceArray.at(indexPath.row);
    cell->name->setText(cell->room->name);
    cell->showTick(m_chosen);
    return cell;
}

void ControlObjectView::showTicks()
{
    // The rows shown change in place; the list keeps its layout.
    for (QObject *child : m_homeTable->contentView()->children())
        if (auto *cell = dynamic_cast<RoomCell *>(child))
            cell->showTick(m_chosen);
}

// The limit depends on the number at the start of the mode text: "1" leaves the choice unlimited,
// "2" or "3" caps it at kRoomLimit.
bool ControlObjectView::limitApplies() const
{
    return leadingInteger(m_sectionIndex) >= 2;
}

void ControlObjectView::btnClick(int section)
{
    if (section < 0 || section >= m_flagArr.size())
        return;
    m_flagArr[section] = !m_flagArr[section];
    // Reloading the section asks numberOfRows again, which now sees the flipped flag. The choice
    // itself is untouched, so rooms in a collapsed section stay chosen.
    m_homeTable->reloadSection(section);
}

void ControlObjectView::chooseRoom(int section, int row)
{
    if (section < 0 || section >= m_roomArr.size() || row < 0 || row >= m_roomArr.at(section)->deviceArray.size())
        return;
    const KivoDevice *room = m_roomArr.at(section)->deviceArray.at(row).get();
    if (m_chosen.contains(room)) {
        m_chosen.remove(room);
    } else {
        // The limit is tested only when adding, so a room can be taken out even at the limit. With
        // 15 chosen a 16th is accepted; with 16 chosen the next one is refused and nothing
        // changes.
        if (limitApplies() && m_chosen.size() >= kRoomLimit) {
            Alerts::showNotice(QStringLiteral("最多选择%1个房间").arg(kRoomLimit));
            return;
        }
        m_chosen.insert(room);
    }
    // The ticks are renewed in all the cells present, not just the tapped one, because the same
    // room may be on show in another group's section.
    showTicks();
}

void ControlObjectView::clickChoose(int section)
{
    if (section < 0 || section >= m_roomArr.size())
        return;
    const QList<KivoDevicePtr> &members = m_roomArr.at(section)->deviceArray;
    bool chosen = false;
    // The button's mark decides the direction, not the state of the rooms. Unmarking removes the
    // members from the common set, so they also lose their ticks in other groups. When marking
    // under the limit, 12 chosen plus a section of 5 makes 17 and is refused before any room is
    // added or the mark is set.
    if (m_groupArr.at(section)) {
        for (const KivoDevicePtr &room : members)
            m_chosen.remove(room.get());
    } else {
        // Members chosen already count again: the limit is checked on the whole section.
        if (limitApplies() && m_chosen.size() + members.size() > kRoomLimit) {
            Alerts::showNotice(QStringLiteral("最多选择%1个房间").arg(kRoomLimit));
            return;
        }
        for (const KivoDevicePtr &room : members)
            m_chosen.insert(room.get());
        chosen = true;
    }
    m_groupArr[section] = chosen;
    // A full reload is needed: the header is rebuilt with its new mark, and members may have rows
    // in other sections too.
    m_homeTable->reloadData();
}

void ControlObjectView::done()
{
    // Walking roomList rather than the set gives a stable order, since QSet has none, and recovers
    // the shared pointers that the answer needs. A chosen record that is not itself in roomList
    // would be left out, so groups must hold the same records as roomList.
    QList<KivoDevicePtr> chosen;
    for (const KivoDevicePtr &room : std::as_const(SharedState::shared().roomList))
        if (m_chosen.contains(room.get()))
            chosen.append(room);
    // With nothing chosen the picker stays open and no answer is posted, so the editor keeps the
    // rooms it had.
    if (chosen.isEmpty()) {
        Alerts::showNotice(QStringLiteral("至少选择一个房间"));
        return;
    }
    PickerAnswers::postRooms(m_rowIndex, chosen);
    back();
}

void ControlObjectView::back()
{
    if (ui::NavigationController *stack = navigationController())
        stack->pop(true);
}
