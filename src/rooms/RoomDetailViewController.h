#pragma once

#include "model/KivoDevice.h"
#include "model/KivoGroup.h"
#include "platform/TimerService.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QPointer>
#include <QStringList>

#include <optional>

class LinkEngine;
class QLabel;

namespace ui {
class ImageButton;
class ImageView;
class NavigationController;
} // namespace ui

// The control page of one room or of one group. A pager places the page's
// view in its scroll area and drives it: it hands the page its room (or its
// group's number) when it makes it, calls updateRoomState/updateGroupState
// when the page becomes its current page, and forwards the answers.
//
// A room change goes out as a 0x51 frame; the room's 0x51 answer writes it
// into the record and the status report (0x70) that follows ends the wait
// with "OK". A group change goes out as a group command (0x77), whose answer
// writes it into the group record and ends the wait. While a change is
// awaited a touch-blocking busy overlay covers the window; an 8.0 s guard
// ends the wait with "连接超时.".
class RoomDetailViewController : public ui::ViewController, private ui::TableViewDataSource
{
    Q_OBJECT
public:
    // The kinds of change (opt): what an answer applies.
    enum Change { OnOff = 0, Mode = 1, Fan = 2, Temperature = 3, Sleep = 4, Away = 5, SwingTB = 6, SwingLR = 7 };

    static constexpr int kDebounceMs = 500;
    static constexpr int kAnswerGuardMs = 8000;
    static constexpr int kFaultTickMs = 2000;
    static constexpr int kResultShownMs = 1000;
    static constexpr int kQueryFadeMs = 250;

    explicit RoomDetailViewController(LinkEngine &engine, QObject *parent = nullptr);
    ~RoomDetailViewController() override;

    // The context, fixed when the pager makes the page: a room page keeps its
    // record, a group page its group number (groupList is rebuilt with new
    // records, so the group is looked up by number each time it is shown).
    void setRoom(const KivoDevicePtr &room);
    void setGroupNumber(int groupID);
    KivoDevicePtr curDevice() const { return m_curDevice; }
    KivoGroupPtr curGroup() const { return m_curGroup; }
    bool isGroupPage() const { return m_groupNumber.has_value(); }

    // Called by the pagers.
    void updateRoomState();
    void updateGroupState();
    void setNavController(ui::NavigationController *navController);
    // Whether the pager is the visible screen; a covered page redraws on a
    // status report but leaves the overlay to the screen that covers it.
    void setOnScreen(bool onScreen) { m_onScreen = onScreen; }
    void didParsed51Command();
    void didParsed70Command(const QString &mac);
    void didParsed77Command();
    // Dropped timers and pending debounced sends; the pagers call it on every
    // page before they lay their pages out again.
    void viewDidDisappear(bool animated) override;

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

    // Presentation helpers (pure).
    static QString modeName(int mode);
    static QString imageForMode(int mode, int state); // state 1 normal, 0 disabled; empty for no picture
    static int nextMode(int mode);
    static int nextWind(int wind, int mode);
    static QString windText(int wind);
    static QStringList getAllRoomFaultInfo(const KivoDevice &room);
    static QStringList functionNames(const KivoDevice &room);

    // What the page shows now (tests and tools).
    int opt() const { return m_opt; }
    int currentTemp() const { return m_currentTemp; }
    int currentWind() const { return m_currentWind; }
    QStringList faultArray() const { return m_faultArray; }
    QStringList queryArray() const { return m_queryArray; }
    bool isAwaitingAnswer() const { return m_awaiting; }
    QWidget *queryView() const { return m_subviewQuery; }

protected:
    void viewDidLoad() override;

private:
    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    int heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    void buildControls();
    bool resolveGroup();
    // Whether a change can go out; a group page looks its group up again.
    bool prepareToSend();
    void sendRoom(int offset, const QByteArray &data);
    void sendGroup(int offset, int value);
    void beginWait(Change change);
    void endWaitWithSuccess();
    void readDataTimeout();

    // Debounce of the temperature and fan keys: presses of one kind within
    // 0.5 s send once, 0.5 s after the last.
    // The refusals of the temperature and fan keys, with their error texts.
    bool temperatureLocked() const;
    bool fanRefused() const;
    void debounceTemp();
    void debounceWind();
    void changeTemp();
    void changeWindLevel();
    void sendWind();
    void sendMode(int mode);
    void toggle(Change change);

    void showOnLook(int wind);
    void showOffLook();
    void showMode(int mode);
    void showWind(int wind);
    void showTemp(int temp);
    void funcViewState();
    void showFaults();
    void showFaultScroll();
    void faultListScrolled();
    int shownTemp() const;
    int recordMode() const;

    LinkEngine &m_engine;
    KivoDevicePtr m_curDevice;
    KivoGroupPtr m_curGroup;
    std::optional<int> m_groupNumber;
    QPointer<ui::NavigationController> m_navController;
    bool m_onScreen = true;

    int m_opt = OnOff;
    int m_sentState = 0; // the on/off value the last on/off change sent
    int m_currentState = 0;
    int m_currentMode = 0;
    int m_currentSleep = 0;
    int m_currentOut = 0;
    int m_currentWindTB = 0;
    int m_currentWindLR = 0;
    int m_currentTemp = 0;
    int m_currentWind = 0;
    bool m_changeTemp = false;
    bool m_changeWind = false;
    bool m_awaiting = false;      // the overlay waits for this page's change
    bool m_answerPending = false; // this page's change has not been answered

    Timer m_timerForTemp;
    Timer m_timerForWind;
    Timer m_timerForReading;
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
    QPointer<QWidget> m_subviewQuery; // on the window's panel layer, owned here
    ui::TableView *m_tvFunc = nullptr;
    ui::TableView *m_tvFault = nullptr;
};
