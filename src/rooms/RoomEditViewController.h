#pragma once

#include "model/KivoDevice.h"
#include "shell/EditorPicture.h"
#include "ui/AnswerWait.h"
#include "ui/ViewController.h"

#include <QImage>

class LinkEngine;
class QLineEdit;

namespace ui {
class ImageButton;
class ImageView;
class Storyboard;
} // namespace ui

// The room editor: the name and the picture of one room, handed over by the
// room pager. A picture comes from the picture sheet (a photo from the
// camera or a file, or a built-in pair from RoomImageViewController).
// "完成" checks the name, then, while the relay connection is up, saves on
// the web service ("UploadPhoto?" first for a photo, then "Update_Room?")
// and, once the service has taken it, locally: the room record, the picture
// files img<number + 10000>.png and img<number + 20000>.png, and the name
// under the room's MAC; then it goes back. With the relay down it saves
// locally only, without a web picture. A refusal or failure leaves the
// record, the files and the stored name as they were, and the editor open.
class RoomEditViewController : public ui::ViewController
{
    Q_OBJECT
public:
    explicit RoomEditViewController(LinkEngine &engine, QObject *parent = nullptr);

    // The screen "RoomEditViewController", the chooser and the segue to it.
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    // The room edited, handed over in the pager's prepareForSegue before the editor loads.
    void setRoom(const KivoDevicePtr &room) { m_device = room; }
    KivoDevicePtr device() const { return m_device; }

    void editRoomImageAction();
    void completeEdit();
    void closedKeyBoard();

    // What the editor holds now (tests and tools).
    int changeRoomImage() const { return m_picture->change(); }
    QImage roomImage() const { return m_picture->image(); }
    QImage detailImage() const { return m_picture->detail(); }
    // The picture and its sheet (the sheet answers it directly).
    EditorPicture *picture() const { return m_picture; }

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::Segue &segue) override;

private:
    // The form as "完成" found it: what is sent, and what is kept once the service took it.
    struct RoomEdit
    {
        QString name;
        QImage picture;
        QImage detail;
        EditorPicture::Change change = EditorPicture::kNoChange;
    };

    void uploadPhoto(const RoomEdit &edit);
    void updateRoomInfo(const QString &pictureUrl, const RoomEdit &edit);
    void backToRootView(const QString &pictureUrl, const RoomEdit &edit);

    LinkEngine &m_engine;
    KivoDevicePtr m_device;
    EditorPicture *m_picture = nullptr; // what iv_room shows, and the control-page picture
    ui::AnswerWait m_wait;

    ui::ImageView *m_ivRoom = nullptr;
    QLineEdit *m_tfRoomName = nullptr;
};
