/*
 * Runs the pull-to-refresh states and paints their texts. Scrolling during a drag switches between
 * Normal and Pulling, letting go far enough enters Loading and tells the delegate, and the
 * screen's report that loading is done leads back to Normal. The delegate's own loading flag is
 * asked as well as the state, so a load begun elsewhere also holds off a pull.
 */
#include "ui/PullToRefreshHeader.h"

#include "ui/Appearance.h"
#include "ui/ScrollView.h"

#include <QLocale>
#include <QPainter>

namespace ui {

PullToRefreshHeader::PullToRefreshHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName("refreshHeader");
    // Presses over the header go to the widget beneath it, so a drag can start there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString PullToRefreshHeader::statusText() const
{
    switch (m_state) {
    case State::Pulling:
        return QStringLiteral("松开即可刷新...");
    case State::Loading:
        return QStringLiteral("加载中...");
    case State::Normal:
        break;
    }
    return QStringLiteral("下拉可以刷新...");
}

void PullToRefreshHeader::refreshLastUpdatedDate()
{
    if (!m_delegate)
        return;
    const QDateTime date = m_delegate->refreshHeaderDataSourceLastUpdated(this);
    // AM and PM whatever the system's language.
    m_lastUpdated = QStringLiteral("最后更新: ") + QLocale::c().toString(date, QStringLiteral("MM/dd/yyyy hh:mm AP"));
    update();
}

void PullToRefreshHeader::setState(State state)
{
    m_state = state;
    // Each return to Normal asks the delegate for the date again, so the delegate must have its
    // new date before it reports the end of loading.
    if (state == State::Normal)
        refreshLastUpdatedDate();
    update();
}

void PullToRefreshHeader::scrollViewDidScroll(ScrollView *scrollView)
{
    const bool loading = m_delegate && m_delegate->refreshHeaderDataSourceIsLoading(this);
    if (m_state == State::Loading || loading)
        return;
    // Above its top the list has a negative offset: y -80 is a pull of 80.
    const int pulled = -scrollView->contentOffset().y();
    if (scrollView->isDragging()) {
        // Exactly 65 changes nothing: 66 switches to Pulling, 64 back to Normal.
        if (m_state == State::Pulling && pulled < kThreshold && pulled > 0)
            setState(State::Normal);
        else if (m_state == State::Normal && pulled > kThreshold)
            setState(State::Pulling);
    }
}

void PullToRefreshHeader::scrollViewDidEndDragging(ScrollView *scrollView)
{
    const bool loading = m_delegate && m_delegate->refreshHeaderDataSourceIsLoading(this);
    if (-scrollView->contentOffset().y() > kThreshold && !loading && m_state != State::Loading) {
        // State and inset are set before the delegate is told, so a load that finishes inside that
        // call still ends in Normal with no inset.
        setState(State::Loading);
        scrollView->setContentInsetTop(kLoadingInset);
        if (m_delegate)
            m_delegate->refreshHeaderDidTriggerRefresh(this);
    }
}

void PullToRefreshHeader::scrollViewDataSourceDidFinishedLoading(ScrollView *scrollView)
{
    scrollView->setContentInsetTop(0);
    // Only a list still resting above its top is moved; one scrolled further down keeps its place.
    if (scrollView->contentOffset().y() < 0)
        scrollView->setContentOffset(QPoint(scrollView->contentOffset().x(), 0), true);
    setState(State::Normal);
}

void PullToRefreshHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Appearance::kRefreshText);
    painter.setFont(Appearance::systemFont(13, true));
    // Measured from the bottom edge, which the pull reveals first: at height 100 the two lines
    // start at 52 and 72.
    const QRect band(0, height() - 48, width(), 20);
    painter.drawText(band, Qt::AlignCenter, statusText());
    painter.setFont(Appearance::systemFont(12));
    painter.drawText(band.translated(0, 20), Qt::AlignCenter, m_lastUpdated);
}

} // namespace ui
