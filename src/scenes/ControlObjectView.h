#pragma once

#include "model/KivoDevice.h"
#include "model/KivoGroup.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QList>
#include <QSet>
#include <QString>

// "选择控制对象": the target-room picker, opened for one row of a scene's or
// a schedule's operation list. The opener hands it, before it is pushed, the
// row in decimal (setRowIndex), its mode text (setSectionIndex; from "2" on
// at most 16 rooms can be chosen) and the rooms chosen before
// (setSelectRoomArr). The rooms are listed by group, one collapsible section
// per group of groupList and then "未分组的房间" (the rooms in no group);
// a room is chosen by itself or with its whole section. A room in several
// groups shows its tick in each: the picker keeps the chosen records, not
// the sections' rows. "完成" hands the chosen rooms back, in roomList order,
// with "AddRoomSuccess" {row: rooms}.
class ControlObjectView : public ui::ViewController, private ui::TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kRoomLimit = 16;
    static constexpr int kHeaderHeight = 50;
    static constexpr int kRowHeight = 44;

    explicit ControlObjectView(QObject *parent = nullptr);

    void setRowIndex(const QString &row) { m_rowIndex = row; }
    void setSectionIndex(const QString &mode) { m_sectionIndex = mode; }
    void setSelectRoomArr(const QList<KivoDevicePtr> &rooms) { m_selectRoomArr = rooms; }
    QString rowIndex() const { return m_rowIndex; }
    QString sectionIndex() const { return m_sectionIndex; }
    const QList<KivoDevicePtr> &selectRoomArr() const { return m_selectRoomArr; }

    void btnClick(int section);   // expands or collapses a section
    void clickChoose(int section); // the section's choose-all button
    void chooseRoom(int section, int row);
    void done();
    void back();

    // What the screen holds now (tests and tools).
    const QList<KivoGroupPtr> &sections() const { return m_roomArr; }
    bool isExpanded(int section) const { return m_flagArr.value(section); }
    bool isSectionChosen(int section) const { return m_groupArr.value(section); }
    bool isChosen(const KivoDevicePtr &room) const { return m_chosen.contains(room.get()); }
    ui::TableView *homeTable() const { return m_homeTable; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    int numberOfSections(ui::TableView *) override { return int(m_roomArr.size()); }
    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    int heightForRow(ui::TableView *, const ui::IndexPath &) override { return kRowHeight; }
    QWidget *viewForHeader(ui::TableView *table, int section) override;
    int heightForHeader(ui::TableView *, int) override { return kHeaderHeight; }
    void didSelectRow(ui::TableView *, const ui::IndexPath &indexPath) override
    {
        chooseRoom(indexPath.section, indexPath.row);
    }

    bool limitApplies() const;
    void showTicks();

    QString m_rowIndex;
    QString m_sectionIndex;
    QList<KivoDevicePtr> m_selectRoomArr;
    QList<KivoGroupPtr> m_roomArr; // the groups of groupList, then the ungrouped rooms
    QList<bool> m_flagArr;         // per section: expanded
    QList<bool> m_groupArr;        // per section: its choose-all button is marked
    QSet<const KivoDevice *> m_chosen; // rooms of roomList
    ui::TableView *m_homeTable = nullptr;
};
