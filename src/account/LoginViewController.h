#pragma once

#include "platform/TimerService.h"
#include "services/UserDatabase.h"
#include "ui/AnswerWait.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QList>
#include <QString>

class LinkEngine;
class QLineEdit;
struct WebAnswer;

namespace ui {
class ImageButton;
class Storyboard;
} // namespace ui

// The login screen, presented by the room tab in a navigation stack until a
// login completes. Online (relay connection up): 0x01 to the relay and
// "Login?" to the web service, whose answer decides. Offline (relay down): the
// stored account record of a user who logged in before, with the controllers
// seen on the local network. Demo: six simulated rooms, no network at all.
//
// The form check keeps the trimmed user name and password; every later step
// uses those, not the fields. A passed check starts the login 2.0 s later
// behind a touch-blocking overlay; on success the overlay stays for the room
// tab, which replaces it with its loading text.
class LoginViewController : public ui::ViewController, private ui::TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kStartLoginDelayMs = 2000;
    static constexpr int kAutoButtonTag = 1;
    static constexpr int kRowDeleteTag = 1001;

    explicit LoginViewController(LinkEngine &engine, QObject *parent = nullptr);
    ~LoginViewController() override;

    // The screen "LoginViewController", the screens of its stack (registration,
    // password recovery) and the segues to them.
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    // Actions of the controls.
    void goLogin();
    void getTestDevice();
    void demoLogin(); // the demo control: the form check without a login, then getTestDevice
    void rememberAndAuto(ui::ImageButton *sender);
    void pushList();
    void closedKeyBoard();
    void goRegister();
    void forgetPassword();
    void configControl();
    void deleteUserInfo(ui::ImageButton *sender);

    // Steps of a login.
    void startLogin();
    void webServiceLogin();
    void loginForLocal();
    void loginSuccess();

    // What the screen holds now (tests and tools).
    QString username() const { return m_username; }
    QString password() const { return m_password; }
    const QList<AccountRecord> &userArr() const { return m_userArr; }
    bool isStartLoginPending() const { return m_startLoginTimer.isActive(); }
    bool isListOpen() const;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    int heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    bool checkForm(); // shows the first failure; on success keeps the trimmed values
    void didLogin(const WebAnswer &answer);
    void setListOpen(bool open);
    void endEditing();

    LinkEngine &m_engine;
    QString m_username;
    QString m_password;
    QList<AccountRecord> m_userArr;
    Timer m_startLoginTimer;
    ui::AnswerWait m_wait;

    QWidget *m_loginView = nullptr;
    QLineEdit *m_userName = nullptr;
    QLineEdit *m_passWord = nullptr;
    ui::ImageButton *m_arrowsBtn = nullptr;
    ui::TableView *m_nameTable = nullptr;
    ui::ImageButton *m_autoBtn = nullptr;
    ui::ImageButton *m_rememberBtn = nullptr;
    ui::ImageButton *m_loginBtn = nullptr;
    ui::ImageButton *m_demoBtn = nullptr;
    ui::ImageButton *m_forgetBtn = nullptr;
    ui::ImageButton *m_configBtn = nullptr;
};
