#include "account/RegisterViewController.h"

#include "account/RegisterNextViewController.h"
#include "model/SharedState.h"
#include "platform/Alerts.h"
#include "services/ControllerList.h"
#include "ui/Animations.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/FormWidgets.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/ScreenBackground.h"
#include "ui/ScrollView.h"
#include "ui/Storyboard.h"
#include "ui/Widgets.h"

#include <QLabel>

namespace {

const char kTerms[] =
    "欢迎注册 Kivo 账号。\n\n"
    "1. 注册时您选择的中央控制器将绑定到新账号，之后可以通过服务器在任何地方控制它们的空调。\n"
    "2. 一台中央控制器只能绑定一个账号；已被绑定的中央控制器需先由原账号在“设定”中解除绑定。\n"
    "3. 请妥善保管您的用户名和密码，不要告诉他人。\n"
    "4. 请只绑定和控制您有权使用的设备。\n\n"
    "点击“同意”即表示您已阅读并接受以上条款。";

// One controller found on the local network, with its round check mark.
class ControllerCell : public ui::TableViewCell
{
public:
    ControllerCell() : ui::TableViewCell(QStringLiteral("cell"))
    {
        setSelectionStyleNone(true);
        title = ui::Widgets::label(this, {}, {}, ui::Appearance::systemFont(15, true), ui::Appearance::kInputText);
        mark = new ui::ImageView(this);
        mark->setObjectName(QStringLiteral("checkMark"));
    }

    void setChosen(bool chosen)
    {
        mark->setImageNamed(chosen ? QStringLiteral("round_btn_selected") : QStringLiteral("round_btn_normal"));
    }

    void resizeEvent(QResizeEvent *) override
    {
        // In a cell 320 wide the title ends at x 275 and the mark starts at 280, so a long title
        // cannot run under the mark.
        title->setGeometry(15, 0, width() - 60, height());
        mark->setGeometry(width() - 40, (height() - 22) / 2, 22, 22);
    }

    QLabel *title = nullptr;
    ui::ImageView *mark = nullptr;
};

} // namespace

RegisterViewController::RegisterViewController(QObject *parent) : ui::ViewController(parent)
{
    setTitle(QStringLiteral("注册"));
}

void RegisterViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    board.registerScreen(QStringLiteral("RegisterViewController"), [] { return new RegisterViewController; });
    // Only the second step talks to the engine, so the first screen is created without it. The
    // reference kept by this factory requires the engine to outlive the registration.
    board.registerScreen(QStringLiteral("RegisterNextViewController"),
                         [&engine] { return new RegisterNextViewController(engine); });
    board.registerSegue(QStringLiteral("goRegisterSegue"), QStringLiteral("RegisterNextViewController"),
                        ui::Storyboard::Push);
}

void RegisterViewController::loadView()
{
    auto *root = new QWidget;
    root->resize(ui::Metrics::screenSize());
    ui::ScreenBackground::getBackgroundImg(root);

    const int top = ui::Metrics::navigationBarHeight;
    m_contentView = new QWidget(root);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setGeometry(0, top, ui::Metrics::width(), ui::Metrics::height() - top);

    ui::Widgets::label(m_contentView, {}, QStringLiteral("请选择要绑定到新账号的中央控制器"),
                       {15, 10, ui::Metrics::width() - 30, 30}, ui::Appearance::systemFont(14),
                       ui::Appearance::kDarkGrey);

    const int listHeight = m_contentView->height() - 120;
    m_listTable = new ui::TableView(m_contentView);
    m_listTable->setObjectName(QStringLiteral("list_table"));
    m_listTable->setGeometry(0, 45, ui::Metrics::width(), listHeight);
    m_listTable->setDataSource(this);

    m_nextBtn = ui::FormWidgets::wideButton(QStringLiteral("下一步"), m_contentView);
    m_nextBtn->setObjectName(QStringLiteral("next_btn"));
    m_nextBtn->setGeometry(30, 45 + listHeight + 15, 260, 44);
    connect(m_nextBtn, &QAbstractButton::clicked, this, &RegisterViewController::goRegister);

    setView(root);
}

void RegisterViewController::viewDidLoad()
{
    navigationItem().setLeftView(ui::BarButton::back(this, [this] { back(); }));
    m_hosts = ControllerList::uniqueByMac(SharedState::shared().hostList);
    // Must have exactly one entry per host, because cellForRow and didSelectRow index both lists
    // with the same row. Both are filled before reloadData, which makes the table ask for rows.
    m_choiceArr = QStringList(m_hosts.size(), QStringLiteral("0"));
    m_listTable->reloadData();
    m_protocolView = makeProtocolView();
}

QWidget *RegisterViewController::makeProtocolView()
{
    auto *overlay = new QWidget(view()); // moved over the navigation bar when the screen appears
    overlay->setObjectName(QStringLiteral("protocol_view"));
    overlay->setAttribute(Qt::WA_StyledBackground);
    overlay->setStyleSheet(QStringLiteral("#protocol_view { background: %1; }")
                               .arg(ui::Appearance::styleColor(ui::Appearance::kDimDeep)));
    overlay->resize(ui::Metrics::width(), ui::Metrics::height());

    auto *panel = new QWidget(overlay);
    panel->setObjectName(QStringLiteral("protocol_panel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#protocol_panel { background: %1; border-radius: 8px; }")
                             .arg(ui::Appearance::styleColor(ui::Appearance::kWhite)));
    const int panelHeight = ui::Metrics::height() - 120;
    panel->setGeometry(20, 60, ui::Metrics::width() - 40, panelHeight);

    ui::Widgets::label(panel, {}, QStringLiteral("用户协议"), {0, 10, panel->width(), 30},
                       ui::Appearance::systemFont(17, true), ui::Appearance::kInputText, Qt::AlignCenter);

    auto *scroll = new ui::ScrollView(panel, Qt::Vertical);
    scroll->setGeometry(15, 45, panel->width() - 30, panelHeight - 110);
    QLabel *terms = ui::Widgets::label(scroll->contentView(), QStringLiteral("terms"), QString::fromUtf8(kTerms), {},
                                       ui::Appearance::systemFont(14), ui::Appearance::kDarkGrey);
    terms->setWordWrap(true);
    terms->setFixedWidth(scroll->width());
    terms->adjustSize();
    scroll->setContentSize(terms->size());

    const int buttonTop = panelHeight - 55;
    const int buttonWidth = (panel->width() - 45) / 2;
    auto *refuse = ui::FormWidgets::wideButton(QStringLiteral("不同意"), panel);
    refuse->setObjectName(QStringLiteral("refuse_btn"));
    refuse->setTag(kRefuseTag);
    refuse->setGeometry(15, buttonTop, buttonWidth, 40);
    auto *accept = ui::FormWidgets::wideButton(QStringLiteral("同意"), panel);
    accept->setObjectName(QStringLiteral("accept_btn"));
    accept->setTag(kAcceptTag);
    accept->setGeometry(30 + buttonWidth, buttonTop, buttonWidth, 40);
    for (ui::ImageButton *button : {refuse, accept})
        connect(button, &QAbstractButton::clicked, this, [this, button] { clickProtocol(button->tag()); });
    overlay->hide();
    return overlay;
}

void RegisterViewController::viewWillAppear(bool)
{
    // Over the whole navigation area, bars included.
    ui::NavigationController *stack = navigationController();
    if (!m_protocolView || !stack)
        return;
    m_protocolView->setParent(stack->view());
    m_protocolView->setGeometry(0, 0, ui::Metrics::width(), ui::Metrics::height());
    m_protocolView->raise();
    ui::Animations::startPopupAnimation(m_protocolView);
}

void RegisterViewController::viewWillDisappear(bool)
{
    closeProtocol();
}

void RegisterViewController::closeProtocol()
{
    if (m_protocolView)
        ui::Animations::endPopupAnimation(std::exchange(m_protocolView, nullptr));
}

void RegisterViewController::clickProtocol(int tag)
{
    // Every tag other than kAcceptTag counts as a refusal. Refusing only pops the screen and
    // leaves closing the panel to viewWillDisappear.
    if (tag == kAcceptTag)
        closeProtocol();
    else
        back();
}

void RegisterViewController::back()
{
    if (navigationController())
        navigationController()->pop();
}

void RegisterViewController::goRegister()
{
    // Rebuilt from scratch on each tap, since the user can come back and change the ticks. Choices
    // of "0", M1, "0", M2 give M1, M2 in list order. The list has to be complete before
    // performSegue, because prepareForSegue reads it.
    m_sendArr.clear();
    for (const QString &choice : std::as_const(m_choiceArr))
        if (choice != QLatin1String("0"))
            m_sendArr << choice;
    if (m_sendArr.isEmpty()) {
        Alerts::showNotice(QStringLiteral("请选择一个中央控制器"));
        return;
    }
    performSegue(QStringLiteral("goRegisterSegue"));
}

void RegisterViewController::prepareForSegue(ui::Segue &segue)
{
    // The cast gives null for any other destination, so a further segue from this screen would
    // pass through here without effect.
    if (auto *next = qobject_cast<RegisterNextViewController *>(segue.destination))
        next->setMacArr(m_sendArr);
}

int RegisterViewController::numberOfRows(ui::TableView *, int) { return int(m_hosts.size()); }

int RegisterViewController::heightForRow(ui::TableView *, const ui::IndexPath &) { return kRowHeight; }

ui::TableViewCell *RegisterViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<ControllerCell *>(table->dequeueReusableCell(QStringLiteral("cell")));
    if (!cell)
        cell = new ControllerCell;
    // Rows count from 0 but titles from 1, so row 0 is shown as number 1.
    cell->title->setText(ControllerList::rowTitle(indexPath.row + 1, m_hosts.at(indexPath.row)->MAC));
    // Set on every pass from m_choiceArr, because a recycled cell still shows the mark of its
    // previous row.
    cell->setChosen(m_choiceArr.at(indexPath.row) != QLatin1String("0"));
    return cell;
}

void RegisterViewController::didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    const int row = indexPath.row;
    if (row < 0 || row >= m_hosts.size())
        return;
    const bool chosen = m_choiceArr.at(row) != QLatin1String("0");
    // Ticking stores the MAC itself, so goRegister needs no second lookup in m_hosts; unticking
    // puts "0" back.
    m_choiceArr[row] = chosen ? QStringLiteral("0") : m_hosts.at(row)->MAC;
    // Updates the one visible mark without a reload. If the table returns no cell for the row, the
    // choice is still recorded, and cellForRow draws it when the row is next built.
    if (auto *cell = static_cast<ControllerCell *>(table->cellForRow(indexPath)))
        cell->setChosen(!chosen);
}
