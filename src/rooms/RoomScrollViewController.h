#pragma once

#include "model/KivoDevice.h"
#include "ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

class LinkEngine;
class RoomDetailViewController;

namespace ui {
class ScrollView;
class Storyboard;
} // namespace ui

// The room pager: the control pages of the rooms the room grid shows, side
// by side in a horizontally paging area; the page whose centre is nearest
// is the shown one. It keeps "RoomIndex" and the title on the shown room and
// passes the controllers' answers ("51Command", "70Command") to it.
class RoomScrollViewController : public ui::ViewController
{
    Q_OBJECT
public:
    explicit RoomScrollViewController(LinkEngine &engine, QObject *parent = nullptr);

    // The rooms the grid shows (every room, or one group's members) and the
    // one opened, handed over in the grid's prepareForSegue for
    // "RoomScrollSegue":
    //     if (auto *pager = qobject_cast<RoomScrollViewController *>(segue.destination))
    //         pager->setRooms(shownRooms, openedRoom);
    // The pager keeps them for its life; without them it takes the list that
    // "FromGroup", "GroupIndex" and "RoomIndex" name when it loads.
    void setRooms(const QList<KivoDevicePtr> &rooms, const KivoDevicePtr &opened);

    // The room control page and the pager (the grid registers its segue).
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    QList<RoomDetailViewController *> viewControllerArray() const { return m_viewControllerArray; }
    int currentIndex() const { return m_currentIndex; }
    RoomDetailViewController *currentRoomDetailVC() const;
    ui::ScrollView *scrollView() const;

    void editRoom();
    void backToPreviousView();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void creatNewView();
    void scrollViewDidScroll();
    void didParsed51Command();
    void didParsed70Command(const QVariantMap &userInfo);
    QString roomTitle(int index) const;

    LinkEngine &m_engine;
    QList<KivoDevicePtr> m_rooms;
    bool m_hasRooms = false;
    QList<RoomDetailViewController *> m_viewControllerArray; // children of the pager
    int m_currentIndex = 0;
    QPointer<RoomDetailViewController> m_currentRoomDetailVC;
    QPointer<ui::ScrollView> m_mScrollView;
};
