#pragma once

#include "rooms/ControlTarget.h"
#include "ui/PagedContainer.h"

#include <QList>

#include <memory>

class LinkEngine;
class RoomDetailViewController;

namespace ui {
class Storyboard;
} // namespace ui

// The pager of control pages: one RoomDetailViewController per target, side
// by side (ui::PagedContainer). The room grid opens it with a target per
// room it shows, the group tab with a target per group (the same screen
// under the identifier "GroupScrollViewController"). It titles itself with
// the shown target, tells the target when its page becomes current (a room
// keeps "RoomIndex" on it, a group "GroupIndex"), tells the shown target
// when it shows and stops showing its pages ("GroupControl" for a group),
// and goes back to the grid when the shown target has gone. The right bar
// button opens the shown target's further screen (the room editor, a
// group's members). The rooms' status reports ("70Command") reach the shown
// page for the pager's whole life, also while another screen covers it; each
// page's changes are answered on their own replies.
class RoomScrollViewController : public ui::PagedContainer
{
    Q_OBJECT
public:
    explicit RoomScrollViewController(QObject *parent = nullptr);

    // The targets of the pages and the one opened, handed over in the
    // opener's prepareForSegue:
    //     if (auto *pager = qobject_cast<RoomScrollViewController *>(segue.destination))
    //         pager->setTargets(targets, openedIndex);
    // The pager keeps them for its life.
    void setTargets(const QList<std::shared_ptr<UnitTarget>> &targets, int opened);
    // A target per room: the room grid's pages.
    static QList<std::shared_ptr<UnitTarget>> roomTargets(LinkEngine &engine, const QList<KivoDevicePtr> &rooms);

    // The room control page, the pager (the grid registers its segue) and the segue to the room editor.
    static void registerScreens(ui::Storyboard &board);

    QList<RoomDetailViewController *> viewControllerArray() const;
    RoomDetailViewController *currentRoomDetailVC() const;
    UnitTarget *currentTarget() const;

    void openDetails();
    void backToPreviousView();

protected:
    QRect pagingFrame() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void currentPageChanged(int index) override;
    void prepareForSegue(ui::Segue &segue) override;

private:
    void showTitle();

    QList<std::shared_ptr<UnitTarget>> m_targets;
    int m_opened = 0;
};
