// The guide and the help pages: the first-launch guide over the login screen
// (once per installation), the guide page of the settings stack, and the
// questions and answers with their opening and closing answers.
#include "account/ExplainViewController.h"
#include "account/GuideViewController.h"
#include "account/LoginViewController.h"
#include "account/UserQuestionView.h"
#include "support/ScreenFixture.h"
#include "ui/Animations.h"
#include "ui/AppWindow.h"
#include "ui/CustomScrollView.h"
#include "ui/ImageButton.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"
#include "ui/WrappedLabel.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A screen pushed on a stack over a root screen, on a shown window.
struct Pushed : ScreenFixture
{
    explicit Pushed(const QString &identifier)
    {
        GuideViewController::registerScreens(ui::Storyboard::main());
        UserQuestionView::registerScreens(ui::Storyboard::main());
        ExplainViewController::registerScreens(ui::Storyboard::main(), engine);
        window.show();
        root = new ui::ViewController;
        stack = new ui::NavigationController(root);
        window.setRootViewController(stack);
        screen = ui::Storyboard::main().instantiate(identifier);
        stack->push(screen, false);
    }

    ui::AppWindow window;
    ui::ViewController *root = nullptr;
    ui::NavigationController *stack = nullptr;
    QPointer<ui::ViewController> screen;
};

// The login screen as the room tab presents it at start-up.
struct LoginStart
{
    explicit LoginStart(LinkEngine &engine)
    {
        window.show();
        auto *root = new ui::ViewController;
        window.setRootViewController(root);
        login = new LoginViewController(engine);
        root->present(new ui::NavigationController(login), false);
    }
    ui::CustomScrollView *guide() const { return window.findChild<ui::CustomScrollView *>(); }

    ui::AppWindow window;
    LoginViewController *login = nullptr;
};

} // namespace

class TestGuide : public QObject
{
    Q_OBJECT

private slots:
    // Shown over the login screen on the first start only; its start button
    // fades it out (animations on) and the login screen takes input again.
    void firstLaunchGuideShowsOnceOverTheLogin()
    {
        ScreenFixture f;
        GuideViewController::registerScreens(ui::Storyboard::main());
        auto first = std::make_unique<LoginStart>(f.engine);
        ui::CustomScrollView *pager = first->guide();
        QVERIFY(pager);
        QCOMPARE(pager->geometry(), QRect(0, 0, 320, 568));
        QCOMPARE(pager->scroll()->geometry(), QRect(0, 20, 320, 548));
        QVERIFY(pager->isVisible());
        QCOMPARE(first->window.childAt(160, 300)->window(), &first->window);
        QVERIFY(pager->isAncestorOf(first->window.childAt(160, 300)));
        saveScreenshot(&first->window, "guide_first_page");
        pager->scroll()->setCurrentPage(3);
        saveScreenshot(&first->window, "guide_last_page");

        QPointer<GuideViewController> guideScreen = first->window.findChild<GuideViewController *>();
        QVERIFY(guideScreen);
        QCOMPARE(guideScreen->pager(), pager);
        ui::Animations::setEnabled(true);
        tap(pager->startButton());
        QVERIFY(ui::Animations::runningCount() > 0);
        QVERIFY(waitUntil([&] { return guideScreen.isNull(); }, 2000)); // the view, and the screen with it
        ui::Animations::setEnabled(false);
        QVERIFY(!first->guide());
        tap(first->login->view()->findChild<ui::ImageButton *>("login_btn"));
        QCOMPARE(first->window.statusOverlay()->text(), QString("请输入用户名"));

        first.reset();
        LoginStart second(f.engine);
        QVERIFY(!second.guide());
    }

    // In the settings stack the guide hides the bar over a black page, and its
    // start button returns to the root with the bar shown again.
    void settingsGuideReturnsToTheRoot()
    {
        Pushed f(QStringLiteral("GuideViewController"));
        QVERIFY(f.stack->isNavigationBarHidden());
        QCOMPARE(f.screen->view()->palette().color(QPalette::Window), QColor(Qt::black));
        auto *pager = f.screen->view()->findChild<ui::PagingScrollArea *>();
        QCOMPARE(pager->geometry(), QRect(0, 20, 320, 548));
        saveScreenshot(&f.window, "guide_settings");
        tap(static_cast<GuideViewController *>(f.screen.data())->pager()->startButton());
        QCOMPARE(f.stack->topViewController(), f.root);
        QVERIFY(!f.stack->isNavigationBarHidden());
        QVERIFY(waitUntil([&] { return f.screen.isNull(); }));
    }

    void settingsSetUpHelpShowsThePictureOnly()
    {
        Pushed f(QStringLiteral("SetupHelpViewController"));
        auto *help = f.stack->topViewController();
        QCOMPARE(help, f.screen.data());
        QCOMPARE(help->title(), QString("怎样配置中央控制器"));
        QVERIFY(!help->navigationItem().rightView());
        QCOMPARE(help->view()->findChild<ui::ScrollView *>("image_scroll")->contentSize(),
                 QSize(320, ExplainViewController::kPictureHeight));
        saveScreenshot(&f.window, "setup_help_settings");
    }

    // Opening answers 3 and 1 leaves both open; tapping 3 again closes only it.
    void answersOpenAndCloseOneByOne()
    {
        Pushed f(QStringLiteral("UserQuestionView"));
        auto *page = static_cast<UserQuestionView *>(f.screen.data());
        QCOMPARE(page->title(), QString("常见问题解答"));
        auto *table = page->view()->findChild<ui::TableView *>("myTable");
        const int entries = int(page->listArr().size());
        QVERIFY(entries >= 4);
        QCOMPARE(page->flagArr(), QList<bool>(entries, false));
        const auto header = [&](int i) { return qobject_cast<ui::ImageButton *>(table->headerView(i)); };
        const auto openRows = [&] {
            QList<int> open;
            for (int i = 0; i < entries; ++i)
                if (table->numberOfRows(i) == 1)
                    open << i;
            return open;
        };
        QVERIFY(openRows().isEmpty());
        tap(header(3));
        tap(header(1));
        QCOMPARE(openRows(), (QList<int>{1, 3}));
        QCoreApplication::processEvents(); // the rows lose their fade
        saveScreenshot(&f.window, "help_questions");
        tap(header(3));
        QCOMPARE(openRows(), QList<int>{1});
        QCOMPARE(page->flagArr().count(true), 1);
    }

    // Every question and every answer is measured in the label it is drawn
    // in, so that it fits with its margin: the row grows with the text,
    // wrapped at characters.
    void rowsGrowWithTheirText()
    {
        Pushed f(QStringLiteral("UserQuestionView"));
        auto *page = static_cast<UserQuestionView *>(f.screen.data());
        auto *table = page->view()->findChild<ui::TableView *>("myTable");
        for (int i = 0; i < page->listArr().size(); ++i)
            page->btnClick(qobject_cast<ui::ImageButton *>(table->headerView(i)));
        const auto fits = [](const ui::WrappedLabel *label) {
            return label->height() == ui::WrappedLabel::heightFor(label->text(), label->font(), label->width()) + 20;
        };
        int grown = 0;
        for (int i = 0; i < page->listArr().size(); ++i) {
            const auto *question = table->headerView(i)->findChild<ui::WrappedLabel *>("questionLabel");
            const auto *answer = table->cellForRow({i, 0})->findChild<ui::WrappedLabel *>("answerLabel");
            QCOMPARE(question->text(), page->listArr().at(i).question);
            QCOMPARE(answer->text(), page->listArr().at(i).answer);
            QVERIFY2(fits(question) && fits(answer), qPrintable(answer->text()));
            QCOMPARE(table->rectForRow({i, 0}).height(), answer->height() + 10);
            grown += answer->height() > 2 * answer->fontMetrics().height() + 20;
        }
        QVERIFY(grown > 0); // some answers take several lines
        const int oneLine = UserQuestionView::getText(QStringLiteral("是"), UserQuestionView::kAnswerSize,
                                                      UserQuestionView::kAnswerWidth);
        QVERIFY(UserQuestionView::getText(QString(100, QLatin1Char('m')), UserQuestionView::kAnswerSize,
                                          UserQuestionView::kAnswerWidth) > 2 * oneLine);
    }

    void helpListFromItsFile()
    {
        QTemporaryDir dir;
        const auto write = [&](const char *name, const QByteArray &content) {
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(content);
            return file.fileName();
        };
        QVERIFY(UserQuestionView::readUserHelp(dir.filePath("missing.json")).isEmpty());
        QVERIFY(UserQuestionView::readUserHelp(write("broken.json", "[{\"question\": ")).isEmpty());
        const auto entries = UserQuestionView::readUserHelp(
            write("two.json", R"([{"question": "Q1", "answer": "A1"}, {"question": "Q2"}])"));
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).answer, QString("A1"));
        QCOMPARE(entries.at(1).question, QString("Q2"));
        QVERIFY(entries.at(1).answer.isEmpty());
    }
};

QTEST_MAIN(TestGuide)
#include "tst_guide.moc"
