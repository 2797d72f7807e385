#pragma once

#include "model/KivoWiFiHost.h"
#include "platform/TimerService.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QList>
#include <QStringList>

#include <optional>

class LinkEngine;
class QLineEdit;

namespace ui {
class ImageButton;
class Storyboard;
} // namespace ui

// Password recovery: the user picks a controller of the local network by
// MAC, the relay names the account bound to it (0x0C) and the user sets a new
// password for that account (0x09).
//
// The user name cannot be typed: only the relay's answer for the controller
// shown fills it, and choosing a controller empties it first. The relay's
// answers carry no MAC, so each 0x0C answer belongs to the oldest request
// still unanswered; the answer for a controller that is no longer chosen is
// dropped. A new password the relay accepted also replaces the password of
// that account's stored record.
class ForgetPwdController : public ui::ViewController, private ui::TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kBackDelayMs = 1000;

    explicit ForgetPwdController(LinkEngine &engine, QObject *parent = nullptr);
    ~ForgetPwdController() override;

    // The screen "ForgetPwdController".
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    // Actions of the controls.
    void openlist();
    void chooseController(int row);
    void clickConfirm();
    void closedKeyBoard();
    void back();

    // What the screen holds now (tests and tools).
    const QList<KivoWiFiHostPtr> &macArr() const { return m_macArr; }
    bool isListOpen() const;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    int heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    void getEmailName(const QVariantMap &userInfo);
    void editSuccess();
    void setListOpen(bool open);

    struct Reset
    {
        QString user;
        QString password;
    };

    LinkEngine &m_engine;
    QList<KivoWiFiHostPtr> m_macArr;
    QStringList m_userQueries;      // MACs whose 0x0C answer is awaited, oldest first
    std::optional<Reset> m_reset;   // the latest 0x09 sent, until the relay accepts one
    Timer m_backTimer;

    QWidget *m_contentView = nullptr;
    QLineEdit *m_macAdrField = nullptr;
    QLineEdit *m_userNameField = nullptr;
    QLineEdit *m_passwordField = nullptr;
    QLineEdit *m_repeatPwdField = nullptr;
    ui::ImageButton *m_arrowsBtn = nullptr;
    ui::ImageButton *m_confirmBtn = nullptr;
    ui::TableView *m_nameTable = nullptr;
};
