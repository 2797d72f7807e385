#pragma once

#include "ui/Appearance.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace ui {
class ImageButton;
class ImageView;
} // namespace ui

class MyToolBar;

// Told of every segment tap of a MyToolBar, also of a tap on the segment
// already selected; the button's tag is the segment index.
class MyToolBarDelegate
{
public:
    virtual ~MyToolBarDelegate() = default;
    virtual void didClickToolBtn(ui::ImageButton *button) = 0;
};

// A segmented bar of equal titled segments over a background picture, with an
// indicator picture that slides (0.1 s) under the selected segment. Segment 0
// is selected after creation.
//     auto *bar = new MyToolBar({60, 190, 200, 30}, {"下发情景", "下发命令"},
//                               "system_toolbar_bg", "system_slider", view());
//     bar->setTextColorNormal(ui::Appearance::kMidGrey, ui::Appearance::kBlack, 15);
//     bar->setDelegate(this);
class MyToolBar : public QWidget
{
    Q_OBJECT
public:
    MyToolBar(const QRect &frame, const QStringList &titleArr, const QString &bgImg, const QString &slider,
              QWidget *parent = nullptr);

    void setTextColorNormal(const QColor &normal, const QColor &selectColor, qreal font);
    void selectToolBarIndex(int index);
    void selectedToolBar(ui::ImageButton *button);

    // Weak: a delegate that is a QObject is dropped when it is destroyed.
    void setDelegate(MyToolBarDelegate *delegate);
    MyToolBarDelegate *delegate() const;

    ui::ImageView *sliderView() const { return m_sliderView; }
    QList<ui::ImageButton *> segments() const { return m_segments; }
    int selectedIndex() const { return m_selected; }

    static constexpr int kSlideMs = 100;

private:
    void colourSegments();

    ui::ImageView *m_sliderView = nullptr;
    QList<ui::ImageButton *> m_segments;
    QColor m_normalColor = ui::Appearance::kMidGrey;
    QColor m_selectColor = ui::Appearance::kBlack;
    MyToolBarDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    int m_selected = 0;
};
