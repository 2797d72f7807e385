#pragma once

#include "model/ScheduleMold.h"
#include "platform/OncePerTurn.h"
#include "platform/TimerService.h"
#include "schedules/ScheduleWrite.h"
#include "ui/AnswerWait.h"
#include "ui/PullToRefreshHeader.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QDateTime>
#include <QList>
#include <QVariantMap>

#include <memory>

class LinkEngine;

namespace ui {
class Storyboard;
}

// The root of the schedules tab. Schedules live in the controllers, one
// record per operation and controller; the tab reads every controller's
// records (0x79, one "79Command" each) into scheduleRecordList and shows one
// row per name (ScheduleRows), each with an on/off switch and a delete button
// revealed by a left swipe. A pull on the list reads everything again.
//
// Switching a row writes it again with the new on/off state (ScheduleWrite:
// its records deleted, the schedule added 3.0 s later), behind the busy
// overlay until the add is answered ("OK") or the guard of 3 s per write step
// runs out; deleting only deletes. The record numbers are only known once the
// list has been read again: the tab reads it again when a write ends (its
// own, and the editor's, handed over as they start), and until then a row
// that was written takes no further write and does not open in the editor.
// After an accepted write the list is read once the paced records are in,
// or when the tab next shows; after one that was not, at once, so that an
// editor trying again knows what the controllers hold.
class ScheduleViewController : public ui::ViewController,
                               private ui::TableViewDataSource,
                               private ui::PullToRefreshDelegate
{
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kRefreshMs = 3000;
    // After the last record of an accepted add is out, the controllers'
    // answers are given this long before the list is read again.
    static constexpr int kRereadMarginMs = 3000;
    static constexpr int kRowHeight = 70;
    inline static const QString kNoTargetsText = QStringLiteral("未找到日程的控制对象");

    explicit ScheduleViewController(LinkEngine &engine, QObject *parent = nullptr);

    // "ScheduleViewController", its segues and the editor.
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    void getAllScheduleSend79Command();
    void getAllSchedule(const QVariantMap &userInfo);
    // The row by value: redrawing the list hands its cells to other rows.
    void clickBtn(ScheduleMoldPtr row);
    void deleteSchedule(ScheduleMoldPtr row);
    void addNewSchedule();
    void openSchedule(const ScheduleMoldPtr &row);

    const QList<ScheduleMoldPtr> &listArr() const { return m_listArr; }
    bool changeType() const { return m_changeType; }
    bool reloading() const { return m_reloading; }
    ui::TableView *table() const { return m_table; }
    ui::PullToRefreshHeader *refreshHeader() const { return m_refreshHeader; }
    // Whether the row waits for the list to be read again before it takes a write.
    bool isAwaitingReread(const ScheduleMoldPtr &row) const { return m_awaitingReread.contains(row); }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::Segue &segue) override;

private:
    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    int heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    void refreshHeaderDidTriggerRefresh(ui::PullToRefreshHeader *header) override;
    bool refreshHeaderDataSourceIsLoading(ui::PullToRefreshHeader *header) override;
    QDateTime refreshHeaderDataSourceLastUpdated(ui::PullToRefreshHeader *header) override;
    void doneLoadingTableViewData();
    void placeRefreshHeader();

    // Whether a write on the row may go out now; says why not when it may not.
    bool mayWrite(const ScheduleMoldPtr &row) const;
    // The list is read again when the write ends.
    void followWrite(const std::shared_ptr<ScheduleWrite> &write);
    void rereadAfter(int ms);
    void rereadNow();

    LinkEngine &m_engine;
    QList<ScheduleMoldPtr> m_listArr;
    QList<ScheduleMoldPtr> m_awaitingReread;
    ScheduleMoldPtr m_scheduleDic; // the row handed to the editor
    bool m_changeType = false;
    bool m_reloading = false;
    bool m_toldRecordLimit = false;
    ui::TableView *m_table = nullptr;
    ui::PullToRefreshHeader *m_refreshHeader = nullptr;
    ui::AnswerWait m_wait;
    OncePerTurn m_redraw;
    Timer m_refreshEnd;
    Timer m_reread;
    qint64 m_rereadDue = 0;
};
