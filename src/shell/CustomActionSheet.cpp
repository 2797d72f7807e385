#include "shell/CustomActionSheet.h"

#include "ui/Appearance.h"
#include "ui/ImageButton.h"
#include "ui/ImagePicker.h"
#include "ui/Metrics.h"
#include "ui/Widgets.h"

#include <QLabel>

namespace {

constexpr int kRowHeight = 40;
constexpr int kGap = 10;
constexpr int kTitleHeight = 33;

} // namespace

CustomActionSheet::CustomActionSheet(QWidget *content, Delegate delegate)
    : ui::ActionSheet(content, ui::Appearance::kDimHalf)
    , m_delegate(std::move(delegate))
{
    struct Choice
    {
        const char *name;
        void (CustomActionSheet::*action)();
    };
    const Choice choices[] = {{"btn_one", &CustomActionSheet::clickBtnOne},
                              {"btn_two", &CustomActionSheet::clickBtnTwo},
                              {"btn_three", &CustomActionSheet::clickBtnThree},
                              {"btn_cancel", &CustomActionSheet::cancel}};
    for (const Choice &choice : choices)
        if (auto *button = content->findChild<ui::ImageButton *>(QLatin1String(choice.name)))
            connect(button, &QAbstractButton::clicked, this, [this, action = choice.action] { (this->*action)(); });
    m_camera = content->findChild<ui::ImageButton *>(QStringLiteral("btn_one"));
    if (!ui::ImagePicker::instance().isSourceTypeAvailable(ui::ImagePicker::Source::Camera)) {
        m_camera->setTitle(QStringLiteral("拍照（此设备没有相机）"));
        m_camera->setEnabled(false);
    }
}

CustomActionSheet *CustomActionSheet::initWithDelegate(Delegate delegate)
{
    return new CustomActionSheet(makePanel(true), std::move(delegate));
}

CustomActionSheet *CustomActionSheet::initWithThreeDelegate(Delegate delegate)
{
    return new CustomActionSheet(makePanel(false), std::move(delegate));
}

QWidget *CustomActionSheet::makePanel(bool titled)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("customActionSheet"));
    panel->resize(ui::Metrics::width(), titled ? kTitledHeight : kThreeChoicesHeight);
    ui::Appearance::setBackgroundColor(panel, ui::Appearance::kSheetGround);

    int y = 0;
    if (titled) {
        ui::Widgets::label(panel, QStringLiteral("label_title"), QStringLiteral("更换房间图片"),
                           {0, 0, ui::Metrics::width(), kTitleHeight}, ui::Appearance::systemFont(13),
                           ui::Appearance::kGrey, Qt::AlignCenter);
        y = kTitleHeight;
    } else {
        y = kGap;
    }
    struct Row
    {
        QString name;
        QString title;
        int y;
    };
    const Row rows[] = {{QStringLiteral("btn_one"), QStringLiteral("拍照"), y},
                        {QStringLiteral("btn_two"), QStringLiteral("选择默认图片"), y + kRowHeight},
                        {QStringLiteral("btn_three"), QStringLiteral("从相册选择"), y + 2 * kRowHeight},
                        {QStringLiteral("btn_cancel"), QStringLiteral("取消"), y + 3 * kRowHeight + kGap}};
    for (const Row &row : rows) {
        ui::ImageButton *button = ui::Widgets::titleButton(panel, row.name, row.title,
                                                           {0, row.y, ui::Metrics::width(), kRowHeight - 1},
                                                           ui::Appearance::systemFont(16), ui::Appearance::kInputText);
        button->setTitleColor(ui::Appearance::kGreyHalf, ui::ImageButton::Disabled);
        button->setAdjustsImageWhenDisabled(false); // the title's colour says it
        ui::Appearance::setBackgroundColor(button, ui::Appearance::kWhite);
    }
    return panel;
}

void CustomActionSheet::showInView()
{
    showSheet();
}

void CustomActionSheet::hideActionSheet()
{
    hideSheet();
}

void CustomActionSheet::clickBtnOne() { report(1); }
void CustomActionSheet::clickBtnTwo() { report(2); }
void CustomActionSheet::clickBtnThree() { report(3); }
void CustomActionSheet::cancel() { report(0); }

// An empty delegate returns before the hide, so the sheet stays up.
void CustomActionSheet::report(int index)
{
    if (!m_delegate)
        return;
    // The delegate runs first because it receives the sheet itself, and hiding leads to its
    // deletion.
    m_delegate(this, index);
    hideActionSheet();
}

// The real height of the panel in use, 213 with a title and 180 without.
int CustomActionSheet::viewHeight() const
{
    return panel()->height();
}
