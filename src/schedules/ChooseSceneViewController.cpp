/*
 * Lists the scenes of type 1 with one radio button each and hands the chosen one back by
 * notification. viewDidLoad fills m_sceneArr once from the local scene table, and from then on a
 * row number is an index into that list. A tap on a row is passed to its radio button; the button
 * group reports to radioButtonSelectedAtIndex, which stores the row in m_chosenRow. done() turns
 * that row back into a scene, posts it and leaves; back() leaves without posting.
 */
#include "schedules/ChooseSceneViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "services/UserDatabase.h"
#include "shell/CustomTabBar.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/ImageButton.h"
#include "ui/ListScreen.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/Widgets.h"

#include <QLabel>

namespace {

constexpr int kRowHeight = 45;

// One scene: its title and its radio button.
class SceneRow : public ui::TableViewCell
{
public:
    SceneRow() : ui::TableViewCell(QStringLiteral("SceneRow"))
    {
        resize(ui::Metrics::width(), kRowHeight);
        setBackgroundImage(QStringLiteral("scene_home_cell_normal"), QStringLiteral("scene_home_cell_selected"));
        title = ui::Widgets::label(this, QStringLiteral("title"), {20, 0, 250, kRowHeight},
                                   ui::Appearance::systemFont(14, true));
        radio = new ui::RadioButton(ChooseSceneViewController::kRadioGroup, 0, 0, this);
        radio->move(280, 10);
    }
    QLabel *title;
    ui::RadioButton *radio;
};

} // namespace

ChooseSceneViewController::ChooseSceneViewController(QObject *parent) : ui::ViewController(parent)
{
    setTitle(QStringLiteral("设置情景模式"));
}

void ChooseSceneViewController::loadView()
{
    setView(ui::ListScreen::getListScreen(m_sceneTable, QStringLiteral("scene_table"), ui::Metrics::height() - 65));
    m_sceneTable->setDataSource(this);
}

void ChooseSceneViewController::viewDidLoad()
{
    ui::BarButton::setBackAndDone(navigationItem(), this, [this] { back(); }, [this] { done(); });
    // The type is stored as text; a scene whose type does not read as 1 gets no row.
    for (const SceneMold &scene : UserDatabase::selectScene())
        if (scene.type.toInt() == 1)
            m_sceneArr << scene;
    ui::RadioButton::addObserverForGroupId(kRadioGroup, this);
    m_sceneTable->reloadData();
}

void ChooseSceneViewController::viewWillAppear(bool)
{
    CustomTabBar::hideTabBarFor(this);
}

std::optional<SceneMold> ChooseSceneViewController::chosenScene() const
{
    if (!m_chosenRow)
        return std::nullopt;
    // at() needs no range check here: radioButtonSelectedAtIndex stores rows inside the list
    // alone, and the list does not shrink afterwards.
    return m_sceneArr.at(*m_chosenRow);
}

int ChooseSceneViewController::numberOfRows(ui::TableView *, int)
{
    return int(m_sceneArr.size());
}

int ChooseSceneViewController::heightForRow(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

ui::TableViewCell *ChooseSceneViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    auto *row = static_cast<SceneRow *>(table->dequeueReusableCell(QStringLiteral("SceneRow")));
    if (!row)
        row = new SceneRow;
    row->title->setText(m_sceneArr.at(indexPath.row).title);
    // A row's button stands for the scene the row shows, marked when it is the chosen one.
    row->radio->setIndex(unsigned(indexPath.row), unsigned(indexPath.section));
    // Set on each showing, as a reused row still carries the mark of the scene it showed before.
    // While nothing is chosen, the empty optional equals no row number, so no button is marked.
    row->radio->setMarked(m_chosenRow == indexPath.row);
    return row;
}

void ChooseSceneViewController::didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // m_chosenRow is not set here; it follows from the radio button's own report, so a tap on the
    // row and a tap on the button take the same path.
    if (auto *row = static_cast<SceneRow *>(table->cellForRow(indexPath)))
        row->radio->handleButtonTap();
}

void ChooseSceneViewController::radioButtonSelectedAtIndex(unsigned index, unsigned, const QString &)
{
    if (index < unsigned(m_sceneArr.size()))
        m_chosenRow = int(index);
}

void ChooseSceneViewController::done()
{
    const std::optional<SceneMold> scene = chosenScene();
    if (!scene) {
        ui::Widgets::showError(QStringLiteral("请选择情景模式"));
        return;
    }
    // The whole SceneMold travels in the notification, so the receiver needs neither this screen
    // nor a look-up in the table.
    NotificationCenter::defaultCenter().post(Notification::kChooseScene,
                                             {{Notification::kScene, QVariant::fromValue(*scene)}});
    back();
}

void ChooseSceneViewController::back()
{
    if (ui::NavigationController *navigation = navigationController())
        navigation->pop(true);
}
