#include "account/ForgetPwdController.h"

#include "link/LinkAnswers.h"
#include "link/LinkEngine.h"
#include "model/Address.h"
#include "model/SharedState.h"
#include "services/AccountChanges.h"
#include "services/ControllerList.h"
#include "services/FormCheck.h"
#include "ui/AnswerWait.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/FormWidgets.h"
#include "ui/ImageButton.h"
#include "ui/KeyboardLift.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/ScreenBackground.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"
#include "ui/Widgets.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// A controller's MAC in the list, orange whether highlighted or not.
class MacCell : public ui::TableViewCell
{
public:
    MacCell() : ui::TableViewCell(QStringLiteral("cell"))
    {
        setSelectionStyleNone(true);
        mac = ui::Widgets::label(this, {}, {}, ui::Appearance::systemFont(13, true), ui::Appearance::kOrange);
    }
    void resizeEvent(QResizeEvent *) override { mac->setGeometry(12, 0, width() - 12, height()); }

    QLabel *mac = nullptr;
};

// A field the user does not type into: it shows what the screen fills in.
QLineEdit *shownField(const QString &placeholder, const QRect &frame, QWidget *parent)
{
    // Read-only stops typing but not setText, which is how this screen fills these fields; without
    // focus they also stay out of the tab order.
    QLineEdit *field = ui::FormWidgets::inputField(placeholder, frame, parent);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

} // namespace

ForgetPwdController::ForgetPwdController(LinkEngine &engine, QObject *parent)
    : ui::ViewController(parent), m_engine(engine)
{
    setTitle(QStringLiteral("找回密码"));
}

ForgetPwdController::~ForgetPwdController() = default;

void ForgetPwdController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    // The factory holds the engine by reference and each controller keeps that reference, so the
    // engine must outlive both.
    board.registerScreen(QStringLiteral("ForgetPwdController"), [&engine] { return new ForgetPwdController(engine); });
}

void ForgetPwdController::loadView()
{
    auto *root = new QWidget;
    root->resize(ui::Metrics::screenSize());
    ui::ScreenBackground::getBackgroundImg(root);
    ui::Widgets::button(root, {}, root->rect(), [this] { closedKeyBoard(); });

    m_contentView = new QWidget(root);
    m_contentView->setObjectName(QStringLiteral("content_view"));
    m_contentView->setGeometry(0, ui::Metrics::navigationBarHeight + 20, ui::Metrics::width(), 300);

    m_macAdrField = shownField(QStringLiteral("请选择中央控制器的Mac地址"), QRect(30, 0, 260, 40), m_contentView);
    m_macAdrField->setObjectName(QStringLiteral("macAdr_field"));
    m_macAdrField->resize(220, 40);
    m_arrowsBtn = ui::Widgets::button(m_contentView, QStringLiteral("arrows_btn"), {250, 0, 40, 40},
                                      [this] { openlist(); });

    m_userNameField = shownField(QStringLiteral("用户名"), QRect(30, 55, 260, 40), m_contentView);
    m_userNameField->setObjectName(QStringLiteral("userName_field"));
    m_passwordField = ui::FormWidgets::passwordField(QStringLiteral("新密码(6～10个字符)"), QRect(30, 110, 260, 40),
                                                     m_contentView);
    m_passwordField->setObjectName(QStringLiteral("password_field"));
    m_repeatPwdField = ui::FormWidgets::passwordField(QStringLiteral("再次输入新密码"), QRect(30, 165, 260, 40),
                                                      m_contentView);
    m_repeatPwdField->setObjectName(QStringLiteral("repeatPwd_field"));
    m_confirmBtn = ui::FormWidgets::wideButton(QStringLiteral("确定"), m_contentView);
    m_confirmBtn->setObjectName(QStringLiteral("confirm_btn"));
    m_confirmBtn->setGeometry(30, 230, 260, 44);
    connect(m_confirmBtn, &QAbstractButton::clicked, this, &ForgetPwdController::clickConfirm);

    // Over the fields below it when open.
    m_nameTable = new ui::TableView(m_contentView);
    m_nameTable->setObjectName(QStringLiteral("name_table"));
    m_nameTable->setGeometry(30, 40, 260, 0);
    m_nameTable->setDataSource(this);
    m_nameTable->setStyleSheet(
        QStringLiteral("background: %1;").arg(ui::Appearance::styleColor(ui::Appearance::kWhite)));
    m_nameTable->raise();

    setView(root);
    new ui::KeyboardLift(root); // lives with the view
}

void ForgetPwdController::viewDidLoad()
{
    navigationItem().setLeftView(ui::BarButton::back(this, [this] { back(); }));
    m_macArr = ControllerList::uniqueByMac(SharedState::shared().hostList);
    m_nameTable->reloadData();
    setListOpen(false);
}

// ---- The controller list ----------------------------------------------------------------------

bool ForgetPwdController::isListOpen() const { return ui::FormWidgets::isDropDownOpen(m_nameTable); }

// The one place that opens or closes the list. It passes arrow button and table together, and
// isListOpen asks the table, so there is no separate flag to keep in step.
void ForgetPwdController::setListOpen(bool open)
{
    ui::FormWidgets::setDropDownOpen(m_arrowsBtn, m_nameTable, open);
}

void ForgetPwdController::openlist()
{
    setListOpen(!isListOpen());
}

void ForgetPwdController::chooseController(int row)
{
    if (row < 0 || row >= m_macArr.size())
        return;
    const QString mac = m_macArr.at(row)->MAC;
    m_macAdrField->setText(mac);
    // The name shown belongs to the controller shown, or is none.
    m_userNameField->clear();
    m_engine.send0CCommandFrame(mac)->onFinished(this, [this, mac](const LinkReply &reply) { getEmailName(mac, reply); });
    setListOpen(false);
}

void ForgetPwdController::getEmailName(const QString &mac, const LinkReply &reply)
{
    const auto user = reply.answer<LinkAnswers::BoundUser>();
    if (user && sameAddress(mac, m_macAdrField->text()))
        m_userNameField->setText(user->name);
}

int ForgetPwdController::numberOfRows(ui::TableView *, int) { return int(m_macArr.size()); }

int ForgetPwdController::heightForRow(ui::TableView *, const ui::IndexPath &) { return 34; }

// The cast holds because only MacCell objects are made for this table under this identifier. A
// reused cell still carries its former row's MAC, so the text is set on each call.
ui::TableViewCell *ForgetPwdController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<MacCell *>(table->dequeueReusableCell(QStringLiteral("cell")));
    if (!cell)
        cell = new MacCell;
    cell->mac->setText(m_macArr.at(indexPath.row)->MAC);
    return cell;
}

void ForgetPwdController::didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // The highlight is dropped when the table returns a cell; the choice goes ahead either way.
    if (ui::TableViewCell *cell = table->cellForRow(indexPath))
        cell->setSelected(false);
    chooseController(indexPath.row);
}

// ---- The new password -------------------------------------------------------------------------

void ForgetPwdController::closedKeyBoard()
{
    // Only these two can hold the focus; the MAC and user name fields refuse it.
    for (QLineEdit *field : {m_passwordField, m_repeatPwdField})
        field->clearFocus();
}

void ForgetPwdController::clickConfirm()
{
    closedKeyBoard();
    const QString user = m_userNameField->text();
    const QString password = m_passwordField->text();
    const QString repeat = m_repeatPwdField->text();
    // The relay first: without it nothing below can be asked or sent.
    if (!ui::FormWidgets::passes(FormCheck::firstFailure({
            {!m_engine.isServerConnected(), "无网络连接，请检查网络."},
            {m_macAdrField->text().isEmpty(), "请选择Mac地址"},
            {user.isEmpty(), "请获取用户名"},
            // Only the trimmed password goes out: spaces alone are no password.
            {password.trimmed().isEmpty(), "请输入新密码"},
            {FormCheck::outside(password, 6, 10), "密码请输入6～10个字符"},
            {repeat.isEmpty(), "请再次输入新密码"},
            {password != repeat, "输入新密码不一致"},
        })))
        return;
    // A refusal is shown by the engine; a screen that has gone shows nothing.
    AccountChanges::resetPassword(m_engine, user.trimmed(), password.trimmed())
        ->onFinished(this, [this](const LinkReply &reply) {
            if (reply.isAnswered() && isShown())
                editSuccess();
        });
}

void ForgetPwdController::editSuccess()
{
    ui::StatusOverlay::shared().showSuccess(QStringLiteral("修改密码成功!"), ui::AnswerWait::kTextShownMs);
    m_backTimer.singleShot(this, kBackDelayMs, [this] { back(); });
}

void ForgetPwdController::back()
{
    if (navigationController())
        navigationController()->pop();
}
