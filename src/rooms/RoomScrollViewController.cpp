#include "rooms/RoomScrollViewController.h"

#include "model/SharedState.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SettingsStore.h"
#include "rooms/RoomDetailViewController.h"
#include "services/SettingsKeys.h"
#include "services/Tool.h"
#include "shell/CustomTabBar.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/Storyboard.h"

#include <algorithm>
#include <cmath>

RoomScrollViewController::RoomScrollViewController(LinkEngine &engine, QObject *parent)
    : ui::ViewController(parent)
    , m_engine(engine)
{
}

void RoomScrollViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    board.registerScreen(QStringLiteral("RoomDetailViewController"),
                         [&engine] { return new RoomDetailViewController(engine); });
    board.registerScreen(QStringLiteral("RoomScrollViewController"),
                         [&engine] { return new RoomScrollViewController(engine); });
}

void RoomScrollViewController::setRooms(const QList<KivoDevicePtr> &rooms, const KivoDevicePtr &opened)
{
    m_rooms = rooms;
    m_currentIndex = std::max(0, int(rooms.indexOf(opened)));
    m_hasRooms = true;
}

RoomDetailViewController *RoomScrollViewController::currentRoomDetailVC() const
{
    return m_currentRoomDetailVC;
}

ui::ScrollView *RoomScrollViewController::scrollView() const
{
    return m_mScrollView;
}

void RoomScrollViewController::viewDidLoad()
{
    if (!m_hasRooms) {
        QSettings &settings = SettingsStore::settings();
        const SharedState &state = SharedState::shared();
        if (settings.value(QLatin1String(SettingsKeys::FromGroup)).toBool()) {
            const int group = settings.value(QLatin1String(SettingsKeys::GroupIndex)).toInt();
            if (group >= 0 && group < state.groupList.size() && state.groupList.at(group))
                m_rooms = state.groupList.at(group)->deviceArray;
        } else {
            m_rooms = state.roomList;
        }
        m_currentIndex = settings.value(QLatin1String(SettingsKeys::RoomIndex)).toInt();
        m_hasRooms = true;
    }
    if (m_currentIndex < 0 || m_currentIndex >= m_rooms.size())
        m_currentIndex = 0;

    ui::NavigationItem &item = navigationItem();
    item.setLeftView(ui::BarButton::imagePair(QStringLiteral("nav_back_normal"), QStringLiteral("nav_back_selected"),
                                              {34, 44}, this, [this] { backToPreviousView(); }));
    auto *edit = ui::BarButton::barItemWithTitle(QStringLiteral("编辑"), QStringLiteral("nav_btn"), {0, 0, 50, 44},
                                                 this, [this] { editRoom(); });
    edit->setObjectName(QStringLiteral("btn_edit"));
    edit->setTitleFont(ui::Appearance::systemFont(15));
    item.setRightView(edit);

    QWidget *root = view();
    const int w = ui::Metrics::width();
    const int h = RoomDetailViewController::pageHeight();
    m_mScrollView = new ui::ScrollView(root, Qt::Horizontal);
    m_mScrollView->setObjectName(QStringLiteral("mScrollView"));
    m_mScrollView->setGeometry(0, ui::Metrics::height() - h, w, h);
    m_mScrollView->setPagingEnabled(true);
    m_mScrollView->setContentSize({int(m_rooms.size()) * w, h});
    connect(m_mScrollView, &ui::ScrollView::scrolled, this, [this] { scrollViewDidScroll(); });

    for (int i = 0; i < m_rooms.size(); ++i) {
        auto *page = new RoomDetailViewController(m_engine, this);
        page->setRoom(m_rooms.at(i));
        page->view()->setGeometry(i * w, 0, w, h);
        m_viewControllerArray.append(page);
    }
}

void RoomScrollViewController::viewWillAppear(bool)
{
    CustomTabBar::hideTabBarFor(this);
    m_mScrollView->setContentOffset({m_currentIndex * ui::Metrics::width(), 0});
    setTitle(roomTitle(m_currentIndex));
    creatNewView();

    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.observe(this, Notification::k51Command, [this](const QVariantMap &) { didParsed51Command(); });
    // Status reports keep reaching the shown page while another screen covers the pager.
    center.removeObserver(this, Notification::k70Command);
    center.observe(this, Notification::k70Command, [this](const QVariantMap &info) { didParsed70Command(info); });
}

void RoomScrollViewController::viewWillDisappear(bool)
{
    // Covered or gone: the overlay belongs to the screen that comes over the pager.
    if (m_currentRoomDetailVC)
        m_currentRoomDetailVC->setOnScreen(false);
    NotificationCenter::defaultCenter().removeObserver(this, Notification::k51Command);
}

QString RoomScrollViewController::roomTitle(int index) const
{
    return index >= 0 && index < m_rooms.size() && m_rooms.at(index) ? m_rooms.at(index)->name : QString();
}

void RoomScrollViewController::creatNewView()
{
    if (m_viewControllerArray.isEmpty())
        return;
    for (RoomDetailViewController *page : m_viewControllerArray) {
        page->viewDidDisappear(false);
        page->setNavController(nullptr);
    }
    m_currentRoomDetailVC = m_viewControllerArray.at(m_currentIndex);
    m_currentRoomDetailVC->setNavController(navigationController());
    m_currentRoomDetailVC->setOnScreen(true);
    m_currentRoomDetailVC->updateRoomState();

    // The shown page and its neighbours are in the scroll area, no other.
    const int last = int(m_viewControllerArray.size()) - 1;
    QList<int> attached{m_currentIndex};
    if (m_currentIndex < last)
        attached << m_currentIndex + 1;
    if (m_currentIndex > 0)
        attached << m_currentIndex - 1;
    QWidget *content = m_mScrollView->contentView();
    for (int i = 0; i <= last; ++i) {
        QWidget *pageView = m_viewControllerArray.at(i)->view();
        const bool wanted = attached.contains(i);
        // Views already in place stay, so that a drag in progress keeps its press.
        if (wanted && pageView->parentWidget() != content) {
            const QRect frame = pageView->geometry();
            pageView->setParent(content);
            pageView->setGeometry(frame);
            pageView->show();
        } else if (!wanted && pageView->parentWidget() == content) {
            pageView->hide();
            pageView->setParent(nullptr);
        }
    }
}

void RoomScrollViewController::scrollViewDidScroll()
{
    const int width = m_mScrollView->width();
    if (width <= 0)
        return;
    const double x = m_mScrollView->contentOffset().x();
    const int page = int(std::floor((x - width / 2.0) / width)) + 1;
    // Beyond the ends (a bounce) nothing changes; the pages are those made at load.
    if (page < 0 || page >= m_viewControllerArray.size() || page == m_currentIndex)
        return;
    m_currentIndex = page;
    setTitle(roomTitle(page));
    Tool::saveObject(page, QLatin1String(SettingsKeys::RoomIndex));
    creatNewView();
}

void RoomScrollViewController::didParsed51Command()
{
    if (m_currentRoomDetailVC)
        m_currentRoomDetailVC->didParsed51Command();
}

void RoomScrollViewController::didParsed70Command(const QVariantMap &userInfo)
{
    if (!m_currentRoomDetailVC)
        return;
    m_currentRoomDetailVC->didParsed70Command(userInfo.value(Notification::kDeviceMAC).toString());
}

void RoomScrollViewController::editRoom()
{
    SettingsStore::settings().setValue(QLatin1String(SettingsKeys::RoomTitle), roomTitle(m_currentIndex));
    performSegue(QStringLiteral("RoomEditSegue"));
}

void RoomScrollViewController::backToPreviousView()
{
    if (m_currentRoomDetailVC)
        m_currentRoomDetailVC->setNavController(nullptr);
    m_currentRoomDetailVC = nullptr;
    m_viewControllerArray.clear();
    if (m_mScrollView)
        disconnect(m_mScrollView, nullptr, this, nullptr);
    NotificationCenter::defaultCenter().removeObserver(this);
    if (ui::NavigationController *navigation = navigationController())
        navigation->pop(true);
}
