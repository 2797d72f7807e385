#pragma once

#include "platform/TimerService.h"
#include "rooms/ControlTarget.h"
#include "ui/AnswerWait.h"
#include "ui/PagedContainer.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class QLabel;

namespace ui {
class ImageButton;
class ImageView;
} // namespace ui

// The control page of one room or of one group: its target (UnitTarget). A
// pager makes it with its target, shows it as one of its pages
// (ui::PagedContainer), which hands it the status reports ("70Command"); the
// page draws itself from the record each time it appears.
//
// A change goes out at once (the temperature and fan keys 0.5 s after the
// last press) behind a touch-blocking busy overlay with an 8.0 s guard that
// ends the wait with "连接超时." and shows the record's values again. Its
// answer, on the change's own reply, writes it into the record, also when it
// comes after the guard; a room change's wait then ends with the room's
// status report ("OK"), a group change's with the answer itself. What
// differs between a room and a group is the page's target. While another
// screen covers the page, it never touches the overlay.
class RoomDetailViewController : public ui::ViewController,
                                 public ui::PagedContainer::Page,
                                 private ControlScreen,
                                 private ui::TableViewDataSource
{
    Q_OBJECT
public:
    using Change = ControlTarget::Change;

    static constexpr int kDebounceMs = 500;
    static constexpr int kAnswerGuardMs = ui::AnswerWait::kGuardMs;
    static constexpr int kFaultTickMs = 2000;
    static constexpr int kQueryFadeMs = 250;

    explicit RoomDetailViewController(QObject *parent = nullptr);
    ~RoomDetailViewController() override;

    // The context, fixed when the pager makes the page: a room keeps its
    // record, a group its number (groupList is rebuilt with new records, so
    // the group is looked up by number each time it is used).
    void setTarget(std::shared_ptr<UnitTarget> target) { m_target = std::move(target); }
    const std::shared_ptr<UnitTarget> &target() const { return m_target; }

    // Draws the page from its record (the pagers' updateRoomState and
    // updateGroupState); also done each time the page appears.
    void updateState();

    // A status report ("DeviceMAC"), handed over by the pager.
    void didParsed70Command(const QString &mac);
    void receive(const QString &notification, const QVariantMap &userInfo) override;

    // Actions of the controls.
    void switchRoom();
    void addTemp();
    void subTemp();
    void changeMode();
    void changeModeToZL();
    void changeModeToZR();
    void addWind();
    void subWind();
    void sleepAction();
    void outtingAction();
    void windTBAction();
    void windLRAction();
    void openFuncView();
    void closeFuncView();
    void openQueryView();
    void closeQueryView();
    void moreAction();
    void back();

    // The page's height: the screen below the navigation bar.
    static int pageHeight();
    // Where a pager shows its pages: that part of the screen.
    static QRect pageFrame();

    // Presentation helpers (pure).
    static QString modeName(int mode);
    static QString imageForMode(int mode, int state); // state 1 normal, 0 disabled; empty for no picture
    static int nextMode(int mode);
    static int nextWind(int wind, int mode);
    static QString windText(int wind);

    // What the page shows now (tests and tools).
    int currentTemp() const { return m_working.temp; }
    int currentWind() const { return m_working.wind; }
    QStringList faultArray() const { return m_faultArray; }
    QStringList queryArray() const { return m_queryArray; }
    bool isAwaitingAnswer() const { return m_wait.isWaiting(); }
    QWidget *queryView() const { return m_subviewQuery; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Drops the guard, the debounce (a pending press is lost) and the ticker.
    void viewDidDisappear(bool animated) override;

private:
    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    int heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    void buildControls();
    QWidget *makeQueryView();

    // Sending and answers.
    bool canSend();
    void sendChange(Change kind, int offset, int value);
    void awaitAnswer(const LinkReplyPtr &reply, const ControlTarget::SentChange &change) override;
    void showTaken(const ControlTarget::SentChange &) override {}
    void changeAnswered(const ControlTarget::SentChange &change);
    void readDataTimeout();

    // The refusals of the temperature and fan keys, with their error texts.
    bool temperatureLocked() const;
    bool fanRefused() const;
    // Presses of one kind within 0.5 s send once, 0.5 s after the last.
    void debounceTemp();
    void debounceWind();
    void changeTemp();
    void changeWindLevel();
    void sendWind();
    void sendMode(int mode);
    void toggle(Change kind);
    void dropPendingPresses();

    void showOnOffLook();
    void showOnLook(int wind);
    void showOffLook();
    void showMode(int mode);
    void showWind(int wind);
    void showTemp(int temp);
    void funcViewState();
    void showFaults(const QStringList &faults);
    void showFaultScroll();
    void faultListScrolled();

    std::shared_ptr<UnitTarget> m_target;

    ControlTarget::Working m_working;
    int m_shownTemp = 0;

    ui::AnswerWait m_wait;
    Timer m_timerForTemp;
    Timer m_timerForWind;
    Timer m_timerForFault;

    QStringList m_faultArray;
    QStringList m_queryArray;

    // Controls (children of the view).
    ui::ImageView *m_ivRoomImage = nullptr;
    ui::ImageView *m_ivFs = nullptr;
    QLabel *m_labelTemp = nullptr;
    ui::ImageView *m_ivTempUnit = nullptr;
    QLabel *m_labelMode = nullptr;
    QLabel *m_labelQjf = nullptr;
    QLabel *m_labelFengsu = nullptr;
    QLabel *m_labelFs = nullptr;
    QLabel *m_labelZl = nullptr;
    QLabel *m_labelZr = nullptr;
    QLabel *m_labelFunc = nullptr;
    QLabel *m_labelSwitch = nullptr;
    QLabel *m_labelSleep = nullptr;
    QLabel *m_labelOut = nullptr;
    QLabel *m_labelWindTB = nullptr;
    QLabel *m_labelWindLR = nullptr;
    ui::ImageButton *m_btnSwitch = nullptr;
    ui::ImageButton *m_btnAddTemp = nullptr;
    ui::ImageButton *m_btnSubTemp = nullptr;
    ui::ImageButton *m_btnMode = nullptr;
    ui::ImageButton *m_btnFs = nullptr;
    ui::ImageButton *m_btnZl = nullptr;
    ui::ImageButton *m_btnZr = nullptr;
    ui::ImageButton *m_btnAddWind = nullptr;
    ui::ImageButton *m_btnSubWind = nullptr;
    ui::ImageButton *m_btnFunc = nullptr;
    ui::ImageButton *m_btnSleep = nullptr;
    ui::ImageButton *m_btnOut = nullptr;
    ui::ImageButton *m_btnWindTB = nullptr;
    ui::ImageButton *m_btnWindLR = nullptr;
    ui::ImageButton *m_btnCloseFunc = nullptr;
    ui::ImageButton *m_btnMore = nullptr;
    ui::ImageButton *m_btnBack = nullptr;
    ui::ImageButton *m_btnQuery = nullptr;
    QWidget *m_subviewBottom = nullptr;
    QWidget *m_subviewFunc = nullptr;
    QPointer<QWidget> m_subviewQuery; // on the window's panel layer, made when first opened, owned here
    ui::TableView *m_tvFunc = nullptr;
    ui::TableView *m_tvFault = nullptr;
};
