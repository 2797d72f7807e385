#include "settings/AmendViewController.h"

#include "link/LinkEngine.h"
#include "services/AccountChanges.h"
#include "services/FormCheck.h"
#include "services/Settings.h"
#include "services/WebService.h"
#include "shell/CustomTabBar.h"
#include "ui/BarButton.h"
#include "ui/FormWidgets.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/ScreenBackground.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"
#include "ui/TextView.h"
#include "ui/Widgets.h"

#include <QLineEdit>

namespace {

// A page's container: the full width below the navigation bar.
QWidget *pageContainer(const char *name, int height, QWidget *parent)
{
    auto *container = new QWidget(parent);
    container->setObjectName(QLatin1String(name));
    container->setGeometry(0, ui::Metrics::navigationBarHeight, ui::Metrics::width(), height);
    return container;
}

} // namespace

AmendViewController::AmendViewController(LinkEngine &engine, QObject *parent)
    : ui::ViewController(parent), m_engine(engine), m_wait(this)
{
}

AmendViewController::~AmendViewController() = default;

void AmendViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    board.registerScreen(QStringLiteral("AmendViewController"), [&engine] { return new AmendViewController(engine); });
}

// A mark that matches none of the three leaves the title as it was, and loadView then builds a
// page with only the background and its tap area.
void AmendViewController::setViewMark(const QString &mark)
{
    m_viewMark = mark;
    if (mark == kPasswordPage)
        setTitle(QStringLiteral("修改密码"));
    else if (mark == kUserNamePage)
        setTitle(QStringLiteral("修改用户名"));
    else if (mark == kFeedbackPage)
        setTitle(QStringLiteral("反馈"));
}

void AmendViewController::loadView()
{
    auto *root = new QWidget;
    root->resize(ui::Metrics::screenSize());
    ui::ScreenBackground::getBackgroundImg(root);
    // A tap on the background ends editing.
    ui::Widgets::button(root, {}, root->rect(), [this] { closedKeyBoard(); });
    if (m_viewMark == kPasswordPage)
        makePasswordView(root);
    else if (m_viewMark == kUserNamePage)
        makeUserNameView(root);
    else if (m_viewMark == kFeedbackPage)
        makeFeedbackView(root);
    setView(root);
}

// The pages share this button and slot; affirmBtnClick() finds out from the view mark which form
// to send.
ui::ImageButton *AmendViewController::affirmButton(int top, QWidget *parent)
{
    ui::ImageButton *button = ui::FormWidgets::wideButton(QStringLiteral("确定"), parent);
    button->setObjectName(QStringLiteral("affirm_btn"));
    button->setGeometry(30, top, 260, 44);
    connect(button, &QAbstractButton::clicked, this, &AmendViewController::affirmBtnClick);
    return button;
}

QWidget *AmendViewController::makePasswordView(QWidget *parent)
{
    // The height has to cover the confirm button, as a child widget is clipped to its parent: the
    // button ends at 120 + 44 = 164, within 170.
    QWidget *page = pageContainer("password_view", 170, parent);
    m_pwdField = ui::FormWidgets::passwordField(QStringLiteral("新密码(6～10个字符)"), QRect(30, 15, 260, 40), page);
    m_pwdField->setObjectName(QStringLiteral("pwd_field"));
    m_againField = ui::FormWidgets::passwordField(QStringLiteral("再次输入新密码"), QRect(30, 65, 260, 40), page);
    m_againField->setObjectName(QStringLiteral("again_field"));
    affirmButton(120, page);
    return page;
}

QWidget *AmendViewController::makeUserNameView(QWidget *parent)
{
    // The button ends at 75 + 44 = 119 here, inside the 140 of the container.
    QWidget *page = pageContainer("username_view", 140, parent);
    m_usmField = ui::FormWidgets::inputField(QStringLiteral("新用户名(2～10个字符)"), QRect(30, 15, 260, 40), page);
    m_usmField->setObjectName(QStringLiteral("usm_field"));
    affirmButton(75, page);
    return page;
}

QWidget *AmendViewController::makeFeedbackView(QWidget *parent)
{
    QWidget *page = pageContainer("feedback_view", 200, parent);
    auto *background = new ui::ImageView(QStringLiteral("login_input_bg"), page);
    background->setObjectName(QStringLiteral("feedback_bg"));
    background->setGeometry(20, 15, 280, 115);
    m_feedbackText = new ui::TextView(QStringLiteral("请输入反馈内容"), page);
    m_feedbackText->setObjectName(QStringLiteral("feedback_text"));
    // The text area lies 5 inside the background picture on all four sides: 25 to 295 within 20 to
    // 300 across, 20 to 125 within 15 to 130 down.
    m_feedbackText->setGeometry(25, 20, 270, 105);
    affirmButton(145, page);
    return page;
}

void AmendViewController::viewDidLoad()
{
    navigationItem().setLeftView(ui::BarButton::back(this, [this] { back(); }));
}

void AmendViewController::viewWillAppear(bool)
{
    CustomTabBar::hideTabBarFor(this);
}

void AmendViewController::closedKeyBoard()
{
    // Only the fields of the page that was built are non-null, hence the check. The casts give the
    // list one common element type.
    for (QWidget *field : {static_cast<QWidget *>(m_pwdField), static_cast<QWidget *>(m_againField),
                           static_cast<QWidget *>(m_usmField), static_cast<QWidget *>(m_feedbackText)})
        if (field)
            field->clearFocus();
}

void AmendViewController::back()
{
    if (navigationController())
        navigationController()->pop();
}

void AmendViewController::backLater(int delayMs)
{
    // The delay keeps the page in place while the success message is read; afterwards the screen
    // leaves by the same path as with the back button.
    m_backTimer.singleShot(this, delayMs, [this] { back(); });
}

// ---- Confirm ----------------------------------------------------------------------------------

void AmendViewController::affirmBtnClick()
{
    // Editing ends before the form is checked, so the keyboard is closed whether the check passes
    // or not.
    closedKeyBoard();
    if (m_viewMark == kPasswordPage)
        changePassword();
    else if (m_viewMark == kUserNamePage)
        changeUserName();
    else if (m_viewMark == kFeedbackPage)
        sendFeedback();
}

void AmendViewController::changePassword()
{
    const QString password = m_pwdField->text();
    const QString again = m_againField->text();
    if (!ui::FormWidgets::passes(FormCheck::firstFailure({
            // Only the trimmed password goes out: spaces alone are no password.
            {password.trimmed().isEmpty(), "请输入新密码"},
            {FormCheck::outside(password, 6, 10), "请输入6～10个字符"},
            {again.isEmpty(), "请再次输入新密码"},
            {password != again, "密码不一致，请重新输入"},
            {!m_engine.isServerConnected(), "网络异常，请检查网络."},
        })))
        return;
    showAcceptance(AccountChanges::changePassword(m_engine, password.trimmed()), QStringLiteral("修改密码成功!"));
}

void AmendViewController::changeUserName()
{
    const QString name = m_usmField->text();
    if (!ui::FormWidgets::passes(FormCheck::firstFailure({
            {name.isEmpty(), "请输入新用户名"},
            {FormCheck::outside(name, 2, 10), "请输入2～10个字符"},
            {!m_engine.isServerConnected(), "网络异常，请检查网络."},
        })))
        return;
    // The new name goes as typed.
    showAcceptance(AccountChanges::changeUserName(m_engine, name), QStringLiteral("修改用户名成功!"));
}

void AmendViewController::showAcceptance(const LinkReplyPtr &reply, const QString &text)
{
    // A refusal is shown by the engine; a page that has gone shows nothing.
    reply->onFinished(this, [this, text](const LinkReply &r) {
        if (!r.isAnswered() || !isShown())
            return;
        ui::StatusOverlay::shared().showSuccess(text, ui::AnswerWait::kTextShownMs);
        backLater(kBackDelayMs);
    });
}

// ---- Feedback ---------------------------------------------------------------------------------

void AmendViewController::sendFeedback()
{
    const QString comment = m_feedbackText->text();
    if (!ui::FormWidgets::passes(FormCheck::firstFailure({
            {comment.isEmpty(), "请输入反馈信息"},
            {comment.size() > kFeedbackMaxLength, "请输入1~100个字符"},
        })))
        return;
    // The web call's own time-out ends the wait.
    m_wait.begin({.guardMs = 0});
    const WebForm form{{QStringLiteral("session_id"), Settings::getSessionID()}, {QStringLiteral("comment"), comment}};
    WebService::post(QStringLiteral("UserFeedBack?"), form, this,
                     [this](const WebAnswer &answer) { didSendFeedback(answer); });
}

void AmendViewController::didSendFeedback(const WebAnswer &answer)
{
    // This test must come first: accepted() is false for a failed call as well, so the other order
    // would report a lost connection as a refusal.
    if (answer.failed) {
        m_wait.fail(QStringLiteral("网络错误，请检查网络."));
        return;
    }
    // An answer arrived, but its "code" is not the number 0; a body that is no JSON object ends
    // here too. The page stays open with the text still in it.
    if (!answer.accepted()) {
        m_wait.fail(QStringLiteral("上传信息失败."));
        return;
    }
    // Message and return use the same duration, so the page leaves about when the text does.
    m_wait.succeed(QStringLiteral("反馈提交成功\n感谢您的反馈!"), kFeedbackShownMs);
    backLater(kFeedbackShownMs);
}
