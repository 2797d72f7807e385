#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QMargins>
#include <QPixmap>

#include <array>
#include <functional>

// The phone's custom button: per state an image, a background picture, a title
// and a title colour (a state without its own falls back to Normal), content
// insets, a tag and the "selected" mark the tab and toggle buttons use.
// clicked() is touch-up inside. By default the image darkens while pressed,
// as the platform's custom buttons do; setAdjustsImageWhenHighlighted(false)
// turns that off. A disabled state without its own pictures fades what the
// button draws; setAdjustsImageWhenDisabled(false) turns that off (a button
// over pictures of its own that show the state).
namespace ui {

class ImageButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum State { Normal, Highlighted, Selected, Disabled };

    explicit ImageButton(QWidget *parent = nullptr);

    // A button of the given size whose click runs the callback (owned by the button).
    static ImageButton *make(const QSize &size, std::function<void()> onClick, QWidget *parent = nullptr);

    void setImage(const QString &imageName, State state = Normal);
    void setImage(const QPixmap &image, State state = Normal);
    void setBackgroundImage(const QString &imageName, State state = Normal);
    void setTitle(const QString &title, State state = Normal);
    void setTitleColor(const QColor &color, State state = Normal);
    void setTitleFont(const QFont &font);
    void setContentInsets(const QMargins &insets);
    void setAdjustsImageWhenHighlighted(bool adjusts);
    void setAdjustsImageWhenDisabled(bool adjusts);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setTag(int tag);
    int tag() const;

    // What the button shows now (tests read these).
    State currentState() const;
    QString currentTitle() const;
    QString currentImageName() const;
    QString currentBackgroundImageName() const;
    QColor currentTitleColor() const;
    QString title(State state) const { return m_looks[state].title; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Look
    {
        QPixmap image;
        QString imageName;
        QPixmap background;
        QString backgroundName;
        QString title;
        QColor titleColor;
        bool hasTitle = false;
    };
    template<typename Get> auto resolve(Get get) const;

    std::array<Look, 4> m_looks;
    QMargins m_insets;
    bool m_selected = false;
    bool m_adjustsImage = true;
    bool m_adjustsWhenDisabled = true;
};

} // namespace ui
