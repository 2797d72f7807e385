#pragma once

#include "groups/GroupTiles.h"
#include "model/KivoGroup.h"
#include "platform/OncePerTurn.h"
#include "ui/SwitchAllButtons.h"
#include "ui/TiloView.h"
#include "ui/ViewController.h"

#include <QList>
#include <QVariantMap>

class LinkEngine;

namespace ui {
class ImageButton;
class Storyboard;
} // namespace ui

// The root of the groups tab: the groups of groupList as tiles, rebuilt from
// the rooms' group slots each time the tab is shown (and while it is shown,
// once per turn in which status answers arrived). "全开" / "全关" switch every
// group at once with one group command each, answers not awaited; "添加分组"
// opens the group editor; a tile opens the group pager at its group; a
// tile's close button deletes the group: every member's slot of it is
// cleared, its web record, pictures and stored name go. A tile stands for its
// group's number, never for a place in groupList.
class GroupViewController : public ui::ViewController, public TiloViewDelegate
{
    Q_OBJECT
public:
    explicit GroupViewController(LinkEngine &engine, QObject *parent = nullptr);
    ~GroupViewController() override;

    // The screen "GroupViewController" and the segues it performs.
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    void refreshGroupList(); // groupList from the rooms, then the tiles
    void refreshView(const QList<KivoGroupPtr> &groups);
    void openAllGroup();
    void closeAllGroup();
    void addGroup();
    void shouldDeleteGroup(const QVariantMap &userInfo);

    // TiloViewDelegate
    void launcherViewItemSelected(TiloItem *item) override;
    void launcherViewDidBeginEditing(TiloView *view) override;
    void launcherViewDidEndEditing(TiloView *view) override;
    void launcherViewDidReorderItems(TiloView *view, const QList<int> &order) override;

    // What the screen holds now (tests and tools).
    TiloView *launcherView() const { return m_launcherView; }
    ui::ImageButton *openAllBtn() const { return m_switchAll.openAll; }
    ui::ImageButton *closeAllBtn() const { return m_switchAll.closeAll; }
    std::optional<int> groupNumberOf(const TiloItem *tile) const { return m_tiles.numberOf(tile); }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::Segue &segue) override;

private:
    void switchAll(bool on);
    // The group a tile of this grid shows; null for another grid's tile, and
    // after "操作失败" for a group that is gone.
    KivoGroupPtr groupOf(TiloItem *item);

    LinkEngine &m_engine;
    TiloView *m_launcherView = nullptr;
    GroupTiles m_tiles;
    ui::SwitchAllButtons m_switchAll;
    OncePerTurn m_refresh;
    int m_openedGroup = 0; // the number handed to the pager
};
