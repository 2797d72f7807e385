#pragma once

#include "rooms/ControlTarget.h"
#include "ui/AnswerWait.h"
#include "ui/ViewController.h"

#include <QList>

#include <memory>

namespace ui {
class ImageButton;
class PageDots;
class ScrollView;
class Storyboard;
} // namespace ui

// The fixed louvre positions of one room: ten vertical ones (offset 21,
// values 3 to 12) and seven horizontal ones (offset 22: 3 to 7, then 13 and
// 14, shown as the eighth and ninth position), on two panels side by side.
// A tap on the selected position chooses none (0). The more-functions page
// opens it with the target that its own target gives the swing page
// (ControlTarget::swingTarget), and the page asks that target for each tap:
//
// A room: a tap writes the room's record, sends 0x51 and waits up to 8.0 s
// for the room's status report after the room's answer, which ends the wait
// with "OK" ("连接超时." when none comes); every report of the room redraws
// the buttons from the record.
//
// The command editor's: it starts with no position selected, whatever the
// command holds; a tap writes or removes entry 21 or 22, and leaving hands
// the command back with "WindCommandChoose".
class RoomWindViewController : public ui::ViewController, private ControlScreen
{
    Q_OBJECT
public:
    static constexpr int kFirstTag = 1001;
    static constexpr int kVerticalPositions = 10;
    static constexpr int kHorizontalPositions = 7;

    explicit RoomWindViewController(QObject *parent = nullptr);

    // The screen "RoomWindViewController".
    static void registerScreens(ui::Storyboard &board);

    void setTarget(std::shared_ptr<ControlTarget> target) { m_target = std::move(target); }
    const std::shared_ptr<ControlTarget> &target() const { return m_target; }

    // Taps of the position buttons (their tags 1001 to 1010 or 1007).
    void clickWindTB(ui::ImageButton *button);
    void clickWindLR(ui::ImageButton *button);
    void backToPreviousView();
    // Marks the buttons of the record's positions.
    void updateRoomState();

    // The horizontal positions 8 and 9 are 13 and 14 on the wire.
    static int wireValueOfHorizontal(int shown);
    static int shownHorizontal(int wireValue);

    // What the page holds now (tests and tools).
    bool isAwaitingAnswer() const { return m_wait.isWaiting(); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QWidget *makePanel(const QString &name, const QString &heading, int positions, bool vertical);
    void tapPosition(ui::ImageButton *button, bool vertical);
    void awaitAnswer(const LinkReplyPtr &reply, const ControlTarget::SentChange &change) override;
    void showTaken(const ControlTarget::SentChange &change) override;
    void didParsed70Command(const QString &mac);

    std::shared_ptr<ControlTarget> m_target;
    bool m_observing = false;
    ControlTarget::Working m_working; // unused by these changes; the target's interface asks for it
    ui::AnswerWait m_wait;

    ui::ScrollView *m_svWind = nullptr;
    ui::PageDots *m_pageDots = nullptr;
    QList<ui::ImageButton *> m_windTBButtons;
    QList<ui::ImageButton *> m_windLRButtons;
};
