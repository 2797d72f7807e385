#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace ui {
class ImageView;
class Storyboard;
class ViewController;
struct Segue;
} // namespace ui

// The picture of the room editor or the group editor: the tile picture its
// picture view shows, the control-page picture, and where a new one came
// from. The picture sheet (titled for a room) offers the sources: a photo
// from the camera or a file (the picture picker, cut square), or a built-in
// pair from the preset chooser (RoomImageViewController, presented by the
// editor's "RoomImageSegue" or "GroupImageSegue", "EditGroup" written first),
// which answers "ChangeRoomImage" or "ChangeGroupImage" with "ImageName" and
// "DetailName".
//     m_picture = new EditorPicture(m_ivRoom, EditorPicture::Room, this);
//     void prepareForSegue(ui::Segue &segue) override { m_picture->prepareChooser(segue); }
class EditorPicture : public QObject
{
    Q_OBJECT
public:
    enum Change { kNoChange = 0, kPhoto = 1, kBuiltIn = 2 };
    enum Editor { Room, Group };

    EditorPicture(ui::ImageView *view, Editor editor, ui::ViewController *owner);

    // The top of an editor's form: the background, a tap anywhere else
    // ending the editing, and the picture view (rounded, the picture filling
    // it) under the button that opens the sheet.
    static ui::ImageView *makeForm(QWidget *root, const QString &viewName, const QString &buttonName, const QRect &frame,
                         const std::function<void()> &endEditing, const std::function<void()> &choose);

    // The preset chooser and the editors' segues to it.
    static void registerScreens(ui::Storyboard &board);

    // The picture at once, then the one at the address when it arrives; a
    // picture shown later replaces a load still under way.
    void show(const QImage &image, const QString &url = {});
    void setDetail(const QImage &detail) { m_detail = detail; }

    // The room editor's titled sheet, or the group editor's sheet of three choices.
    void showSheet();
    // The sheet's answer: 1 camera (when there is one), 2 built-in pictures, 3 photo album.
    void sourceChosen(int index);
    // The editor's prepareForSegue: the chooser learns which editor asks.
    void prepareChooser(ui::Segue &segue) const;

    QImage image() const { return m_image; }
    QImage detail() const { return m_detail; }
    Change change() const { return m_change; }
    // The picture chosen is the one saved now.
    void resetChange() { m_change = kNoChange; }

private:
    void pickPhoto(bool camera);
    void takeBuiltIn(const QVariantMap &userInfo);

    QPointer<ui::ImageView> m_view;
    const Editor m_editor;
    ui::ViewController *m_owner;
    QImage m_image;
    QImage m_detail;
    Change m_change = kNoChange;
};
