#pragma once

#include "model/KivoWiFiHost.h"
#include "platform/TimerService.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QList>

class LinkEngine;
class LinkReply;
class QLineEdit;

namespace ui {
class ImageButton;
class Storyboard;
} // namespace ui

// Password recovery: the user picks a controller of the local network by
// MAC, the relay names the account bound to it (0x0C) and the user sets a new
// password for that account (0x09).
//
// The user name cannot be typed: only the answer to the request for the
// controller shown fills it, and choosing a controller empties it first; the
// answer for a controller that is no longer shown is dropped. A new password
// the relay accepts is applied by the services (AccountChanges) from its own
// answer, also after the screen has gone: it replaces the password of that
// account's stored record.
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

    void getEmailName(const QString &mac, const LinkReply &reply);
    void editSuccess();
    void setListOpen(bool open);

    LinkEngine &m_engine;
    QList<KivoWiFiHostPtr> m_macArr;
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
