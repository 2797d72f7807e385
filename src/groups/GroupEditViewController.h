#pragma once

#include "model/KivoDevice.h"
#include "platform/TimerService.h"
#include "shell/EditorPicture.h"
#include "ui/AnswerWait.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QImage>
#include <QList>
#include <QVariantMap>

class LinkEngine;
class QLineEdit;

namespace ui {
class ImageButton;
class ImageView;
class Storyboard;
} // namespace ui

// The group editor: a new group (from the group tab's "添加分组") or the
// group of a number (from its member grid), its name, its picture and its
// members, chosen with GroupAddRoomViewController.
//
// "完成" checks the form and takes its values (name, members, picture) for
// the whole save, which goes in steps: with the relay connection up, the
// picture ("UploadPhoto?", when a new one was chosen) and the group's web
// record ("Add_Group?" / "Update_Group?"); 3.0 s after the service took it
// (at once with the relay down) the local save: the picture files
// img<N + 30000>.png and img<N + 40000>.png and the name under "N"; then one
// 0x51 per room that leaves the group (its slot of N freed) and per room that
// joins it (its first free slot takes N). The first of these a controller
// accepts, within 8.0 s or later, ends with "OK" and the group tab. A
// refusal or failure of the web service leaves everything as it was.
//
// What the controllers hold is what their answers (and the rooms' reports)
// wrote into the rooms' slots, never what was sent: the group tab shows no
// group no controller holds, and a save after "连接超时." writes again what
// was not confirmed, the same slot with the same value. Once saved locally
// the group's web record exists: a later save updates it. A new group takes
// the smallest free number from 1 to 254; with none free it is refused.
class GroupEditViewController : public ui::ViewController, private ui::TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kLocalSaveDelayMs = 3000;
    static constexpr int kDuplicateShownMs = 2000;
    static constexpr int kNameMin = 2;
    static constexpr int kNameMax = 10;
    static constexpr int kRowHeight = 40;

    explicit GroupEditViewController(LinkEngine &engine, QObject *parent = nullptr);
    ~GroupEditViewController() override;

    // The editor, the member chooser, the built-in pictures and their segue.
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    // Edit the group of this number, handed over in prepareForSegue before the
    // editor loads; without one the editor makes a new group.
    void setGroupNumber(int groupID) { m_curGroupID = groupID; }
    bool isNewGroup() const { return m_isNew; }
    int curGroupID() const { return m_curGroupID; }

    // The smallest number from 1 to 254 no group of groupList has; 0 when none is free.
    static int freeGroupNumber();
    // No other group (another number) has this name, character for character.
    bool checkGroupName(const QString &name) const;

    void addRoomAction();
    void editGroupImageAction();
    void completeEdit();
    void backToPreviousView();
    void closedKeyBoard();

    // What the editor holds now (tests and tools).
    QList<KivoDevicePtr> roomArray() const { return m_roomArray; }
    bool imageChanged() const { return m_picture->change() != EditorPicture::kNoChange; }
    QImage groupImage() const { return m_picture->image(); }
    QImage detailImage() const { return m_picture->detail(); }
    // The picture and its sheet (the sheet answers it directly).
    EditorPicture *picture() const { return m_picture; }
    ui::TableView *memberTable() const { return m_tvRoom; }
    ui::ImageButton *addRoomButton() const { return m_btnAddRoom; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::Segue &segue) override;

private:
    // The form as "完成" accepted it.
    struct SavedForm
    {
        QString name; // as typed
        QList<KivoDevicePtr> members;
        QImage tile;
        QImage detail;
        bool newPicture = false;
    };

    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    int heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    void buildForm();
    void resetViewLayout();
    void didSelectedRooms(const QVariantMap &userInfo);

    // The save, step by step.
    void updateGroupImage(const SavedForm &form);
    void loadGroupInfo(const SavedForm &form, const QString &pictureUrl);
    void addRoomToGroup(const SavedForm &form, const QString &pictureUrl);
    void editGroupSuccess(const QList<KivoDevicePtr> &members);
    // A save is on its web steps (the upload, the record, the 3.0 s to the local save).
    bool isSavingThroughTheWeb() const;
    void saveCompleted();
    void backToRootView();
    void stopObserving();

    LinkEngine &m_engine;
    QList<KivoDevicePtr> m_roomArray; // the members as edited
    int m_curGroupID = 0;
    bool m_isNew = true;       // no local save of this group yet
    bool m_groupMissing = false; // the group to edit is gone
    QString m_pictureUrl;      // the group's web picture
    EditorPicture *m_picture = nullptr; // the tile picture (none chosen: null for a new group) and the control-page one
    ui::AnswerWait m_wait;
    Timer m_localSave;

    ui::ImageView *m_ivGroup = nullptr;
    QLineEdit *m_tfGroupName = nullptr;
    ui::ImageButton *m_btnAddRoom = nullptr;
    ui::TableView *m_tvRoom = nullptr;
};
