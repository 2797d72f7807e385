#pragma once

#include "model/SceneMold.h"
#include "scenes/SceneSender.h"
#include "ui/AnswerWait.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QList>

class LinkEngine;

namespace ui {
class ImageButton;
class Storyboard;
} // namespace ui

// The root of the scenes tab: the session's scenes from the local table in
// two sections, the predefined ones ("默认情景", type 0) and the user's own
// ("自定义情景", every other type). The table is brought in line with the
// web service once, when the tab loads while the relay login holds; the list
// is read again after that first synchronisation and, once a scene has been
// saved (sceneListChanged), each time the tab appears.
//
// A row's send button sends the scene (SceneSender); a left swipe on one of
// the user's rows reveals its delete button ("Delete_Scene?"). A tap on a row
// opens the scene editor for it, "添加情景" opens it for a new scene.
class SceneViewController : public ui::ViewController, private ui::TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 45;

    explicit SceneViewController(LinkEngine &engine, QObject *parent = nullptr);

    // The tab and the scene editor, and the segues between them.
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    void initWithSceneArray();
    void setDataSource(); // the first "SceneAllSuccess"
    void creatNewScene();
    void sendBtnClick(const ui::ImageButton *button);
    void deleteCell(const ui::ImageButton *button);
    void deleteScene(const QString &sceneId);

    // What the screen holds now (tests and tools).
    const QList<SceneMold> &defaultScenes() const { return m_default; }
    const QList<SceneMold> &customScenes() const { return m_custom; }
    ui::TableView *sceneTable() const { return m_sceneTable; }
    const SceneSender &sender() const { return m_sender; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(ui::Segue &segue) override;

private:
    int numberOfSections(ui::TableView *) override { return 2; }
    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    int heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    QWidget *viewForHeader(ui::TableView *table, int section) override;
    int heightForHeader(ui::TableView *, int) override { return kHeaderHeight; }
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    // The scene a row's button names, if the row is still in the list.
    const SceneMold *sceneAt(int section, int row) const;
    void didDeleteScene(const QString &sceneId, bool accepted, bool failed);

    LinkEngine &m_engine;
    SceneSender m_sender;
    ui::AnswerWait m_wait{this}; // a deletion
    ui::TableView *m_sceneTable = nullptr;
    QList<SceneMold> m_default;
    QList<SceneMold> m_custom;
    QString m_viewMark;     // what the editor opens for: "1" predefined, "2" the user's, "3" new
    SceneMold m_openedScene; // the scene handed to the editor
    bool m_deleting = false;
};
