/*
 * Lays out equal buttons over an indicator picture and keeps one selected index. Taps and
 * selectToolBarIndex both end in selectedToolBar, which moves the indicator, recolours the titles
 * and then tells the delegate.
 */
#include "shell/MyToolBar.h"

#include "ui/Animations.h"
#include "ui/Appearance.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/Widgets.h"

MyToolBar::MyToolBar(const QRect &frame, const QStringList &titleArr, const QString &bgImg, const QString &slider,
                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName("myToolBar");
    setGeometry(frame);
    auto *background = new ui::ImageView(bgImg, this);
    background->setObjectName("toolBarBackground");
    background->setGeometry(rect());

    const int count = int(titleArr.size());
    // Whole pixels: a 200 wide bar with three titles gets segments of 66 and leaves 2 pixels free
    // at the right. Without titles the check avoids a division by zero.
    const int segmentWidth = count > 0 ? frame.width() / count : frame.width();
    // Created after the background and before the buttons, so it shows between them.
    m_sliderView = new ui::ImageView(slider, this);
    m_sliderView->setObjectName("sliderView");
    m_sliderView->setGeometry(0, 0, segmentWidth, frame.height());

    for (int i = 0; i < count; ++i) {
        ui::ImageButton *segment = ui::Widgets::button(this, QStringLiteral("segment%1").arg(i),
                                                       {segmentWidth * i, 0, segmentWidth, frame.height()});
        segment->setTitle(titleArr.at(i));
        segment->setTag(i);
        connect(segment, &QAbstractButton::clicked, this, [this, segment] { selectedToolBar(segment); });
        m_segments << segment;
    }
    colourSegments();
}

// Selects segment 0 again without moving the indicator or telling the delegate, so call it before
// choosing another segment.
void MyToolBar::setTextColorNormal(const QColor &normal, const QColor &selectColor, qreal font)
{
    m_normalColor = normal;
    m_selectColor = selectColor;
    m_selected = 0;
    colourSegments();
    for (ui::ImageButton *segment : m_segments)
        segment->setTitleFont(ui::Appearance::systemFont(font, true));
}

void MyToolBar::colourSegments()
{
    for (ui::ImageButton *segment : m_segments)
        segment->setTitleColor(segment->tag() == m_selected ? m_selectColor : m_normalColor);
}

// The delegate is told here as for a tap; an index that no segment has does nothing.
void MyToolBar::selectToolBarIndex(int index)
{
    for (ui::ImageButton *segment : m_segments)
        if (segment->tag() == index) {
            selectedToolBar(segment);
            return;
        }
}

void MyToolBar::selectedToolBar(ui::ImageButton *button)
{
    if (!button)
        return;
    ui::Animations::animate(m_sliderView, "geometry", button->geometry(), kSlideMs);
    m_selected = button->tag();
    colourSegments();
    // Comes last, so the delegate already sees the new selectedIndex().
    if (MyToolBarDelegate *d = delegate())
        d->didClickToolBtn(button);
}

void MyToolBar::setDelegate(MyToolBarDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

MyToolBarDelegate *MyToolBar::delegate() const
{
    // A null guard alone is ambiguous: the flag tells a destroyed QObject delegate from one that
    // never was a QObject.
    return m_delegateIsObject && !m_delegateObject ? nullptr : m_delegate;
}
