/*
 * Fixes the conditions under which screens are drawn, and gives tests simulated input and a view
 * of what tiles show. UiTestEnvironment builds on TestEnvironment: its destructor undoes the UI
 * settings first, while the base class's services are still installed. FakeImagePicker keeps one
 * callback between pick() and answer(). The tile helpers go through faceOf(), which yields null
 * for a missing tile or another kind of view, so that they report nothing shown.
 */
#include "support/UiTestSupport.h"

#include "ui/Animations.h"
#include "ui/Appearance.h"
#include "ui/Metrics.h"
#include "ui/Storyboard.h"
#include "ui/TileFace.h"
#include "ui/TiloItem.h"

#include <QDir>
#include <QTest>
#include <QWidget>

UiTestEnvironment::UiTestEnvironment(int screenHeight)
{
    ui::Animations::setEnabled(false);
    ui::Metrics::setHeight(screenHeight);
    ui::Appearance::install();
}

UiTestEnvironment::~UiTestEnvironment()
{
    // Registered screen factories may capture the test's objects, so none may stay for the next
    // case.
    ui::Storyboard::main().clear();
    ui::Metrics::setHeight(0);
    ui::Animations::setEnabled(true);
}

FakeImagePicker::FakeImagePicker()
{
    ui::ImagePicker::setInstance(this);
}

FakeImagePicker::~FakeImagePicker()
{
    ui::ImagePicker::setInstance(nullptr);
}

bool FakeImagePicker::isSourceTypeAvailable(Source source) const
{
    return source == Source::PhotoLibrary || cameraAvailable;
}

void FakeImagePicker::pick(Source source, bool allowsEditing, Done done)
{
    requests << source;
    lastAllowsEditing = allowsEditing;
    // A second pick() before an answer replaces the callback of the first, which is then never
    // called.
    m_pending = std::move(done);
}

void FakeImagePicker::answer(const QImage &image)
{
    // The callback is taken out before it runs, so it may call pick() again without losing the new
    // request, and a second answer() does nothing. A null image skips the crop and arrives as
    // null.
    if (auto done = std::exchange(m_pending, nullptr))
        done(lastAllowsEditing && !image.isNull() ? squareCrop(image) : image);
}

void tap(QWidget *widget, QPoint pos)
{
    if (pos == QPoint(-1, -1))
        pos = widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
}

void drag(QWidget *widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    const int steps = 5;
    // Multiplying before dividing keeps the rounding from adding up: a drag of 3 pixels moves to
    // 1, 1, 2, 2, 3, and the last step always lands on to.
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(widget, from + (to - from) * i / steps);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

QString saveScreenshot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("KIVO_TEST_ROOT", QDir::tempPath()) + "/screenshots";
    QDir().mkpath(folder);
    const QString path = folder + "/" + name + ".png";
    return widget->grab().save(path) ? path : QString();
}

namespace {
const ui::TileFace *faceOf(const TiloItem *tile)
{
    return tile ? dynamic_cast<const ui::TileFace *>(tile->viewForItem()) : nullptr;
}
} // namespace

bool tileShows(const TiloItem *tile, const char *layer)
{
    // The name is checked before the tile, so that a mistyped one stops the
    // test instead of making a check that the layer is hidden pass.
    const ui::TileFace *face = faceOf(tile);
    const QLatin1String name(layer);
    if (name == QLatin1String("onOverlay"))
        return face && face->shownState() == true;
    if (name == QLatin1String("offOverlay"))
        return face && face->shownState() == false;
    if (name == QLatin1String("tempLabel"))
        return face && face->shownTemperature().has_value();
    if (name == QLatin1String("modeIcon"))
        return face && !face->shownModeImage().isEmpty();
    // qFatal() does not return, so no value follows it.
    qFatal("tileShows: a tile has no layer named \"%s\"", layer);
}

QString tileTemperature(const TiloItem *tile)
{
    const ui::TileFace *face = faceOf(tile);
    // A missing face and a missing temperature both become an empty text, while a temperature of 0
    // gives "0".
    const auto temperature = face ? face->shownTemperature() : std::nullopt;
    return temperature ? QString::number(*temperature) : QString();
}

QString tileModeImage(const TiloItem *tile)
{
    const ui::TileFace *face = faceOf(tile);
    return face ? face->shownModeImage() : QString();
}
