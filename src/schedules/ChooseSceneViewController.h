#pragma once

#include "model/SceneMold.h"
#include "ui/RadioButton.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QList>

#include <optional>

// "设置情景模式": the scenes the user made (type 1, in the order of the scene
// table), one row each with a radio button of group "0"; this screen is the
// group's observer. "完成" hands the chosen scene back with "ChooseScene"
// {"scene": the SceneMold} and goes back; without a choice it says
// "请选择情景模式". Pushed by the schedule editor.
class ChooseSceneViewController : public ui::ViewController, public ui::RadioButtonDelegate,
                                  private ui::TableViewDataSource
{
    Q_OBJECT
public:
    inline static const QString kRadioGroup = QStringLiteral("0");

    explicit ChooseSceneViewController(QObject *parent = nullptr);

    void done();
    void back();
    void radioButtonSelectedAtIndex(unsigned index, unsigned section, const QString &groupId) override;

    const QList<SceneMold> &scenes() const { return m_sceneArr; }
    std::optional<SceneMold> chosenScene() const;
    ui::TableView *sceneTable() const { return m_sceneTable; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    int heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    QList<SceneMold> m_sceneArr;
    std::optional<int> m_chosenRow;
    ui::TableView *m_sceneTable = nullptr;
};
