#include "rooms/RoomTiles.h"

#include "model/RoomParameters.h"
#include "ui/Appearance.h"
#include "ui/ImageButton.h"
#include "ui/ImageLoader.h"
#include "ui/ImageView.h"

#include <QLabel>
#include <QSet>

namespace {

using RoomParameters::Off;
using RoomParameters::On;

QLabel *faceLabel(const QString &text, const QRect &frame, int pointSize, Qt::Alignment alignment, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(frame);
    label->setAlignment(alignment);
    QFont font;
    font.setPixelSize(pointSize);
    label->setFont(font);
    ui::Appearance::setTextColor(label, ui::Appearance::kWhite);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

ui::ImageView *faceImage(const QString &name, const QRect &frame, QWidget *parent, const char *objectName = nullptr)
{
    auto *image = new ui::ImageView(name, parent);
    image->setGeometry(frame);
    if (objectName)
        image->setObjectName(objectName);
    return image;
}

// The picture view of a room tile, back to front: the room's picture, the
// border and the layers of its state (on: overlay, set temperature, "o" and
// mode; off: overlay; no status yet: none). The layers of a state are made
// the first time the room is in it and shown or hidden afterwards; only what
// changed is redrawn.
class RoomTileFace : public QWidget
{
public:
    RoomTileFace()
    {
        setObjectName(QStringLiteral("viewForItem"));
        resize(RoomTiles::kFaceSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_picture = new ui::ImageView(this);
        m_picture->setObjectName(QStringLiteral("picture"));
        m_picture->setGeometry(2, 2, 96, 90);
        m_picture->setCornerRadius(5);
        faceImage(QStringLiteral("room_state_border"), QRect(0, 0, 100, 95), this);
    }

    void showRoom(const KivoDevice &room)
    {
        const qint64 pictureKey = room.pic.cacheKey();
        if (!m_shown || room.image_url != m_imageUrl || pictureKey != m_pictureKey) {
            m_imageUrl = room.image_url;
            m_pictureKey = pictureKey;
            ui::ImageLoader::shared().load(m_picture, room.image_url, room.pic);
        }
        m_shown = true;
        const bool on = room.state == On;
        if (on && !m_onLayers)
            makeOnLayers();
        if (room.state == Off && !m_offOverlay)
            m_offOverlay = faceImage(QStringLiteral("room_state_close"), QRect(0, 0, 100, 95), this, "offOverlay");
        if (m_onLayers)
            m_onLayers->setVisible(on);
        if (m_offOverlay)
            m_offOverlay->setVisible(room.state == Off);
        if (!on)
            return;
        if (m_shownTemp != room.curTemp) {
            m_shownTemp = room.curTemp;
            m_temperature->setText(QString::number(room.curTemp));
        }
        if (m_shownMode != room.curMode) {
            m_shownMode = room.curMode;
            const QString mode = RoomTiles::imageForMode(room.curMode);
            m_mode->setImageNamed(mode);
            m_mode->setVisible(!mode.isEmpty());
        }
    }

private:
    void makeOnLayers()
    {
        m_onLayers = new QWidget(this);
        m_onLayers->setObjectName(QStringLiteral("onLayers"));
        m_onLayers->setGeometry(rect());
        m_onLayers->setAttribute(Qt::WA_TransparentForMouseEvents);
        faceImage(QStringLiteral("room_state_open"), QRect(0, 0, 100, 95), m_onLayers, "onOverlay");
        m_temperature = faceLabel(QString(), QRect(0, 65, 30, 30), 18, Qt::AlignRight | Qt::AlignVCenter, m_onLayers);
        m_temperature->setObjectName(QStringLiteral("tempLabel"));
        faceLabel(QStringLiteral("o"), QRect(30, 68, 5, 10), 8, Qt::AlignCenter, m_onLayers);
        m_mode = faceImage(QString(), QRect(75, 70, 18, 18), m_onLayers, "modeIcon");
    }

    ui::ImageView *m_picture = nullptr;
    QWidget *m_onLayers = nullptr;
    QLabel *m_temperature = nullptr;
    ui::ImageView *m_mode = nullptr;
    ui::ImageView *m_offOverlay = nullptr;
    bool m_shown = false;
    std::optional<int> m_shownTemp;
    std::optional<int> m_shownMode;
    QString m_imageUrl;
    qint64 m_pictureKey = 0;
};

QWidget *makeFaultView()
{
    auto *faultView = new ui::ImageView(QStringLiteral("room_icon_fault"));
    faultView->resize(25, 25);
    return faultView;
}

} // namespace

QString RoomTiles::imageForMode(int mode)
{
    switch (mode) {
    case 1: return QStringLiteral("room_mode_zl");
    case 2: return QStringLiteral("room_mode_cs");
    case 3: return QStringLiteral("room_mode_sf");
    case 4: return QStringLiteral("room_mode_zr");
    case 5: return QStringLiteral("room_mode_zd");
    default: return {};
    }
}

bool RoomTiles::hasFault(const KivoDevice &room)
{
    return room.bug != 0 || room.fault68 != 0 || room.fault69 != 0 || room.fault70 != 0;
}

TiloItem *RoomTiles::make(const KivoDevice &room, int index) const
{
    auto *face = new RoomTileFace;
    face->showRoom(room);
    auto *close = new ui::ImageButton;
    close->resize(30, 30);
    close->setImage(QStringLiteral("room_close_normal"));
    close->setImage(QStringLiteral("room_close_selected"), ui::ImageButton::Highlighted);
    const bool deletable = m_allDeletable || room.fault != 0;
    return new TiloItem(room.name, face, index, 0, close, deletable, hasFault(room) ? makeFaultView() : nullptr);
}

void RoomTiles::apply(TiloItem &tile, const KivoDevice &room) const
{
    static_cast<RoomTileFace *>(tile.viewForItem())->showRoom(room);
    tile.setTitle(room.name);
    tile.setDeletable(m_allDeletable || room.fault != 0);
    if (hasFault(room) != (tile.viewForFault() != nullptr))
        tile.setViewForFault(hasFault(room) ? makeFaultView() : nullptr);
    // A tile left shrunk by a close whose deletion failed shows again with its room's next redraw.
    tile.reopen();
}

QList<int> RoomTiles::pageSizes(int roomCount, int capacity)
{
    QList<int> sizes;
    if (capacity <= 0)
        return sizes;
    for (int i = 0; i < roomCount / capacity; ++i)
        sizes << capacity;
    if (roomCount % capacity != 0)
        sizes << roomCount % capacity;
    return sizes;
}

QList<TiloView::Page> RoomTiles::pagesFor(const QList<KivoDevicePtr> &rooms, int capacity, const TiloView &grid)
{
    QSet<const TiloItem *> held;
    for (const TiloView::Page &page : grid.pages())
        for (const TiloItem *tile : page)
            held.insert(tile);
    Tiles kept;
    kept.reserve(rooms.size());
    QList<TiloView::Page> pages;
    int index = 0;
    for (int size : pageSizes(int(rooms.size()), capacity)) {
        pages.append(TiloView::Page());
        for (int end = index + size; index < end; ++index)
            pages.last() << tileFor(*rooms.at(index), index, held, kept);
    }
    // Tiles of rooms no longer shown are left out; the grid lets them go.
    m_tiles = std::move(kept);
    return pages;
}

TiloItem *RoomTiles::tileFor(const KivoDevice &room, int index, const QSet<const TiloItem *> &held, Tiles &kept)
{
    TiloItem *tile = nullptr;
    // A tile the grid let go (a deleted entry) is never handed again.
    auto found = m_tiles.find(&room);
    while (!tile && found != m_tiles.end() && !found->isEmpty()) {
        TiloItem *candidate = found->takeFirst();
        if (candidate && held.contains(candidate))
            tile = candidate;
    }
    if (tile) {
        tile->setItemIndex(index);
        apply(*tile, room);
    } else {
        tile = make(room, index);
    }
    kept[&room].append(tile);
    return tile;
}

void RoomTiles::update(const KivoDevice &room)
{
    const auto it = m_tiles.constFind(&room);
    if (it == m_tiles.constEnd())
        return;
    for (const QPointer<TiloItem> &tile : *it)
        if (tile)
            apply(*tile, room);
}
