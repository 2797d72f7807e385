#pragma once

#include "support/TestSupport.h"
#include "ui/ImagePicker.h"

#include <QPoint>
#include <QString>

class QWidget;
class TiloItem;

// What a test of screens needs beyond TestEnvironment: animations off (end
// states at once), the 568-point screen, the CJK font, and an empty main
// storyboard again at the end.
class UiTestEnvironment : public TestEnvironment
{
public:
    explicit UiTestEnvironment(int screenHeight = 568);
    ~UiTestEnvironment();
};

// The picture picker of tests: records each request and answers it when the
// test calls answer() (a null image is a cancel). The camera is unavailable
// unless the test says otherwise.
class FakeImagePicker : public ui::ImagePicker
{
public:
    FakeImagePicker();
    ~FakeImagePicker() override;
    bool isSourceTypeAvailable(Source source) const override;
    void pick(Source source, bool allowsEditing, Done done) override;
    void answer(const QImage &image);

    bool cameraAvailable = false;
    QList<Source> requests;
    bool lastAllowsEditing = false;

private:
    Done m_pending;
};

// A click (press and release) at pos, or at the widget's centre.
void tap(QWidget *widget, QPoint pos = QPoint(-1, -1));
// A press at from, a move in five steps and a release at to.
void drag(QWidget *widget, QPoint from, QPoint to);

// Writes the widget as it is drawn now to <KIVO_TEST_ROOT>/screenshots/<name>.png
// and returns the file's path (empty when it could not be written).
QString saveScreenshot(QWidget *widget, const QString &name);

// What a tile's face (ui::TileFace) shows: the layer "onOverlay",
// "offOverlay", "tempLabel" (the set temperature with its "o") or "modeIcon";
// any other name stops the test.
bool tileShows(const TiloItem *tile, const char *layer);
// The set temperature a tile shows, as text, and its mode icon's picture
// name; empty when it shows none.
QString tileTemperature(const TiloItem *tile);
QString tileModeImage(const TiloItem *tile);
