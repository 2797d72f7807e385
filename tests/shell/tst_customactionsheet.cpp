// The picture sheet: the index each button reports, the sheet without a
// delegate, the tap on the layer, and the slide with animations on.
#include "shell/CustomActionSheet.h"
#include "support/UiTestSupport.h"
#include "ui/Animations.h"
#include "ui/AppWindow.h"
#include "ui/ImageButton.h"
#include "ui/Metrics.h"
#include "ui/TouchMask.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

namespace {

// The buttons are found by object name inside the sheet's content; an unknown name gives null.
ui::ImageButton *buttonOf(CustomActionSheet *sheet, const char *name)
{
    return sheet->content()->findChild<ui::ImageButton *>(name);
}

// An object given to deleteLater goes only when its DeferredDelete event is handled. This handles
// those events at once for all objects, so a QPointer to a hidden sheet becomes null without
// waiting.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Each test gets a new environment in init(). The sheets are held in QPointers because they delete
// themselves once hidden, and a null pointer is how the tests see it.
class CustomActionSheetTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { env = std::make_unique<UiTestEnvironment>(); }
    void cleanup() { env.reset(); }

    void reportsTheButtonAndHides_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("index");
        QTest::newRow("camera") << "btn_one" << 1;
        QTest::newRow("built-in pictures") << "btn_two" << 2;
        QTest::newRow("album") << "btn_three" << 3;
        QTest::newRow("cancel") << "btn_cancel" << 0;
    }
    void reportsTheButtonAndHides()
    {
        QFETCH(QString, button);
        ui::AppWindow window;
        FakeImagePicker picker;
        picker.cameraAvailable = true;
        QList<int> reported;
        QPointer<CustomActionSheet> sheet =
            CustomActionSheet::initWithDelegate([&](CustomActionSheet *, int index) { reported << index; });
        sheet->showInView();
        QCOMPARE(sheet->viewHeight(), CustomActionSheet::kTitledHeight);
        // The panel sits at the bottom edge over the full width: its top is the screen height less
        // its own 213.
        QCOMPARE(sheet->panel()->geometry(),
                 QRect(0, ui::Metrics::height() - 213, ui::Metrics::width(), 213));
        tap(buttonOf(sheet, button.toLatin1()));
        // The default of -1 stands for "nothing reported". It matches no row, whereas 0 would pass
        // for cancel.
        QTEST(reported.value(0, -1), "index");
        QCOMPARE(reported.size(), 1);
        settle();
        QVERIFY(sheet.isNull());
    }

    // With an empty delegate the buttons, cancel included, neither report nor hide the sheet; only
    // the tap on the layer does.
    void withoutADelegate()
    {
        ui::AppWindow window;
        QPointer<CustomActionSheet> sheet = CustomActionSheet::initWithThreeDelegate({});
        sheet->showInView();
        QCOMPARE(sheet->viewHeight(), CustomActionSheet::kThreeChoicesHeight);
        QCOMPARE(sheet->mask()->tint(), QColor(0, 0, 0, 128));
        tap(buttonOf(sheet, "btn_two"));
        tap(buttonOf(sheet, "btn_cancel"));
        settle();
        QVERIFY(sheet && !sheet->isHidden());
        // The layer hides it all the same.
        tap(sheet->mask(), {5, 5});
        settle();
        QVERIFY(sheet.isNull());
    }

    void aTapOnTheLayerTellsNothing()
    {
        ui::AppWindow window;
        int reports = 0;
        QPointer<CustomActionSheet> sheet =
            CustomActionSheet::initWithDelegate([&](CustomActionSheet *, int) { ++reports; });
        sheet->showInView();
        tap(sheet->mask(), {5, 5});
        settle();
        QVERIFY(sheet.isNull());
        // Hiding by the layer is not the same as cancel, which reports 0: here the delegate is not
        // called at all.
        QCOMPARE(reports, 0);
    }

    void slidesWithAnimations()
    {
        ui::AppWindow window;
        window.show();
        ui::Animations::setEnabled(true);
        QPointer<CustomActionSheet> sheet = CustomActionSheet::initWithThreeDelegate({});
        sheet->showInView();
        // The slide starts with the panel just below the screen and ends 180 higher, the height of
        // the sheet with three choices.
        QCOMPARE(sheet->panel()->y(), ui::Metrics::height());
        QVERIFY(waitUntil([&] { return sheet->panel()->y() == ui::Metrics::height() - 180; }));
        QVERIFY(!saveScreenshot(&window, "picture_sheet_three_choices").isEmpty());
        sheet->hideActionSheet();
        // The sheet is deleted only after sliding out, so the pending deletions are handled again
        // on every poll.
        QVERIFY(waitUntil([&] {
            settle();
            return sheet.isNull();
        }));
    }

private:
    std::unique_ptr<UiTestEnvironment> env;
};

QTEST_MAIN(CustomActionSheetTest)
#include "tst_customactionsheet.moc"
