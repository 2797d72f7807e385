#pragma once

#include "ui/ViewController.h"

namespace ui {
class Storyboard;
}

// The chooser of the nine built-in picture pairs (a tile picture and a
// control-page picture), shown modally by the room editor and the group
// editor. A choice posts "ChangeRoomImage", or "ChangeGroupImage" for the
// group editor, with {"ImageName", "DetailName"} and closes the chooser; the
// back button closes it without an answer.
class RoomImageViewController : public ui::ViewController
{
    Q_OBJECT
public:
    struct PicturePair
    {
        const char *action; // the button "btn_<action>"
        const char *caption;
        const char *imageName;
        const char *detailName;
    };
    static const PicturePair kPictures[9];

    explicit RoomImageViewController(QObject *parent = nullptr);

    // The screen "RoomImageViewController".
    static void registerScreens(ui::Storyboard &board);

    // Which editor asks, handed over in the opener's prepareForSegue.
    void setEditGroup(bool editGroup) { m_editGroup = editGroup; }
    bool editGroup() const { return m_editGroup; }

    void changeRoomImage(const QString &imageName, const QString &detailName);
    void back();

protected:
    void viewDidLoad() override;

private:
    bool m_editGroup = false;
};
