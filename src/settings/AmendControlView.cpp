/*
 * Lists the known controllers in two table sections, bound and unbound, and lets the user move one
 * between them with its row button. Loading merges the controllers from SharedState into one list,
 * splits it by binding state and fills the table from the two parts. A press goes through
 * btnTouchUpInside() to AccountChanges, and an answer splits the same list again and reloads the
 * table. The wait object decides which message the user sees meanwhile.
 */
#include "settings/AmendControlView.h"

#include "link/LinkEngine.h"
#include "model/SharedState.h"
#include "services/AccountChanges.h"
#include "services/ControllerList.h"
#include "shell/CustomTabBar.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/ScreenBackground.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"
#include "ui/Widgets.h"

#include <QLabel>

namespace {

// One controller, with the button that binds or unbinds it; the button
// carries its section and row.
class HostCell : public ui::TableViewCell
{
public:
    // The identifier must match the one cellForRow() asks for, or no cell would ever be reused.
    HostCell() : ui::TableViewCell(QStringLiteral("cell"))
    {
        setSelectionStyleNone(true);
        setBackgroundImage(QStringLiteral("set_table_row"));
        title = ui::Widgets::label(this, {}, {}, ui::Appearance::systemFont(15, true), ui::Appearance::kInputText);
        button = ui::Widgets::button(this, QStringLiteral("bindButton"), {}, {},
                                     {.background = QStringLiteral("round_white_normal")});
        button->setTag(AmendControlView::kRowButtonTag);
        button->setTitleColor(ui::Appearance::kOrange);
        button->setTitleFont(ui::Appearance::systemFont(14, true));
    }

    void resizeEvent(QResizeEvent *) override
    {
        // In a row 320 wide and 50 high the title spans 15 to 245 and the button 250 to 305, 8
        // from the top, which leaves a margin of 15 on both sides.
        title->setGeometry(15, 0, width() - 90, height());
        button->setGeometry(width() - 70, (height() - 34) / 2, 55, 34);
    }

    QLabel *title = nullptr;
    ui::ImageButton *button = nullptr;
};

} // namespace

AmendControlView::AmendControlView(LinkEngine &engine, QObject *parent)
    : ui::ViewController(parent), m_engine(engine), m_wait(this)
{
    setTitle(QStringLiteral("添加中央控制器"));
}

AmendControlView::~AmendControlView() = default;

void AmendControlView::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    // The engine is captured by reference, so it must outlive the storyboard's use of this entry.
    board.registerScreen(QStringLiteral("AmendControlView"), [&engine] { return new AmendControlView(engine); });
}

void AmendControlView::loadView()
{
    auto *root = new QWidget;
    root->resize(ui::Metrics::screenSize());
    ui::ScreenBackground::getBackgroundImg(root);
    // The table starts below the navigation bar and is shorter by the same amount, so its last
    // rows stay on the screen.
    const int top = ui::Metrics::navigationBarHeight;
    m_myTable = new ui::TableView(root);
    m_myTable->setObjectName(QStringLiteral("myTable"));
    m_myTable->setGeometry(0, top, ui::Metrics::width(), ui::Metrics::height() - top);
    m_myTable->setDataSource(this);
    setView(root);
}

void AmendControlView::viewDidLoad()
{
    navigationItem().setLeftView(ui::BarButton::back(this, [this] { back(); }));
    // The order matters: the first call fills the list that the second one splits, and the table
    // reads its rows from the two parts.
    getAllWifiHost();
    getWifiGroup();
    m_myTable->reloadData();
    // A relay connection that is open stays: replacing it would drop the
    // session's connection for one that has not logged in.
    if (!m_engine.isServerConnected())
        m_engine.connectToKivoServer();
}

void AmendControlView::viewWillAppear(bool)
{
    CustomTabBar::hideTabBarFor(this);
}

void AmendControlView::back()
{
    // The wait is ended first, so that it does not go on for a screen that is being left.
    m_wait.cancel();
    if (navigationController())
        navigationController()->pop();
}

// ---- Lists ------------------------------------------------------------------------------------

void AmendControlView::getAllWifiHost()
{
    const SharedState &state = SharedState::shared();
    // A controller can be known both from the account and from the local network; merging by MAC
    // gives it one row. The merged list is a snapshot: regrouping after an answer reads it again
    // without consulting SharedState.
    m_allWifiHost = ControllerList::uniqueByMac(state.userHostList + state.lanHostList);
}

void AmendControlView::getWifiGroup()
{
    // This runs again after every answer, so both parts are emptied first; otherwise each
    // controller would be listed once more each time.
    m_bindHostArr.clear();
    m_notBindHostArr.clear();
    for (const KivoWiFiHostPtr &host : std::as_const(m_allWifiHost))
        (host->isBinding ? m_bindHostArr : m_notBindHostArr).append(host);
}

// ---- Requests and answers ---------------------------------------------------------------------

void AmendControlView::btnTouchUpInside(int s, int row)
{
    const QList<KivoWiFiHostPtr> &hosts = section(s);
    // The numbers come from properties of a button, so they are checked against the present lists:
    // with two controllers in a section, rows 0 and 1 pass and row 2 is ignored.
    if ((s != 0 && s != 1) || row < 0 || row >= hosts.size())
        return;
    if (!m_engine.isServerConnected()) {
        ui::Widgets::showError(QStringLiteral("无网络连接，请检查网络."));
        return;
    }
    // The pointer is copied out of the list, so the controller stays available to the request even
    // when the lists are regrouped.
    const KivoWiFiHostPtr controller = hosts.at(row);
    // Section 0 holds the bound controllers, so its buttons unbind and those of section 1 bind.
    const bool unbind = s == 0;
    const LinkReplyPtr reply = unbind ? AccountChanges::unbind(m_engine, controller)
                                      : AccountChanges::bind(m_engine, controller);
    // Called ahead of m_wait.begin() so that its handler is registered first; the two calls must
    // keep this order.
    showWhenAnswered(reply, unbind ? QStringLiteral("解除绑定成功!") : QStringLiteral("绑定成功!"));
    // A refusal leaves the engine's text, a lost answer says "发送超时.".
    m_wait.begin(reply, {.mask = ui::StatusOverlay::Mask::Gradient, .guardMs = kGuardMs,
                         .timeoutText = QStringLiteral("发送超时.")});
}

void AmendControlView::showWhenAnswered(const LinkReplyPtr &reply, const QString &text)
{
    // Before the wait's own handler: the controller has changed section by
    // then. An answer after the guard still shows its text, unless another
    // request is awaited now.
    reply->onFinished(this, [this, text](const LinkReply &r) {
        // Without an answer the binding is not known to have changed: the table stays as it is and
        // the message is left to the wait.
        if (!r.isAnswered())
            return;
        // Regrouping must come before the reload, since the row counts and the cells are read from
        // the two parts.
        getWifiGroup();
        m_myTable->reloadData();
        // If request A outlasts its guard and B is then sent, a late answer to A still moves A's
        // row but shows no text, so it cannot be taken for the result of B.
        if (m_wait.isWaitingFor(r))
            m_wait.succeed(text);
        else if (!m_wait.isWaiting() && isShown())
            ui::StatusOverlay::shared().showSuccess(text, ui::AnswerWait::kTextShownMs);
    });
}

// ---- Table ------------------------------------------------------------------------------------

int AmendControlView::numberOfSections(ui::TableView *) { return 2; }

// cellForRow() indexes the same list without a check of its own, so a change of the lists has to
// be followed by a reload.
int AmendControlView::numberOfRows(ui::TableView *, int s) { return int(section(s).size()); }

int AmendControlView::heightForRow(ui::TableView *, const ui::IndexPath &) { return kRowHeight; }

int AmendControlView::heightForHeader(ui::TableView *, int) { return kHeaderHeight; }

QWidget *AmendControlView::viewForHeader(ui::TableView *, int s)
{
    auto *header = new ui::ImageView(QStringLiteral("set_table_section"));
    header->setObjectName(QStringLiteral("sectionHeader%1").arg(s));
    header->resize(ui::Metrics::width(), kHeaderHeight);
    // The label is inset by 15 on both sides: 290 wide on a screen of 320.
    ui::Widgets::label(header, {}, s == 0 ? QStringLiteral("已绑定的中央控制器") : QStringLiteral("未绑定的中央控制器"),
                       {15, 0, ui::Metrics::width() - 30, kHeaderHeight}, ui::Appearance::systemFont(14, true),
                       ui::Appearance::kWhite);
    return header;
}

ui::TableViewCell *AmendControlView::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // The cast relies on HostCell being the only kind of cell this table creates under the
    // identifier "cell".
    auto *cell = static_cast<HostCell *>(table->dequeueReusableCell(QStringLiteral("cell")));
    if (!cell) {
        cell = new HostCell;
        // Connected only when the cell is created; doing it on each reuse would send several
        // requests for one press. The handler reads section and row at the moment of the click, so
        // it follows the cell to whatever row it shows then.
        connect(cell->button, &QAbstractButton::clicked, this, [this, button = cell->button] {
            btnTouchUpInside(button->property("section").toInt(), button->property("row").toInt());
        });
    }
    const KivoWiFiHostPtr &host = section(indexPath.section).at(indexPath.row);
    // Titles count from 1 within each section, so row 0 of either one is number 1.
    cell->title->setText(ControllerList::rowTitle(indexPath.row + 1, host->MAC));
    cell->button->setTitle(indexPath.section == 0 ? QStringLiteral("解除") : QStringLiteral("绑定"));
    // Written on every use, because a reused cell still carries the position of its former row and
    // would bind or unbind the wrong controller.
    cell->button->setProperty("section", indexPath.section);
    cell->button->setProperty("row", indexPath.row);
    return cell;
}
