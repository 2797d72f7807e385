#pragma once

#include "model/KivoDevice.h"
#include "ui/PagedContainer.h"

#include <QList>
#include <QVariantMap>

class LinkEngine;
class RoomDetailViewController;

namespace ui {
class Storyboard;
} // namespace ui

// The room pager: the control pages of the rooms the room grid shows, side
// by side (ui::PagedContainer). It keeps "RoomIndex" and the title on the
// shown room and passes the rooms' status reports ("70Command", for its
// whole life, also while another screen covers it) to the shown page; each
// page's changes are answered on their own replies.
class RoomScrollViewController : public ui::PagedContainer
{
    Q_OBJECT
public:
    explicit RoomScrollViewController(LinkEngine &engine, QObject *parent = nullptr);

    // The rooms the grid shows (every room, or one group's members) and the
    // one opened, handed over in the grid's prepareForSegue for
    // "RoomScrollSegue":
    //     if (auto *pager = qobject_cast<RoomScrollViewController *>(segue.destination))
    //         pager->setRooms(shownRooms, openedRoom);
    // The pager keeps them for its life.
    void setRooms(const QList<KivoDevicePtr> &rooms, const KivoDevicePtr &opened);

    // The room control page, the pager (the grid registers its segue) and the segue to the room editor.
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    QList<RoomDetailViewController *> viewControllerArray() const;
    RoomDetailViewController *currentRoomDetailVC() const;

    void editRoom();
    void backToPreviousView();

protected:
    QRect pagingFrame() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void currentPageChanged(int index) override;
    void prepareForSegue(ui::Segue &segue) override;

private:
    void didParsed70Command(const QVariantMap &userInfo);
    QString roomTitle(int index) const;

    LinkEngine &m_engine;
    QList<KivoDevicePtr> m_rooms;
    int m_opened = 0;
};
