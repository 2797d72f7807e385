/*
 * Paints a tile's picture, border and state layers from stored members, and asks for repaints of
 * just the areas a change touches. A full look enters through showLook, which starts the picture
 * load and passes the rest to showState, where each value is compared with the stored one. Repaint
 * requests are dropped while the face is hidden, so paintEvent must be able to draw everything
 * from the members, whatever changed last.
 */
#include "ui/TileFace.h"

#include "ui/Appearance.h"
#include "ui/ImageButton.h"
#include "ui/ImageLoader.h"
#include "ui/ImageView.h"
#include "ui/Images.h"

#include <QPainter>

namespace ui {

namespace {

const QString kBorder = QStringLiteral("room_state_border");
const QString kOnOverlay = QStringLiteral("room_state_open");
const QString kOffOverlay = QStringLiteral("room_state_close");

// A pixel size, unlike a point size, keeps the text fitted to the fixed rectangles whatever the
// display's resolution.
QFont pixelFont(int size)
{
    QFont font;
    font.setPixelSize(size);
    return font;
}

} // namespace

TileFace::TileFace()
{
    setObjectName(QStringLiteral("viewForItem"));
    resize(kSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

std::optional<int> TileFace::shownTemperature() const
{
    // Off and unknown both give none, though the stored value stays: 21 set while off is returned
    // once the state is on.
    return m_state.on == true ? m_state.temperature : std::nullopt;
}

QString TileFace::shownModeImage() const
{
    return m_state.on == true ? m_state.modeImage : QString();
}

void TileFace::showLook(const Look &look)
{
    // Cache keys tell whether the image data is the same without comparing pixels. m_shown forces
    // the first load, as an empty look would otherwise equal the fresh members.
    if (!m_shown || look.pictureUrl != m_pictureUrl || look.picture.cacheKey() != m_pictureSource.cacheKey()) {
        m_pictureSource = look.picture;
        m_pictureUrl = look.pictureUrl;
        ImageLoader::shared().load(this, look.pictureUrl, look.picture, [this](const QPixmap &p) { setPicture(p); });
    }
    m_shown = true;
    showState(look.on, look.temperature, look.modeImage);
}

void TileFace::showState(std::optional<bool> on, std::optional<int> temperature, const QString &modeImage)
{
    // Only what changed is drawn again.
    const bool stateChanged = on != m_state.on;
    const bool temperatureChanged = temperature != m_state.temperature;
    // The mode pictures' names are literals: the same text, as a rule, at the same address.
    const bool modeChanged = !(modeImage.constData() == m_state.modeImage.constData()
                               && modeImage.size() == m_state.modeImage.size())
                             && modeImage != m_state.modeImage;
    if (!stateChanged && !temperatureChanged && !modeChanged)
        return;
    m_state.on = on;
    m_state.temperature = temperature;
    if (modeChanged)
        m_state.modeImage = modeImage;
    if (stateChanged) {
        // Going on, off or unknown swaps several layers, so the whole face is repainted. While not
        // on, a new temperature or mode is stored without a repaint.
        repaint(rect());
    } else if (on == true) {
        if (temperatureChanged)
            repaint(kTemperatureWithMarkRect);
        if (modeChanged)
            repaint(kModeRect);
    }
}

void TileFace::showEvent(QShowEvent *)
{
    // Changes made while hidden are not lost, since Qt paints the widget when it is shown again.
    m_visible = true;
}

void TileFace::hideEvent(QHideEvent *)
{
    m_visible = false;
}

void TileFace::setPicture(const QPixmap &picture)
{
    if (picture.cacheKey() == m_picture.cacheKey())
        return;
    m_picture = picture;
    repaint(kPictureRect);
}

void TileFace::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ImageView::draw(painter, kPictureRect, m_picture, ImageView::ContentMode::ScaleToFill, 5);
    painter.drawPixmap(rect(), Images::named(kBorder));
    // This tests whether the state is known; the next test reads its value.
    if (!m_state.on)
        return;
    if (!*m_state.on) {
        painter.drawPixmap(rect(), Images::named(kOffOverlay));
        return;
    }
    painter.drawPixmap(rect(), Images::named(kOnOverlay));
    painter.setPen(Appearance::kWhite);
    if (m_state.temperature) {
        painter.setFont(pixelFont(18));
        // Right-aligned, so the digits end just before x = 30, where the unit mark begins.
        painter.drawText(kTemperatureRect, Qt::AlignRight | Qt::AlignVCenter, QString::number(*m_state.temperature));
        painter.setFont(pixelFont(8));
        painter.drawText(kUnitMarkRect, Qt::AlignCenter, QStringLiteral("o"));
    }
    if (!m_state.modeImage.isEmpty())
        painter.drawPixmap(kModeRect, Images::named(m_state.modeImage));
}

// The button has no parent yet, so the caller owns it until it is given one.
ImageButton *TileFace::makeCloseButton()
{
    auto *close = new ImageButton;
    close->resize(30, 30);
    close->setImage(QStringLiteral("room_close_normal"));
    close->setImage(QStringLiteral("room_close_selected"), ImageButton::Highlighted);
    return close;
}

} // namespace ui
