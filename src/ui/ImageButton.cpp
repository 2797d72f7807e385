/*
 * Draws a push button from four looks, one per State. The setters store into a look and ask for a
 * repaint; paintEvent then works out the current state and takes each picture, title and colour
 * from that state's look, or from Normal's where the state has none. The fallback is made for each
 * property separately, so a state may bring its own title and still show the Normal picture.
 */
#include "ui/ImageButton.h"

#include "ui/Appearance.h"
#include "ui/Images.h"
#include "ui/Tags.h"

#include <QPainter>

namespace ui {

ImageButton::ImageButton(QWidget *parent) : QAbstractButton(parent)
{
    m_looks[Normal].titleColor = Appearance::kWhite;
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

ImageButton *ImageButton::make(const QSize &size, std::function<void()> onClick, QWidget *parent)
{
    auto *button = new ImageButton(parent);
    button->resize(size);
    // Calling an empty std::function throws, so without a callback nothing is connected.
    if (onClick)
        connect(button, &QAbstractButton::clicked, button, [onClick = std::move(onClick)] { onClick(); });
    return button;
}

void ImageButton::setImage(const QString &imageName, State state)
{
    // The pixmap overload clears the stored name, so the name has to be set after this call.
    setImage(Images::named(imageName), state);
    m_looks[state].imageName = imageName;
}

void ImageButton::setImage(const QPixmap &image, State state)
{
    m_looks[state].image = image;
    m_looks[state].imageName.clear();
    update();
}

void ImageButton::setBackgroundImage(const QString &imageName, State state)
{
    m_looks[state].background = Images::named(imageName);
    m_looks[state].backgroundName = imageName;
    update();
}

void ImageButton::setTitle(const QString &title, State state)
{
    m_looks[state].title = title;
    // Marks even an empty title as the state's own: setTitle("", Selected) shows no title while
    // selected instead of falling back to Normal's.
    m_looks[state].hasTitle = true;
    if (state == Normal)
        setText(title);
    update();
}

void ImageButton::setTitleColor(const QColor &color, State state)
{
    m_looks[state].titleColor = color;
    update();
}

void ImageButton::setTitleFont(const QFont &font)
{
    setFont(font);
    update();
}

void ImageButton::setContentInsets(const QMargins &insets)
{
    m_insets = insets;
    update();
}

void ImageButton::setAdjustsImageWhenHighlighted(bool adjusts)
{
    m_adjustsImage = adjusts;
}

void ImageButton::setAdjustsImageWhenDisabled(bool adjusts)
{
    m_adjustsWhenDisabled = adjusts;
    update();
}

void ImageButton::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void ImageButton::setTag(int value)
{
    // The ui:: is needed: inside the class the member setTag hides the free function.
    ui::setTag(this, value);
}

int ImageButton::tag() const
{
    return ui::tag(this);
}

ImageButton::State ImageButton::currentState() const
{
    // The order decides which state wins. A selected button that is held down is Highlighted, and
    // without highlighted pictures it falls back to Normal's, not to Selected's.
    if (!isEnabled())
        return Disabled;
    if (isDown())
        return Highlighted;
    if (m_selected)
        return Selected;
    return Normal;
}

// The look's value for the current state, else for Normal.
template<typename Get> auto ImageButton::resolve(Get get) const
{
    // The getter's result must support operator!, which for a QPixmap means null.
    const auto own = get(m_looks[currentState()]);
    if (currentState() != Normal && !own)
        return get(m_looks[Normal]);
    return own;
}

QString ImageButton::currentTitle() const
{
    const Look &own = m_looks[currentState()];
    return own.hasTitle ? own.title : m_looks[Normal].title;
}

QString ImageButton::currentImageName() const
{
    const Look &own = m_looks[currentState()];
    // The choice follows the picture, not the name: a state whose image was set as a bare pixmap
    // reports an empty name, not Normal's.
    return own.image.isNull() ? m_looks[Normal].imageName : own.imageName;
}

QString ImageButton::currentBackgroundImageName() const
{
    const Look &own = m_looks[currentState()];
    return own.background.isNull() ? m_looks[Normal].backgroundName : own.backgroundName;
}

QColor ImageButton::currentTitleColor() const
{
    const QColor own = m_looks[currentState()].titleColor;
    return own.isValid() ? own : m_looks[Normal].titleColor;
}

QSize ImageButton::sizeHint() const
{
    // Measured in points, not pixels: a 100 x 90 pixel background with a device pixel ratio of 2
    // gives 50 x 45.
    const QPixmap &background = m_looks[Normal].background;
    if (!background.isNull())
        return background.deviceIndependentSize().toSize();
    const QPixmap &image = m_looks[Normal].image;
    return image.isNull() ? QSize(44, 44) : image.deviceIndependentSize().toSize();
}

void ImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const State state = currentState();
    const bool pressed = state == Highlighted;
    const QPixmap background = resolve([](const Look &l) { return l.background; });
    const QPixmap image = resolve([](const Look &l) { return l.image; });
    // A state with its own picture shows it as drawn; one that falls back darkens it.
    const bool darken = pressed && m_adjustsImage;
    // One highlighted picture of either kind is enough to stop the shade, even if the other still
    // comes from Normal.
    const bool ownHighlight = !m_looks[Highlighted].background.isNull() || !m_looks[Highlighted].image.isNull();

    if (!background.isNull())
        painter.drawPixmap(rect(), background);

    const QRect content = rect().marginsRemoved(m_insets);
    const QString title = currentTitle();
    QRect imageRect;
    if (!image.isNull()) {
        // Width and height are limited separately, so a 60 x 30 image in a 44 x 44 content area is
        // squeezed to 44 x 30.
        imageRect = QRect(QPoint(), image.deviceIndependentSize().toSize().boundedTo(content.size()));
        imageRect.moveCenter(content.center());
        // With a title the image moves left to make room. In a content area 100 wide, an image of
        // 20 and a title of 40 put the image at (100 - 20 - 40) / 2 = 20; the title is then
        // centred in the 60 points right of the image.
        if (!title.isEmpty())
            imageRect.moveLeft(content.left() + (content.width() - imageRect.width()
                                                 - fontMetrics().horizontalAdvance(title)) / 2);
        painter.drawPixmap(imageRect, image);
    }
    // The shade comes after the pictures and before the title, so the title keeps its full colour
    // while pressed.
    if (darken && !ownHighlight) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(rect(), Appearance::kPressedShade);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (!title.isEmpty()) {
        QRect titleRect = content;
        if (!imageRect.isNull())
            titleRect.setLeft(imageRect.right() + 1);
        painter.setPen(currentTitleColor());
        painter.setFont(font());
        painter.drawText(titleRect, Qt::AlignCenter | Qt::TextSingleLine, title);
    }
    // Only a Disabled picture stops the fade; a Disabled title or colour does not. It comes last
    // so that it takes in the title too.
    if (state == Disabled && m_adjustsWhenDisabled && m_looks[Disabled].image.isNull()
        && m_looks[Disabled].background.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(rect(), Appearance::kDisabledFade);
    }
}

} // namespace ui
