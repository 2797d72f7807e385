#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace ui {

class ImageButton;
class ImageView;

// The picture view of a tile of the room and group grids (100 x 95, takes no
// touches), back to front: the picture (the web picture once it arrives),
// the border and the layers of the state: on (overlay, set temperature with
// its "o", mode icon), off (overlay), unknown (none). The layers of a state
// are made the first time the tile is in it and shown or hidden afterwards;
// only what changed is redrawn.
class TileFace : public QWidget
{
public:
    struct Look
    {
        QImage picture;
        QString pictureUrl;
        std::optional<bool> on;         // unknown: no state layers
        std::optional<int> temperature; // none: neither the temperature nor its "o"
        QString modeImage;              // empty: no mode icon
    };

    static constexpr QSize kSize{100, 95};

    TileFace();
    void showLook(const Look &look);

    // The close button of a deletable tile: 30 x 30, "room_close_normal", "room_close_selected" while pressed.
    static ImageButton *makeCloseButton();

private:
    void makeOnLayers();

    ImageView *m_picture = nullptr;
    QWidget *m_onLayers = nullptr;
    QLabel *m_temperature = nullptr;
    QLabel *m_unitMark = nullptr;
    ImageView *m_mode = nullptr;
    ImageView *m_offOverlay = nullptr;
    bool m_shown = false;
    std::optional<int> m_shownTemp;
    QString m_shownMode;
    QString m_imageUrl;
    qint64 m_pictureKey = 0;
};

} // namespace ui
