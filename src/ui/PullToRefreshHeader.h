#pragma once

#include <QDateTime>
#include <QWidget>

namespace ui {

class PullToRefreshHeader;
class ScrollView;

class PullToRefreshDelegate
{
public:
    virtual ~PullToRefreshDelegate() = default;
    // The list was pulled beyond the threshold and let go: start loading.
    virtual void refreshHeaderDidTriggerRefresh(PullToRefreshHeader *header) = 0;
    virtual bool refreshHeaderDataSourceIsLoading(PullToRefreshHeader *header) = 0;
    virtual QDateTime refreshHeaderDataSourceLastUpdated(PullToRefreshHeader *header) = 0;
};

// The header above a list that is pulled down to reload it. The screen passes
// it the list's scrolling and end of dragging:
//     connect(table, &ScrollView::scrolled, header, [=] { header->scrollViewDidScroll(table); });
//     connect(table, &ScrollView::endedDragging, header, [=] { header->scrollViewDidEndDragging(table); });
// and, when loading is done, scrollViewDataSourceDidFinishedLoading(table).
// Its texts: "下拉可以刷新..." while pulled, "松开即可刷新..." beyond 65
// points, "加载中..." while loading (the list keeps a top inset of 60), and
// "最后更新: " with the last update.
class PullToRefreshHeader : public QWidget
{
    Q_OBJECT
public:
    enum class State { Normal, Pulling, Loading };

    explicit PullToRefreshHeader(QWidget *parent = nullptr);
    void setDelegate(PullToRefreshDelegate *delegate) { m_delegate = delegate; }

    void scrollViewDidScroll(ScrollView *scrollView);
    void scrollViewDidEndDragging(ScrollView *scrollView);
    void scrollViewDataSourceDidFinishedLoading(ScrollView *scrollView);
    void refreshLastUpdatedDate();

    State state() const { return m_state; }
    QString statusText() const;
    QString lastUpdatedText() const { return m_lastUpdated; }

    static constexpr int kThreshold = 65;
    static constexpr int kLoadingInset = 60;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setState(State state);

    PullToRefreshDelegate *m_delegate = nullptr;
    State m_state = State::Normal;
    QString m_lastUpdated;
};

} // namespace ui
