/*
 * Builds a pager of guide pictures and reports the tap on the button of its last page. The
 * constructor sets up the paging area, then fills it; the screen height chooses both the picture
 * set and the button's place. A click goes from the button through btnClick to the delegate.
 */
#include "ui/CustomScrollView.h"

#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/Metrics.h"
#include "ui/ScrollView.h"

namespace ui {

namespace {
constexpr int kTallScreen = 568;
} // namespace

CustomScrollView::CustomScrollView(const QRect &frame, CustomScrollViewDelegate *delegate, QWidget *parent)
    : QWidget(parent), m_delegate(delegate)
{
    setObjectName(QStringLiteral("customScrollView"));
    setGeometry(frame);
    m_scroll = new PagingScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scroll"));
    m_scroll->setBounces(false);
    // The y is relative to the pager: framed at y 20, it shows the pictures from 20 below its own
    // top, and their lowest 20 are cut off until the pager is made taller.
    m_scroll->setGeometry(0, frame.y(), frame.width(), frame.height());
    configureControlImage();
}

QString CustomScrollView::pictureName(int page, int screenHeight)
{
    return QStringLiteral("guide_page%1_%2").arg(page).arg(screenHeight == kTallScreen ? "i5" : "i4");
}

QRect CustomScrollView::startButtonFrame(int screenHeight)
{
    return {80, screenHeight == kTallScreen ? 400 : 340, 160, 70};
}

void CustomScrollView::configureControlImage()
{
    const int screenHeight = Metrics::height();
    QList<QWidget *> pages;
    for (int page = 1; page <= kPages; ++page) {
        auto *picture = new ImageView(m_scroll);
        picture->setObjectName(QStringLiteral("guidePage%1").arg(page));
        picture->setImageNamed(pictureName(page, screenHeight));
        pages << picture;
    }
    // Each picture is as large as the paging area.
    m_scroll->setPages(pages);

    // The list holds only the ImageViews made above, which makes the cast below valid. As a child
    // of the last picture, the button scrolls with that page.
    QWidget *last = pages.last();
    static_cast<ImageView *>(last)->setUserInteractionEnabled(true);
    m_startButton = new ImageButton(last);
    m_startButton->setObjectName(QStringLiteral("startButton"));
    m_startButton->setImage(QStringLiteral("guide_begin_normal"), ImageButton::Normal);
    m_startButton->setImage(QStringLiteral("guide_begin_selected"), ImageButton::Highlighted);
    m_startButton->setAdjustsImageWhenHighlighted(false);
    m_startButton->setGeometry(startButtonFrame(screenHeight));
    connect(m_startButton, &QAbstractButton::clicked, this, &CustomScrollView::btnClick);
}

void CustomScrollView::btnClick()
{
    // Without a delegate the tap does nothing.
    if (m_delegate)
        m_delegate->didClickScrollBtn(m_startButton);
}

} // namespace ui
