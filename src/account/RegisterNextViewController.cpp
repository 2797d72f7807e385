#include "account/RegisterNextViewController.h"

#include "link/LinkEngine.h"
#include "services/AccountSecrets.h"
#include "services/FormCheck.h"
#include "ui/BarButton.h"
#include "ui/FormWidgets.h"
#include "ui/ImageButton.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/ScreenBackground.h"
#include "ui/Widgets.h"

#include <QLineEdit>

RegisterNextViewController::RegisterNextViewController(LinkEngine &engine, QObject *parent)
    : ui::ViewController(parent), m_engine(engine)
{
    setTitle(QStringLiteral("注册"));
}

void RegisterNextViewController::loadView()
{
    auto *root = new QWidget;
    root->resize(ui::Metrics::screenSize());
    ui::ScreenBackground::getBackgroundImg(root);
    // A tap on the background ends editing.
    ui::Widgets::button(root, {}, root->rect(), [this] { closedKeyBoard(); });

    m_bgView = new QWidget(root);
    m_bgView->setObjectName(QStringLiteral("bg_view"));
    m_bgView->setGeometry(0, ui::Metrics::navigationBarHeight + 30, ui::Metrics::width(), 240);
    m_userNameField = ui::FormWidgets::inputField(QStringLiteral("用户名(2~10个字符)"), QRect(30, 0, 260, 40), m_bgView);
    m_userNameField->setObjectName(QStringLiteral("userName_field"));
    m_passwordField = ui::FormWidgets::passwordField(QStringLiteral("密码(6~10个字符)"), QRect(30, 55, 260, 40), m_bgView);
    m_passwordField->setObjectName(QStringLiteral("password_field"));
    m_repeatPwdField = ui::FormWidgets::passwordField(QStringLiteral("再次输入密码"), QRect(30, 110, 260, 40), m_bgView);
    m_repeatPwdField->setObjectName(QStringLiteral("repeatPwd_field"));
    m_confirmBtn = ui::FormWidgets::wideButton(QStringLiteral("注册"), m_bgView);
    m_confirmBtn->setObjectName(QStringLiteral("confirm_btn"));
    m_confirmBtn->setGeometry(30, 175, 260, 44);
    connect(m_confirmBtn, &QAbstractButton::clicked, this, &RegisterNextViewController::clickConfirm);

    setView(root);
}

void RegisterNextViewController::viewDidLoad()
{
    navigationItem().setLeftView(ui::BarButton::back(this, [this] { back(); }));
}

void RegisterNextViewController::closedKeyBoard()
{
    for (QLineEdit *field : {m_userNameField, m_passwordField, m_repeatPwdField})
        field->clearFocus();
}

void RegisterNextViewController::clickConfirm()
{
    closedKeyBoard();
    // Only the trimmed name and password go out: spaces alone are none, and
    // the lengths checked are those of what is sent.
    const QString typedPassword = m_passwordField->text();
    const QString repeat = m_repeatPwdField->text();
    const QString name = m_userNameField->text().trimmed();
    const QString password = typedPassword.trimmed();
    if (!ui::FormWidgets::passes(FormCheck::firstFailure({
            {name.isEmpty(), "请输入用户名"},
            {FormCheck::outside(name, 2, 10), "用户名请输入2~10个字符"},
            {password.isEmpty(), "请输入密码"},
            {FormCheck::outside(password, 6, 10), "密码请输入6~10个字符"},
            {repeat.isEmpty(), "请再次输入密码"},
            {typedPassword != repeat, "输入密码不一致"},
            {!m_engine.isServerConnected(), "网络错误，请检查网络."},
        })))
        return;
    // No wait: the engine shows the relay's outcome, and a lost answer leaves the form as it is.
    m_engine.send02CommandFrame(name, AccountSecrets::MD5(password), m_macArr)
        ->onFinished(this, [this](const LinkReply &reply) {
            if (reply.isAnswered() && isShown())
                backHome();
        });
}

void RegisterNextViewController::backHome()
{
    if (navigationController())
        navigationController()->popToRoot();
}

void RegisterNextViewController::back()
{
    if (navigationController())
        navigationController()->pop();
}
