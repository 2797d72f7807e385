#pragma once

#include "model/KivoDevice.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QList>

namespace ui {
class Storyboard;
} // namespace ui

// The member chooser of the group editor: a check list of every room of
// roomList, the ones that can join first, then, greyed, those that cannot:
// rooms whose five group slots are taken, and rooms whose slots are unknown
// because they have not reported their status (writing a slot of such a room
// could overwrite a group it holds). The current members are ticked and can
// always be chosen. "提交" hands the ticked rooms back in roomList order
// ("AddNewGroup" {"ROOM"}); back hands nothing back.
class GroupAddRoomViewController : public ui::ViewController, private ui::TableViewDataSource
{
    Q_OBJECT
public:
    explicit GroupAddRoomViewController(QObject *parent = nullptr);

    // The screen "GroupAddRoomViewController".
    static void registerScreens(ui::Storyboard &board);

    // The members as the editor holds them, handed over before the chooser is pushed.
    void setContainedRoomArray(const QList<KivoDevicePtr> &rooms) { m_containedRoomArray = rooms; }

    void submit();
    void backToPreviousView();

    // The rooms of the rows as shown, and whether the room of a row is
    // ticked (tests and tools).
    QList<KivoDevicePtr> currentRoomArray() const;
    bool isSelected(int row) const { return row >= 0 && row < m_rows.size() && m_rows.at(row).selected; }
    ui::TableView *table() const { return m_tvRooms; }

    static constexpr int kRowHeight = 44;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void initWithCustomArray();
    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    int heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    // One row of the check list: a room that cannot join (assigned) is greyed.
    struct Row
    {
        KivoDevicePtr room;
        bool assigned = false;
        bool selected = false;
    };

    QList<KivoDevicePtr> m_containedRoomArray;
    QList<Row> m_rows;
    ui::TableView *m_tvRooms = nullptr;
};
