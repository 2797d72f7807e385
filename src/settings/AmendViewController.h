#pragma once

#include "platform/TimerService.h"
#include "ui/AnswerWait.h"
#include "ui/ViewController.h"

#include <QString>

#include <optional>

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
// A page handles only its own answer, and only while its request is
// unanswered: a late answer of a page that is gone, or another page's answer,
// changes nothing. The value stored on an answer is the one that was sent.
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
    void changePassWordSuccess();
    void changeUserNameSuccess();
    void didSendFeedback(const WebAnswer &answer);
    void backLater(int delayMs);

    LinkEngine &m_engine;
    QString m_viewMark;
    std::optional<QString> m_sentPassword; // the latest 0x09, trimmed, until the relay accepts one
    std::optional<QString> m_sentUserName; // the latest 0x0F, as typed, until the relay accepts one
    ui::AnswerWait m_wait;
    Timer m_backTimer;

    QLineEdit *m_pwdField = nullptr;
    QLineEdit *m_againField = nullptr;
    QLineEdit *m_usmField = nullptr;
    ui::TextView *m_feedbackText = nullptr;
};
