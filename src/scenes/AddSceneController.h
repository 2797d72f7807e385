#pragma once

#include "model/Operation.h"
#include "model/SceneMold.h"
#include "ui/AnswerWait.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QImage>
#include <QList>
#include <QVariantMap>

class LinkEngine;
class QLineEdit;
struct WebAnswer;

namespace ui {
class ImageButton;
class ImageView;
} // namespace ui

// The scene editor: one scene's name, picture and up to five operations (a
// command and its target rooms each), in one of three modes handed over by
// the scene tab before it opens (setScene):
//   "1" a predefined scene: only the rooms of its rows change (no room limit);
//   "2" one of the user's scenes: everything changes, at most 16 rooms a row;
//   "3" (or nothing handed over) a new scene, presented modally, one empty row.
// A row's command comes from the operation picker, its rooms from the
// target-room picker; both answer by notification for the row they were
// opened for. "完成" checks the form, uploads a new picture, saves the scene
// on the web service ("Add_Scene?" or "Update_Scene?") and, once the service
// accepts, in the local table, and goes back. Saving needs the relay
// connection. The touch-blocking overlay stays up from the first request to
// the record's answer, so a scene is saved once however often "完成" is hit.
class AddSceneController : public ui::ViewController, private ui::TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kMaxRows = 5;
    static constexpr int kHeaderHeight = 30;

    explicit AddSceneController(LinkEngine &engine, QObject *parent = nullptr);

    // The mode ("1", "2"; anything else makes a new scene) and the scene edited.
    void setScene(const QString &viewMark, const SceneMold &scene);
    QString viewMark() const { return m_viewMark; }
    const QList<Operation> &operations() const { return m_operArr; }

    void closedKeyBoard();
    void editImage();
    void actionSheetClickedButtonAtIndex(int index);
    void addOperHandle();
    void clickCommand(int row);
    void clickObject(int row);
    void deleteCell(const ui::ImageButton *button);
    void AddCommandSuccess(const QVariantMap &userInfo);
    void AddRoomSuccess(const QVariantMap &userInfo);
    bool checkSceneName(const QString &text) const;
    void done();
    void back();

    bool isSaving() const { return m_saving; }
    ui::TableView *operTable() const { return m_operTable; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    int numberOfRows(ui::TableView *, int) override { return int(m_operArr.size()); }
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    int heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    QWidget *viewForHeader(ui::TableView *table, int section) override;
    int heightForHeader(ui::TableView *, int) override { return kHeaderHeight; }

    void initWithView();
    bool isNewScene() const { return m_viewMark != u"1" && m_viewMark != u"2"; }
    // The save, after the checks: the picture, the record, then the local row.
    void uploadPicture();
    void uploadInformation(const QString &pictureUrl);
    void didSaveRecord(const QString &pictureUrl, const WebAnswer &answer);
    void saveSecneToSql(const QString &sceneId, const QString &pictureUrl, const QString &type);

    LinkEngine &m_engine;
    QString m_viewMark = QStringLiteral("3");
    SceneMold m_sceneMold;
    QList<Operation> m_operArr;
    // Taken from the form once, when "完成" passes its checks: the record and the local row alike.
    QString m_sceneName;
    QString m_sceneCommand;
    QString m_saveTime;
    bool m_addSceneImage = false;
    QImage m_sceneImage; // the picture chosen, uploaded at the save
    bool m_saving = false;
    ui::AnswerWait m_wait{this};

    ui::TableView *m_operTable = nullptr;
    QLineEdit *m_nameField = nullptr;
    ui::ImageView *m_headImg = nullptr;
    ui::ImageButton *m_imgBtn = nullptr;
    ui::ImageButton *m_addRowBtn = nullptr;
};
