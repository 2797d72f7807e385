#include "schedules/ScheduleViewController.h"

#include "link/LinkEngine.h"
#include "model/SharedState.h"
#include "platform/LogCategories.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "schedules/ScheDetailViewController.h"
#include "schedules/ScheduleRows.h"
#include "shell/CustomTabBar.h"
#include "ui/Animations.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/ListScreen.h"
#include "ui/Metrics.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"
#include "ui/SwipeToReveal.h"
#include "ui/Tags.h"
#include "ui/Widgets.h"

#include <QLabel>
#include <QPointer>

namespace {

// Record numbers are one byte, on at most 64 controllers: more records than
// this come from no installation.
constexpr qsizetype kMaxRecords = 64 * 256;

// One schedule: the name and the switch on a background that a left swipe
// moves aside to show the delete button behind it.
class ScheduleRow : public ui::TableViewCell
{
public:
    explicit ScheduleRow(ScheduleViewController *tab) : ui::TableViewCell(QStringLiteral("ScheduleRow"))
    {
        resize(ui::Metrics::width(), ScheduleViewController::kRowHeight);
        setSelectionStyleNone(true);
        QPointer<ScheduleViewController> owner(tab);
        deleteButton = ui::Widgets::button(this, QStringLiteral("deleteButton"), {250, 10, 70, 50}, [this, owner] {
            if (owner)
                owner->deleteSchedule(row);
        }, {.image = QStringLiteral("cell_delete_btn")});
        ui::setTag(deleteButton, 1001);
        deleteButton->hide();
        ui::Animations::setOpacity(deleteButton, 0.0);

        container = new QWidget(this);
        container->setObjectName(QStringLiteral("container"));
        container->setGeometry(20, 10, 280, 50);
        ui::setTag(container, 1000);
        auto *background = new ui::ImageView(QStringLiteral("scene_cell_bg"), container);
        background->setGeometry(container->rect());
        name = ui::Widgets::label(container, QStringLiteral("name"), {20, 10, 200, 30},
                                  ui::Appearance::systemFont(15, true));
        onOff = ui::Widgets::button(container, QStringLiteral("switchButton"), {215, 13, 55, 25}, [this, owner] {
            if (owner)
                owner->clickBtn(row);
        }, {.image = QStringLiteral("schedule_btn_off")});
        onOff->setImage(QStringLiteral("schedule_btn_no"), ui::ImageButton::Selected);
        onOff->setAdjustsImageWhenHighlighted(false);
    }

    void showSchedule(const ScheduleMoldPtr &schedule)
    {
        row = schedule;
        name->setText(schedule->name);
        onOff->setSelected(schedule->on_off == 0);
        ui::SwipeToReveal::endGestureRecognizer(this);
        ui::SwipeToReveal::addGestureRecognizer(this);
    }

    ScheduleMoldPtr row;
    QWidget *container;
    QLabel *name;
    ui::ImageButton *onOff;
    ui::ImageButton *deleteButton;
};

} // namespace

ScheduleViewController::ScheduleViewController(LinkEngine &engine, QObject *parent)
    : ui::ViewController(parent), m_engine(engine), m_wait(this), m_redraw([this] {
          // The table exists only from loadView on, while a redraw may be asked for by any record
          // that arrives.
          if (m_table)
              m_table->reloadData();
      })
{
    setTitle(QStringLiteral("日程"));
}

void ScheduleViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    // The factory keeps a reference to the engine, so the engine must live as long as the board
    // can create screens.
    board.registerScreen(QStringLiteral("ScheduleViewController"),
                         [&engine] { return new ScheduleViewController(engine); });
    // Both segues lead to the same editor. The identifier is what prepareForSegue uses to tell an
    // edit from an add.
    board.registerSegue(QStringLiteral("ScheModalSegue"), QStringLiteral("ScheDetailViewController"),
                        ui::Storyboard::ModalInNavigation);
    board.registerSegue(QStringLiteral("SchePushSegue"), QStringLiteral("ScheDetailViewController"),
                        ui::Storyboard::Push);
    ScheDetailViewController::registerScreens(board, engine);
}

// ---- Lifecycle --------------------------------------------------------------------------------

void ScheduleViewController::loadView()
{
    QWidget *root = ui::ListScreen::getListScreen(m_table, QStringLiteral("table"),
                                                  ui::Metrics::height() - 65 - ui::Metrics::tabBarHeight);
    m_table->setDataSource(this);
    // Above the list's top, moving with its content.
    m_refreshHeader = new ui::PullToRefreshHeader(m_table);
    m_refreshHeader->setDelegate(this);
    m_refreshHeader->resize(m_table->width(), m_table->height());
    m_refreshHeader->refreshLastUpdatedDate();
    placeRefreshHeader();
    connect(m_table, &ui::ScrollView::scrolled, this, [this] {
        placeRefreshHeader();
        m_refreshHeader->scrollViewDidScroll(m_table);
    });
    connect(m_table, &ui::ScrollView::endedDragging, this,
            [this] { m_refreshHeader->scrollViewDidEndDragging(m_table); });
    setView(root);
}

void ScheduleViewController::placeRefreshHeader()
{
    // Keeps the header's bottom edge on the top of the content. With a height of 400 and an offset
    // of 0 it sits at -400, out of sight; pulled down to an offset of -60 it sits at -340 and its
    // lowest 60 show.
    m_refreshHeader->move(0, -m_refreshHeader->height() - m_table->contentOffset().y());
}

void ScheduleViewController::viewDidLoad()
{
    auto *add = ui::BarButton::barItemWithTitle(QStringLiteral("添加日程"), QStringLiteral("nav_longBtn"),
                                                {0, 0, 70, 40}, this, [this] { addNewSchedule(); });
    add->setObjectName(QStringLiteral("addButton"));
    navigationItem().setRightView(add);
    navigationItem().setHidesBackButton(true);
    m_engine.connectHosts(kConnectTimeoutMs);
    auto &center = NotificationCenter::defaultCenter();
    center.observe(this, Notification::k79Command, [this](const QVariantMap &info) { getAllSchedule(info); });
    getAllScheduleSend79Command();
}

void ScheduleViewController::viewWillAppear(bool)
{
    CustomTabBar::showTabBarFor(this);
    if (m_changeType)
        getAllScheduleSend79Command();
    m_changeType = false;
}

void ScheduleViewController::viewWillDisappear(bool)
{
    // A switch's busy overlay would stay over the next screen; a text still
    // fading is not the tab's to end. The write goes on, and its end is read.
    if (m_wait.isWaiting())
        m_wait.end();
}

// ---- Reading ----------------------------------------------------------------------------------

void ScheduleViewController::getAllScheduleSend79Command()
{
    // This reading takes the place of the one that was planned. Everything kept from the previous
    // reading goes before the request is sent, including the shared records and the blocked rows,
    // so that old and new records do not mix. The row objects are replaced as well: a pointer kept
    // from before no longer passes mayWrite.
    m_reread.stop();
    m_listArr.clear();
    m_awaitingReread.clear();
    m_toldRecordLimit = false;
    SharedState::shared().scheduleRecordList.clear();
    if (m_table)
        m_table->reloadData();
    m_engine.send79CommandFrame();
}

void ScheduleViewController::getAllSchedule(const QVariantMap &userInfo)
{
    // The tab's own wait (a switch) is no answer to wait for.
    if (isShown() && !m_wait.isWaiting())
        ui::StatusOverlay::shared().dismiss();
    // Gives null when the entry is missing or holds another type; such a notification adds
    // nothing.
    const ScheduleMoldPtr record = userInfo.value(Notification::kSchedule).value<ScheduleMoldPtr>();
    if (!record)
        return;
    QList<ScheduleMoldPtr> &records = SharedState::shared().scheduleRecordList;
    if (records.size() >= kMaxRecords) {
        // The exchange returns the old flag, so the warning is logged once per reading, however
        // many records follow the 16384th.
        if (!std::exchange(m_toldRecordLimit, true))
            qCWarning(lcUi) << "schedule records beyond" << kMaxRecords << "ignored until the list is read again";
        return;
    }
    // The shared list takes the record as read, even when the merge finds nothing new in it. The
    // merge copies it for a new row, and only a changed row asks for a redraw.
    records.append(record);
    if (ScheduleRows::merge(m_listArr, *record))
        m_redraw.request();
}

void ScheduleViewController::followWrite(const std::shared_ptr<ScheduleWrite> &write)
{
    const int operations = int(std::max<qsizetype>(write->schedule().control_arr.size(), 1));
    write->onFinished(this, [this, operations](const Reply &ended) {
        if (ended.isAnswered())
            rereadAfter((operations - 1) * LinkEngine::kScheduleOperationIntervalMs + kRereadMarginMs);
        else
            getAllScheduleSend79Command(); // whatever it changed, also under an editor that tries again
    });
}

void ScheduleViewController::rereadAfter(int ms)
{
    // The latest due time of all the writes under way counts.
    const qint64 due = TimerService::instance().now() + ms;
    // With a reading due at 9000 and the clock at 6000, a request for 2000 ms (8000) leaves the
    // timer alone, while one for 4000 ms (10000) moves it. m_rereadDue counts only while the timer
    // is active.
    if (m_reread.isActive() && due <= m_rereadDue)
        return;
    m_rereadDue = due;
    m_reread.singleShot(this, ms, [this] { rereadNow(); });
}

void ScheduleViewController::rereadNow()
{
    if (isShown())
        getAllScheduleSend79Command();
    else
        m_changeType = true; // read when the tab shows again
}

// ---- Writes -----------------------------------------------------------------------------------

bool ScheduleViewController::mayWrite(const ScheduleMoldPtr &row) const
{
    // A row of an earlier reading stands for records that may be gone.
    if (!row || !m_listArr.contains(row))
        return false;
    if (m_awaitingReread.contains(row)) {
        ui::Widgets::showError(ScheduleWrite::kUnderWayText);
        return false;
    }
    return true;
}

void ScheduleViewController::clickBtn(ScheduleMoldPtr row)
{
    if (!mayWrite(row))
        return;
    // A record for no room at all could be deleted but not written again.
    const bool hasTargets = std::all_of(row->control_arr.cbegin(), row->control_arr.cend(), [](const Operation &op) {
        return op.schedule_macAdrs && !op.schedule_macAdrs->isEmpty();
    });
    if (!hasTargets) {
        ui::Widgets::showError(kNoTargetsText);
        return;
    }
    m_changeType = false;
    row->on_off = row->on_off == 0 ? 1 : 0;
    m_awaitingReread << row;
    m_table->reloadData();
    const std::shared_ptr<ScheduleWrite> write = ScheduleWrite::start(m_engine, {*row}, *row);
    followWrite(write);
    // A refusal is left to the guard: the controllers say nothing more.
    m_wait.begin(write, {.guardMs = write->guardMs(),
                         .onReply = [this](const Reply &reply) {
                             if (reply.isAnswered())
                                 m_wait.succeed();
                         }});
}

void ScheduleViewController::deleteSchedule(ScheduleMoldPtr row)
{
    if (!mayWrite(row))
        return;
    // Read again once the controllers have answered, or could not.
    const LinkReplyPtr deletion = m_engine.send78CommandFrame(ScheduleManage::Delete, *row);
    deletion->onFinished(this, [this](const LinkReply &) { rereadNow(); });
    m_listArr.removeOne(row);
    m_table->reloadData();
}

// ---- Opening the editor -----------------------------------------------------------------------

void ScheduleViewController::addNewSchedule()
{
    m_scheduleDic = nullptr;
    performSegue(QStringLiteral("ScheModalSegue"));
}

void ScheduleViewController::openSchedule(const ScheduleMoldPtr &row)
{
    // An edit deletes the records by the numbers read: they must be read first.
    if (!mayWrite(row))
        return;
    // Set before the segue is performed, because prepareForSegue takes the schedule from here.
    m_scheduleDic = row;
    performSegue(QStringLiteral("SchePushSegue"));
}

void ScheduleViewController::prepareForSegue(ui::Segue &segue)
{
    auto *editor = qobject_cast<ScheDetailViewController *>(segue.destination);
    if (!editor)
        return;
    const ScheduleMoldPtr row = segue.identifier == QLatin1String("SchePushSegue") ? m_scheduleDic : nullptr;
    // The editor works on a copy: nothing it does reaches the row, whose
    // records its writes replace.
    if (row)
        editor->setSchedule(*row);
    connect(editor, &ScheDetailViewController::writing, this,
            [this, row](const std::shared_ptr<ScheduleWrite> &write) {
                if (row && m_listArr.contains(row) && !m_awaitingReread.contains(row))
                    m_awaitingReread << row;
                followWrite(write);
            });
}

// ---- The list ---------------------------------------------------------------------------------

int ScheduleViewController::numberOfRows(ui::TableView *, int)
{
    return int(m_listArr.size());
}

int ScheduleViewController::heightForRow(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

ui::TableViewCell *ScheduleViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // The cast relies on the reuse identifier: it must be the one the ScheduleRow constructor
    // passes on, and no other cell type may use it in this table.
    auto *cell = static_cast<ScheduleRow *>(table->dequeueReusableCell(QStringLiteral("ScheduleRow")));
    if (!cell)
        cell = new ScheduleRow(this);
    // The index must lie within m_listArr, so code that shortens the list has to reload the table
    // right away, as the reading and the delete do.
    cell->showSchedule(m_listArr.at(indexPath.row));
    return cell;
}

void ScheduleViewController::didSelectRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row >= 0 && indexPath.row < m_listArr.size())
        openSchedule(m_listArr.at(indexPath.row));
}

// ---- Pull to refresh --------------------------------------------------------------------------

void ScheduleViewController::refreshHeaderDidTriggerRefresh(ui::PullToRefreshHeader *)
{
    getAllScheduleSend79Command();
    m_reloading = true;
    // The header closes after a fixed time, whether or not records have come; those that come
    // later are still added to the list.
    m_refreshEnd.singleShot(this, kRefreshMs, [this] { doneLoadingTableViewData(); });
}

void ScheduleViewController::doneLoadingTableViewData()
{
    // Lowered first, so that a header asking for the loading state while it closes is told that
    // loading is over.
    m_reloading = false;
    m_refreshHeader->scrollViewDataSourceDidFinishedLoading(m_table);
}

bool ScheduleViewController::refreshHeaderDataSourceIsLoading(ui::PullToRefreshHeader *)
{
    return m_reloading;
}

QDateTime ScheduleViewController::refreshHeaderDataSourceLastUpdated(ui::PullToRefreshHeader *)
{
    return QDateTime::currentDateTime();
}
