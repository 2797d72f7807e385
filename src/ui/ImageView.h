#pragma once

#include <QPixmap>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace ui {

// A picture on a widget: scaled to fill (the default), to fit or to fill with
// its aspect kept (cropped), optionally with rounded corners. Takes no mouse
// events unless told to, as picture views do not.
class ImageView : public QWidget
{
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

    explicit ImageView(QWidget *parent = nullptr);
    ImageView(const QString &imageName, QWidget *parent = nullptr);

    void setPixmap(const QPixmap &pixmap);
    void setImage(const QImage &image);
    void setImageNamed(const QString &name); // Images::named
    QPixmap pixmap() const { return m_pixmap; }
    // The picture name last set by setImageNamed, for tests and tools.
    QString imageName() const { return m_imageName; }

    void setContentMode(ContentMode mode);
    void setCornerRadius(qreal radius);
    void setUserInteractionEnabled(bool enabled);
    // Draws the picture with this opacity; unlike a fade, safe inside a page that fades.
    void setAlpha(qreal alpha);

    // How the view draws its picture, for views that draw pictures of their own.
    static void draw(QPainter &painter, const QRectF &bounds, const QPixmap &pixmap, ContentMode mode,
                     qreal cornerRadius, qreal alpha = 1.0);
    qreal alpha() const { return m_alpha; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
    QString m_imageName;
    ContentMode m_mode = ContentMode::ScaleToFill;
    qreal m_radius = 0;
    qreal m_alpha = 1.0;
};

} // namespace ui
