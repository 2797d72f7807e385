/*
 * Builds the common frame of a list screen; the root has no parent, so the caller owns it, and
 * deleting it deletes the table too.
 */
#include "ui/ListScreen.h"

#include "ui/Metrics.h"
#include "ui/ScreenBackground.h"
#include "ui/TableView.h"

namespace ui::ListScreen {

QWidget *getListScreen(TableView *&table, const QString &name, int height)
{
    auto *root = new QWidget;
    root->resize(Metrics::screenSize());
    ScreenBackground::getBackgroundImg(root);
    table = new TableView(root);
    table->setObjectName(name);
    table->setGeometry(0, int(Metrics::contentTopInset()), Metrics::width(), height);
    return root;
}

} // namespace ui::ListScreen
