#pragma once

#include "link/LinkReply.h"
#include "platform/TimerService.h"
#include "ui/AnswerWait.h"
#include "ui/ViewController.h"

#include <QString>

class LinkEngine;
class QLineEdit;
struct WebAnswer;

namespace ui {
class ImageButton;
class Storyboard;
class TextView;
} // namespace ui

// The account pages of the settings tab, one page chosen by the view mark
// the settings root hands over before the page loads: "1" the password
// change (0x09), "2" the user-name change (0x0F), "3" feedback
// ("UserFeedBack?"); any other mark gives an empty page.
//
// A change the relay accepts is applied by the services (AccountChanges)
// from the answer to its own request, whether the page is still open or not;
// the page shows the acceptance and returns only while it is shown. There is
// no busy overlay for 0x09 and 0x0F: the answer may never come, and a second
// confirm is applied after the first, each from its own answer.
class AmendViewController : public ui::ViewController
{
    Q_OBJECT
public:
    inline static const QString kPasswordPage = QStringLiteral("1");
    inline static const QString kUserNamePage = QStringLiteral("2");
    inline static const QString kFeedbackPage = QStringLiteral("3");
    static constexpr int kBackDelayMs = 1000;
    static constexpr int kFeedbackShownMs = 2000;
    static constexpr int kFeedbackMaxLength = 100;

    explicit AmendViewController(LinkEngine &engine, QObject *parent = nullptr);
    ~AmendViewController() override;

    // The screen "AmendViewController".
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    void setViewMark(const QString &mark); // and the page's title
    QString viewMark() const { return m_viewMark; }

    // Actions of the controls.
    void affirmBtnClick();
    void closedKeyBoard();
    void back();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QWidget *makePasswordView(QWidget *parent);
    QWidget *makeUserNameView(QWidget *parent);
    QWidget *makeFeedbackView(QWidget *parent);
    ui::ImageButton *affirmButton(int top, QWidget *parent);

    void changePassword();
    void changeUserName();
    void sendFeedback();
    // Shows text and returns, when reply is accepted while the page is shown.
    void showAcceptance(const LinkReplyPtr &reply, const QString &text);
    void didSendFeedback(const WebAnswer &answer);
    void backLater(int delayMs);

    LinkEngine &m_engine;
    QString m_viewMark;
    ui::AnswerWait m_wait;
    Timer m_backTimer;

    QLineEdit *m_pwdField = nullptr;
    QLineEdit *m_againField = nullptr;
    QLineEdit *m_usmField = nullptr;
    ui::TextView *m_feedbackText = nullptr;
};
