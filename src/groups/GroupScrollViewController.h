#pragma once

#include "model/KivoGroup.h"
#include "ui/PagedContainer.h"

#include <QList>

class LinkEngine;
class RoomDetailViewController;

namespace ui {
class Storyboard;
} // namespace ui

// The group pager: one control page per group (RoomDetailViewController
// driving its group by number with group commands), side by side
// (ui::PagedContainer). While its pages are shown "GroupControl" is YES; each
// page's group commands are answered on their own replies. "查看" opens the shown group's members
// (the room grid in group mode). The pages are made for the groups of the
// moment the pager opens; a group that is gone meanwhile leaves its page as
// drawn, and the pager goes back to the tab when it would show one again.
class GroupScrollViewController : public ui::PagedContainer
{
    Q_OBJECT
public:
    explicit GroupScrollViewController(LinkEngine &engine, QObject *parent = nullptr);

    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    // The groups the tab shows and the number of the one opened, handed over
    // in the tab's prepareForSegue for "GroupScrollSegue". The pager keeps
    // their numbers (and names, for a title when a group has gone).
    void setGroups(const QList<KivoGroupPtr> &groups, int opened);

    QList<RoomDetailViewController *> viewControllerArray() const;
    RoomDetailViewController *currentRoomDetailVC() const;
    int currentGroupNumber() const; // 0 without pages

    void scanRoom();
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
    struct Shown
    {
        int number = 0;
        QString name; // as it was when the pager opened
    };
    void showTitle(int index);

    LinkEngine &m_engine;
    QList<Shown> m_groups;
    int m_opened = 0;
};
