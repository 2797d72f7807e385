#pragma once

#include "ui/ViewController.h"

#include <QStringList>

class LinkEngine;
class QLineEdit;

namespace ui {
class ImageButton;
}

// Registration, step 2: the user name and password of the new account. A
// passed form check sends 0x02 with the controllers chosen in step 1; the
// relay's acceptance of that request returns to the login screen while this
// screen is shown, a refusal (shown by the engine) leaves the form as it is.
class RegisterNextViewController : public ui::ViewController
{
    Q_OBJECT
public:
    explicit RegisterNextViewController(LinkEngine &engine, QObject *parent = nullptr);

    // The chosen controllers' MACs, in list order, handed over by step 1.
    void setMacArr(const QStringList &macs) { m_macArr = macs; }
    QStringList macArr() const { return m_macArr; }

    // Actions of the controls.
    void clickConfirm();
    void closedKeyBoard();
    void back();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void backHome();

    LinkEngine &m_engine;
    QStringList m_macArr;
    QWidget *m_bgView = nullptr;
    QLineEdit *m_userNameField = nullptr;
    QLineEdit *m_passwordField = nullptr;
    QLineEdit *m_repeatPwdField = nullptr;
    ui::ImageButton *m_confirmBtn = nullptr;
};
