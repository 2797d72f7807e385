/*
 * Draws the face of a tile from widgets stacked in the order they are created. The constructor
 * makes the picture and its border; showLook then compares each look with what it last showed and
 * touches the parts that differ. The temperature and mode widgets exist once makeOnLayers has run,
 * so showLook returns before reaching them unless the look is on.
 */
#include "ui/TileFace.h"

#include "ui/Appearance.h"
#include "ui/ImageButton.h"
#include "ui/ImageLoader.h"
#include "ui/ImageView.h"

#include <QLabel>

namespace ui {

namespace {

// pointSize is applied as a pixel size: 18 means 18 pixels, whatever the screen's density.
QLabel *faceLabel(const QString &text, const QRect &frame, int pointSize, Qt::Alignment alignment, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(frame);
    label->setAlignment(alignment);
    QFont font;
    font.setPixelSize(pointSize);
    label->setFont(font);
    Appearance::setTextColor(label, Appearance::kWhite);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

ImageView *faceImage(const QString &name, const QRect &frame, QWidget *parent, const char *objectName = nullptr)
{
    auto *image = new ImageView(name, parent);
    image->setGeometry(frame);
    if (objectName)
        image->setObjectName(objectName);
    return image;
}

} // namespace

TileFace::TileFace()
{
    setObjectName(QStringLiteral("viewForItem"));
    resize(kSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picture = new ImageView(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setGeometry(2, 2, 96, 90);
    m_picture->setCornerRadius(5);
    faceImage(QStringLiteral("room_state_border"), QRect(0, 0, 100, 95), this);
}

void TileFace::showLook(const Look &look)
{
    // Copies of a QImage share their cache key until one is changed, so the same picture is
    // recognised without comparing pixels.
    const qint64 pictureKey = look.picture.cacheKey();
    // m_shown forces the load on the first call, when an empty address and a null picture would
    // match the initial members.
    if (!m_shown || look.pictureUrl != m_imageUrl || pictureKey != m_pictureKey) {
        m_imageUrl = look.pictureUrl;
        m_pictureKey = pictureKey;
        ImageLoader::shared().load(m_picture, look.pictureUrl, look.picture);
    }
    m_shown = true;
    // An unknown state equals neither true nor false, which leaves both flags false and hides both
    // layers.
    const bool on = look.on == true;
    const bool off = look.on == false;
    if (on && !m_onLayers)
        makeOnLayers();
    if (off && !m_offOverlay)
        m_offOverlay = faceImage(QStringLiteral("room_state_close"), QRect(0, 0, 100, 95), this, "offOverlay");
    if (m_onLayers)
        m_onLayers->setVisible(on);
    if (m_offOverlay)
        m_offOverlay->setVisible(off);
    if (!on)
        return;
    // Changes that came while the tile was off are caught up here: with 20 shown and 21 arriving
    // while off, m_shownTemp still differs at the next on.
    if (m_shownTemp != look.temperature) {
        m_shownTemp = look.temperature;
        m_temperature->setText(look.temperature ? QString::number(*look.temperature) : QString());
        m_temperature->setVisible(look.temperature.has_value());
        m_unitMark->setVisible(look.temperature.has_value());
    }
    if (m_shownMode != look.modeImage) {
        m_shownMode = look.modeImage;
        m_mode->setImageNamed(look.modeImage);
        m_mode->setVisible(!look.modeImage.isEmpty());
    }
}

void TileFace::makeOnLayers()
{
    m_onLayers = new QWidget(this);
    m_onLayers->setObjectName(QStringLiteral("onLayers"));
    m_onLayers->setGeometry(rect());
    m_onLayers->setAttribute(Qt::WA_TransparentForMouseEvents);
    faceImage(QStringLiteral("room_state_open"), QRect(0, 0, 100, 95), m_onLayers, "onOverlay");
    m_temperature = faceLabel(QString(), QRect(0, 65, 30, 30), 18, Qt::AlignRight | Qt::AlignVCenter, m_onLayers);
    m_temperature->setObjectName(QStringLiteral("tempLabel"));
    m_unitMark = faceLabel(QStringLiteral("o"), QRect(30, 68, 5, 10), 8, Qt::AlignCenter, m_onLayers);
    m_unitMark->setObjectName(QStringLiteral("unitMark"));
    m_mode = faceImage(QString(), QRect(75, 70, 18, 18), m_onLayers, "modeIcon");
    // Shown once the look has them.
    m_mode->setVisible(false);
    // m_shownTemp starts empty, so a first look without a temperature updates nothing in showLook;
    // labels left unhidden would then appear together with m_onLayers.
    m_temperature->setVisible(false);
    m_unitMark->setVisible(false);
}

ImageButton *TileFace::makeCloseButton()
{
    auto *close = new ImageButton;
    close->resize(30, 30);
    close->setImage(QStringLiteral("room_close_normal"));
    close->setImage(QStringLiteral("room_close_selected"), ImageButton::Highlighted);
    return close;
}

} // namespace ui
