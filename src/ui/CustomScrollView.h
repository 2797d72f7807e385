#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

namespace ui {

class ImageButton;
class PagingScrollArea;

// Told when the start button on the last page of a CustomScrollView is tapped.
class CustomScrollViewDelegate
{
public:
    virtual ~CustomScrollViewDelegate() = default;
    virtual void didClickScrollBtn(ImageButton *button) = 0;
};

// The guide: four full-width pictures side by side that page horizontally
// only, without bouncing; the last carries the start button. The picture set
// and the button's place follow the screen: "guide_page<d>_i5" and y 400 on
// the 568-point screen, "guide_page<d>_i4" and y 340 on any other.
//
// The paging area gets the frame's size and lies at the frame's y inside the
// pager, so that a pager framed at y 20 and later stretched over the whole
// window keeps its pictures below the status strip. The pager's own
// background is clear. The delegate is not owned: it is the screen that
// shows the pager, which outlives it.
class CustomScrollView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPages = 4;

    CustomScrollView(const QRect &frame, CustomScrollViewDelegate *delegate, QWidget *parent = nullptr);

    static QString pictureName(int page, int screenHeight); // page 1 to 4
    static QRect startButtonFrame(int screenHeight);        // on the last page

    PagingScrollArea *scroll() const { return m_scroll; }
    ImageButton *startButton() const { return m_startButton; }

private:
    void configureControlImage();
    void btnClick();

    CustomScrollViewDelegate *m_delegate = nullptr;
    PagingScrollArea *m_scroll = nullptr;
    ImageButton *m_startButton = nullptr;
};

} // namespace ui
