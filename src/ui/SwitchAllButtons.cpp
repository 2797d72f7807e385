/*
 * Makes both buttons by one recipe and hands them back as a pair of plain pointers. The struct
 * owns nothing, so its copies act on the same two buttons.
 */
#include "ui/SwitchAllButtons.h"

#include "ui/Appearance.h"
#include "ui/ImageButton.h"
#include "ui/Metrics.h"

namespace ui {

namespace {

ImageButton *switchButton(const QString &name, const QString &title, int x, const QString &background,
                          const QMargins &insets, std::function<void()> action, QWidget *parent)
{
    auto *button = ImageButton::make(QSize(66, 36), std::move(action), parent);
    button->setObjectName(name);
    // Chosen once, when the button is made.
    button->move(x, Metrics::isTallScreen() ? 410 : 322);
    button->setTitle(title);
    button->setTitleFont(Appearance::systemFont(12));
    button->setTitleColor(Appearance::kOrange);
    button->setTitleColor(Appearance::kBlack, ImageButton::Highlighted);
    // The argument is the common start of both names: "room_openAll" gives
    // "room_openAll_normal.png" and "room_openAll_selected.png".
    button->setBackgroundImage(background + QStringLiteral("_normal.png"));
    button->setBackgroundImage(background + QStringLiteral("_selected.png"), ImageButton::Highlighted);
    button->setContentInsets(insets);
    button->raise();
    return button;
}

} // namespace

SwitchAllButtons SwitchAllButtons::make(QWidget *parent, std::function<void()> openAll,
                                        std::function<void()> closeAll)
{
    // The first button ends where the second begins, 94 + 66 = 160. The insets mirror each other,
    // with the 20 on the outer side of each, which moves the titles towards the shared edge.
    return {switchButton(QStringLiteral("openAllBtn"), QStringLiteral("全开"), 94, QStringLiteral("room_openAll"),
                         QMargins(20, 2, 0, 0), std::move(openAll), parent),
            switchButton(QStringLiteral("closeAllBtn"), QStringLiteral("全关"), 160, QStringLiteral("room_closeAll"),
                         QMargins(0, 2, 20, 0), std::move(closeAll), parent)};
}

// Needs a pair from make(): in a default-made one both pointers are null.
void SwitchAllButtons::setVisible(bool visible) const
{
    openAll->setVisible(visible);
    closeAll->setVisible(visible);
}

void SwitchAllButtons::setEnabled(bool enabled) const
{
    openAll->setEnabled(enabled);
    closeAll->setEnabled(enabled);
}

} // namespace ui
