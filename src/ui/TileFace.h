#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

namespace ui {

class ImageButton;

// The picture view of a tile of the room and group grids (100 x 95, takes no
// touches), back to front: the picture (the web picture once it arrives),
// the border and the layers of the state: on (overlay, set temperature with
// its "o", mode icon), off (overlay), unknown (none).
//
// One widget draws them all, so that a grid of the largest installation
// holds two widgets a tile, not a dozen; a change repaints only the part of
// the face it changes (the temperature, the mode icon, the state layers, the
// picture).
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
    static constexpr QRect kPictureRect{2, 2, 96, 90};
    static constexpr QRect kTemperatureRect{0, 65, 30, 30};
    static constexpr QRect kUnitMarkRect{30, 68, 5, 10};
    static constexpr QRect kModeRect{75, 70, 18, 18};
    static constexpr QRect kTemperatureWithMarkRect{0, 65, 35, 30}; // both rectangles above

    TileFace();
    void showLook(const Look &look);
    // The state layers alone (a status report changes nothing else).
    void showState(std::optional<bool> on, std::optional<int> temperature, const QString &modeImage);
    // The set temperature alone, the most frequent change of all.
    void showTemperature(int temperature)
    {
        if (m_state.temperature == temperature)
            return;
        m_state.temperature = temperature;
        if (m_state.on == true)
            repaint(kTemperatureWithMarkRect);
    }

    // What the face shows now: the state layer (none, on or off) and, while
    // on, the set temperature and the mode icon's picture name.
    std::optional<bool> shownState() const { return m_state.on; }
    std::optional<int> shownTemperature() const;
    QString shownModeImage() const;

    // The close button of a deletable tile: 30 x 30, "room_close_normal", "room_close_selected" while pressed.
    static ImageButton *makeCloseButton();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setPicture(const QPixmap &picture);

    void repaint(const QRect &part)
    {
        if (m_visible)
            update(part);
    }

    // What a status report changes, and whether the face shows at all,
    // first: a report of one of a thousand tiles reads one line of it.
    struct State
    {
        std::optional<bool> on;
        std::optional<int> temperature;
        QString modeImage;
    };
    // Whether it is visible now (shown with its tile's page): a face that
    // is not repaints nothing, and a change of it costs no call into the
    // widget's machinery (a grid of thousands of tiles shows a few pages).
    bool m_visible = false;
    bool m_shown = false;
    State m_state;
    QImage m_pictureSource;
    QString m_pictureUrl;
    QPixmap m_picture;
};

} // namespace ui
