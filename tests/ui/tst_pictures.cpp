// The picture set: every picture the screens name exists and draws.
#include "support/UiTestSupport.h"
#include "ui/Images.h"

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

namespace {
// Every picture the screens of the application name, by area.
QStringList namedPictures()
{
    // Some names carry the .png suffix and some do not; Images::named takes both forms, so they
    // stay as written.
    QStringList names = {
        // common, bars and tab shell
        "common_bg", "nav_bg7", "nav_bg6", "nav_back_normal", "nav_back_selected", "nav_btn_normal",
        "nav_btn_selected", "nav_longBtn_normal", "nav_longBtn_selected", "tabbar_bg", "system_toolbar_bg",
        "system_slider",
        // room tiles and the room tab
        "room_state_border", "room_state_open", "room_state_close", "room_icon_fault", "room_close_normal",
        "room_close_selected", "room_openAll_normal.png", "room_openAll_selected.png", "room_closeAll_normal.png",
        "room_closeAll_selected.png", "room_icon_group",
        // control page and operation picker
        "room_detail_modeBtn_open", "room_modeBtn_gray_normal", "room_detail_tempUnit", "room_detail_tempUnit_gray",
        "rd_btn_default", "rd_btn_void", "rd_left_arrow_default", "rd_left_arrow_void", "rd_right_arrow_default",
        "rd_right_arrow_void", "rd_icon_indicator_default", "rd_func_btn_default", "rd_func_btn_selected",
        "rd_func_gray_normal", "scene_cmd_power", "scene_cmd_sleep", "scene_cmd_out", "scene_cmd_windTB",
        "scene_cmd_windLR", "scene_cmd_func", "scene_cmd_temp",
        // more-functions and swing pages
        "rd_icon_indicator_selected", "wind_pos_normal", "wind_pos_selected",
        // room pictures and the default pair
        "room_icon_canting", "room_detail_icon_ct", "room_icon_chufang", "room_detail_icon_cf", "room_icon_ertong",
        "room_detail_icon_et", "room_icon_keting", "room_detail_icon_kf", "room_icon_shufang", "room_detail_icon_sf",
        "room_icon_yule", "room_detail_icon_yl", "room_icon_zhuwo", "room_detail_icon_zw", "room_icon_jianshen",
        "room_detail_icon_js", "room_icon_default", "room_detail_icon_mr",
        // groups, scenes, schedules
        "group_box_normal", "group_box_selected", "group_box_disable", "scene_cell_bg", "scene_cell_up",
        "scene_cell_down", "scene_mid_bg", "scene_cell_head", "scene_cell_image", "scene_custom", "scene_night",
        "scene_gohome", "scene_levehome", "scene_goOut", "scene_head_normal", "scene_round_normal",
        "scene_round_selected", "scene_home_cell_normal", "scene_home_cell_selected", "scene_cell_tick",
        "login_input_bg", "cell_delete_btn", "cell_delete_small", "cell_delete_big", "blue_btn_normal",
        "blue_btn_selected", "sche_cell_three", "schedule_btn_off", "schedule_btn_no", "round_btn_normal",
        "round_btn_selected",
        // login, settings, binding, network set-up, guide
        "arrows_down_normal", "arrows_down_selected", "arrows_up_normal", "arrows_up_selected", "round_white_normal",
        "set_table_section", "set_table_row", "setting_confi_image", "wifi_lock", "guide_begin_normal",
        "guide_begin_selected",
    };
    // Gives tabbar_room_normal, tabbar_room_selected and so on: 5 tabs by 2 states, 10 names.
    for (const char *tab : {"room", "group", "scene", "schedule", "setting"})
        for (const char *state : {"normal", "selected"})
            names << QStringLiteral("tabbar_%1_%2").arg(tab, state);
    // Four names for each mode, for example room_mode_zl, group_icon_zl, room_mode_zl0 and
    // room_mode_zl1.
    for (const char *mode : {"zl", "cs", "sf", "zr", "zd"}) {
        names << QStringLiteral("room_mode_%1").arg(mode) << QStringLiteral("group_icon_%1").arg(mode);
        for (int state : {0, 1})
            names << QStringLiteral("room_mode_%1%2").arg(mode).arg(state);
    }
    // Both ends count: room_detail_fs0 to room_detail_fs7, 8 names.
    for (int fan = 0; fan <= 7; ++fan)
        names << QStringLiteral("room_detail_fs%1").arg(fan);
    // 9 letter codes by 3 states give 27 names, such as rd_icon_jy_default.
    for (const char *letters : {"jy", "fr", "jk", "dg", "gz", "dwcs", "hq", "jn", "sf"})
        for (const char *state : {"default", "disabled", "void"})
            names << QStringLiteral("rd_icon_%1_%2").arg(letters, state);
    // The numbering starts at 2, so no wifi_0 or wifi_1 is asked for.
    for (int level = 2; level <= 5; ++level)
        names << QStringLiteral("wifi_%1").arg(level);
    for (int page = 1; page <= 4; ++page)
        names << QStringLiteral("guide_page%1_i4").arg(page) << QStringLiteral("guide_page%1_i5").arg(page);
    return names;
}

// Picture names written as literals in the sources, where a picture is asked for.
QStringList picturesNamedInSources()
{
    // Finds a literal only as the first argument, bare or inside QStringLiteral. The name may hold
    // letters, digits, underscores and dots, so a pattern such as "room_mode_%1" does not match;
    // names put together at run time have to be listed in namedPictures(). The raw string needs
    // the delimiter re because the pattern itself contains a parenthesis followed by a quote.
    static const QRegularExpression call(
        R"re((?:named|setImageNamed|setImage|setBackgroundImage|ImageView|imagePair)\(\s*(?:QStringLiteral\()?"([A-Za-z0-9_.]+)")re");
    // Here the picture is the second argument. The first one may contain no comma, or the match
    // fails.
    static const QRegularExpression titled(R"re(barItemWithTitle\([^,]+,\s*(?:QStringLiteral\()?"([A-Za-z0-9_]+)")re");
    QStringList names;
    // KIVO_SOURCE_DIR must expand to a string literal, since it is joined to "/src" at compile
    // time.
    QDirIterator files(KIVO_SOURCE_DIR "/src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(file.readAll());
        for (const auto &m : call.globalMatch(source))
            names << m.captured(1);
        // The literal is a stem that stands for two pictures: "tabbar_room" would give
        // tabbar_room_normal and tabbar_room_selected.
        for (const auto &m : titled.globalMatch(source))
            names << m.captured(1) + "_normal" << m.captured(1) + "_selected";
    }
    return names;
}
// A picture that draws something: at least one pixel is not transparent.
bool hasInk(const QPixmap &picture)
{
    // One fixed format gives an alpha value to read whatever the picture was stored as. A null
    // pixmap becomes an image of height 0, so the loops are skipped and a missing picture counts
    // as one without ink.
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}
} // namespace

// Checks the application's picture set against the names the code uses. The names come from two
// sources, a list kept by hand and a scan of the source tree for literals in picture calls, and
// are merged before each is loaded and searched for a visible pixel. Further tests cover the
// lookup itself (suffix, requested size, unknown name) and draw the set on one sheet for a person
// to look over. The tests only read pictures, so they share one environment.
class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { env = std::make_unique<UiTestEnvironment>(); }
    void cleanupTestCase() { env.reset(); }

    void everyNamedPictureExistsAndDraws()
    {
        QStringList names = namedPictures() + picturesNamedInSources();
        names.removeDuplicates();
        // An empty name list would leave nothing missing and pass, so the list must have a
        // believable size first.
        QVERIFY(names.size() > 150);
        QStringList missing;
        // Failures are gathered rather than checked one by one, so a single run names all the
        // missing pictures.
        for (const QString &name : names) {
            if (!hasInk(ui::Images::named(name)))
                missing << name;
        }
        QVERIFY2(missing.isEmpty(), qPrintable("missing pictures: " + missing.join(", ")));
    }

    void namesWorkWithAndWithoutTheSuffix()
    {
        const QPixmap plain = ui::Images::named("room_icon_default");
        const QPixmap suffixed = ui::Images::named("room_icon_default.png");
        // The size is in device-independent units, pixels divided by the pixel ratio, so it holds
        // for a high-resolution picture too.
        QCOMPARE(plain.deviceIndependentSize(), QSizeF(96, 90));
        QCOMPARE(suffixed.toImage(), plain.toImage());
        QVERIFY(ui::Images::exists("room_openAll_normal.png"));

        const QPixmap sized = ui::Images::named("tabbar_bg", {160, 26});
        QCOMPARE(sized.deviceIndependentSize(), QSizeF(160, 26));

        // The expected message has to be announced before the call that logs it, and the test
        // fails if it does not come.
        QTest::ignoreMessage(QtWarningMsg, "images: no picture named no_such_picture");
        QVERIFY(ui::Images::named("no_such_picture").isNull());
    }

    // A sheet of the whole set, to look the pictures over.
    void contactSheetOfTheSet()
    {
        const QStringList names = ui::Images::allNames();
        const int cell = 110, columns = 8;
        QWidget sheet;
        // The row count is rounded up so a last, partly filled row gets its space: 17 names give
        // (17 + 7) / 8 = 3 rows, 330 high.
        sheet.resize(columns * cell, int((names.size() + columns - 1) / columns) * cell);
        sheet.setStyleSheet("background: #808890;");
        for (int i = 0; i < names.size(); ++i) {
            // The sheet is the parent and deletes the labels when it goes out of scope.
            auto *label = new QLabel(&sheet);
            // Fills row by row: picture 10 lies in column 2, row 1, at (220, 110). The 4 taken off
            // leave a gap between cells.
            label->setGeometry((i % columns) * cell, (i / columns) * cell, cell - 4, cell - 4);
            label->setAlignment(Qt::AlignCenter);
            const QPixmap picture = ui::Images::named(names.at(i));
            // boundedTo cuts width and height separately, which alone would distort; scaling the
            // original size into the result restores the proportions. A 204 x 102 picture is cut
            // to 102 x 102 and drawn at 102 x 51, while one of 96 x 90 keeps its size.
            const QSize fit = picture.deviceIndependentSize().toSize().boundedTo({cell - 8, cell - 8});
            label->setPixmap(ui::Images::named(names.at(i), picture.deviceIndependentSize().toSize().scaled(fit, Qt::KeepAspectRatio)));
            label->setToolTip(names.at(i));
        }
        QVERIFY(!saveScreenshot(&sheet, "pictures").isEmpty());
    }

private:
    std::unique_ptr<UiTestEnvironment> env;
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
