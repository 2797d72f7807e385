#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace ui {
class ImageView;
}

// The picture of an editor (room, group, scene): the tile picture its
// picture view shows, the control-page picture, and where a new one came
// from. The picture sheet offers the sources: a photo from the camera or a
// file (the picture picker, cut square), or a built-in pair from the preset
// chooser, which the editor opens and which answers with a notification
// carrying "ImageName" and "DetailName".
//     m_picture = new EditorPicture(m_ivRoom, Notification::kChangeRoomImage, [this] { openPresets(); }, this);
class EditorPicture : public QObject
{
    Q_OBJECT
public:
    enum Change { kNoChange = 0, kPhoto = 1, kBuiltIn = 2 };

    // openBuiltIn runs for the sheet's second choice.
    EditorPicture(ui::ImageView *view, const QString &builtInAnswer, std::function<void()> openBuiltIn,
                  QObject *owner);

    // The picture at once, then the one at the address when it arrives; a
    // picture shown later replaces a load still under way.
    void show(const QImage &image, const QString &url = {});
    void setDetail(const QImage &detail) { m_detail = detail; }

    // The room editor's titled sheet, or the sheet of three choices.
    void showSheet(bool titled);
    // The sheet's answer: 1 camera (when there is one), 2 built-in pictures, 3 photo album.
    void sourceChosen(int index);

    QImage image() const { return m_image; }
    QImage detail() const { return m_detail; }
    Change change() const { return m_change; }
    // The picture chosen is the one saved now.
    void resetChange() { m_change = kNoChange; }

private:
    void pickPhoto(bool camera);
    void takeBuiltIn(const QVariantMap &userInfo);

    QPointer<ui::ImageView> m_view;
    std::function<void()> m_openBuiltIn;
    QImage m_image;
    QImage m_detail;
    Change m_change = kNoChange;
};
