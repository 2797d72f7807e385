#include "rooms/RoomScrollViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "rooms/RoomDetailViewController.h"
#include "shell/CustomTabBar.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/ImageButton.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

#include <algorithm>

RoomScrollViewController::RoomScrollViewController(QObject *parent) : ui::PagedContainer(parent) {}

void RoomScrollViewController::registerScreens(ui::Storyboard &board)
{
    board.registerScreen(QStringLiteral("RoomDetailViewController"), [] { return new RoomDetailViewController; });
    board.registerScreen(QStringLiteral("RoomScrollViewController"), [] { return new RoomScrollViewController; });
    board.registerSegue(QStringLiteral("RoomEditSegue"), QStringLiteral("RoomEditViewController"),
                        ui::Storyboard::Push);
}

void RoomScrollViewController::setTargets(const QList<std::shared_ptr<UnitTarget>> &targets, int opened)
{
    m_targets = targets;
    m_targets.removeAll(nullptr);
    m_opened = std::max(0, opened);
}

QList<std::shared_ptr<UnitTarget>> RoomScrollViewController::roomTargets(LinkEngine &engine,
                                                                          const QList<KivoDevicePtr> &rooms)
{
    QList<std::shared_ptr<UnitTarget>> targets;
    for (const KivoDevicePtr &room : rooms)
        if (room)
            targets << UnitTarget::room(engine, room);
    return targets;
}

QList<RoomDetailViewController *> RoomScrollViewController::viewControllerArray() const
{
    QList<RoomDetailViewController *> list;
    for (ui::ViewController *page : pages())
        list << static_cast<RoomDetailViewController *>(page);
    return list;
}

RoomDetailViewController *RoomScrollViewController::currentRoomDetailVC() const
{
    return static_cast<RoomDetailViewController *>(currentPage());
}

UnitTarget *RoomScrollViewController::currentTarget() const
{
    const int index = currentIndex();
    return index >= 0 && index < m_targets.size() ? m_targets.at(index).get() : nullptr;
}

QRect RoomScrollViewController::pagingFrame()
{
    return RoomDetailViewController::pageFrame();
}

void RoomScrollViewController::viewDidLoad()
{
    ui::PagedContainer::viewDidLoad();
    ui::NavigationItem &item = navigationItem();
    item.setLeftView(ui::BarButton::back(this, [this] { backToPreviousView(); }));
    if (const UnitTarget *target = m_targets.value(0).get()) {
        const UnitTarget::Details details = target->details();
        auto *button = ui::BarButton::barItemWithTitle(details.title, QStringLiteral("nav_btn"), {0, 0, 50, 44}, this,
                                                       [this] { openDetails(); });
        button->setObjectName(details.objectName);
        button->setTitleFont(ui::Appearance::systemFont(15));
        item.setRightView(button);
    }

    // One page per target; a page's controls are made when it first comes near.
    QList<ui::ViewController *> list;
    for (const std::shared_ptr<UnitTarget> &target : std::as_const(m_targets)) {
        auto *page = new RoomDetailViewController;
        page->setTarget(target);
        list << page;
    }
    setPages(list, m_opened);
    passToCurrentPage(Notification::k70Command);
}

void RoomScrollViewController::viewWillAppear(bool animated)
{
    ui::PagedContainer::viewWillAppear(animated);
    CustomTabBar::hideTabBarFor(this);
    if (UnitTarget *target = currentTarget())
        target->pagerShown(true);
    showTitle();
}

void RoomScrollViewController::viewDidAppear(bool)
{
    // Back from a group's members with no member left, say.
    if (const UnitTarget *target = currentTarget(); target && target->isGone())
        if (ui::NavigationController *navigation = navigationController())
            navigation->popToRoot(true);
}

void RoomScrollViewController::viewWillDisappear(bool)
{
    if (UnitTarget *target = currentTarget())
        target->pagerShown(false);
}

void RoomScrollViewController::currentPageChanged(int index)
{
    showTitle();
    if (UnitTarget *target = currentTarget())
        target->becameCurrent(index);
}

void RoomScrollViewController::showTitle()
{
    if (const UnitTarget *target = currentTarget())
        setTitle(target->title());
}

void RoomScrollViewController::openDetails()
{
    if (UnitTarget *target = currentTarget())
        target->openDetails(*this);
}

void RoomScrollViewController::prepareForSegue(ui::Segue &segue)
{
    if (const UnitTarget *target = currentTarget())
        target->prepareForSegue(segue);
}

void RoomScrollViewController::backToPreviousView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (ui::NavigationController *navigation = navigationController())
        navigation->pop(true);
}
