#pragma once

#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QList>
#include <QString>

namespace ui {
class ImageButton;
class Storyboard;
} // namespace ui

// One question of the help list and its answer.
struct HelpEntry
{
    QString question;
    QString answer;
};

// The questions and answers ("常见问题解答"): one section per entry of the
// resource "UserHelp", headed by its question; tapping a question opens or
// closes its answer below it, the others keep their state. All answers are
// closed on every opening. Headers scroll away with the list.
class UserQuestionView : public ui::ViewController, private ui::TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr const char *kResource = ":/UserHelp.json";
    static constexpr int kQuestionSize = 14;
    static constexpr int kAnswerSize = 13;
    // The widths the texts are drawn (and measured) in.
    static constexpr int kQuestionWidth = 260;
    static constexpr int kAnswerWidth = 280;
    static constexpr int kFadeMs = 300;

    explicit UserQuestionView(QObject *parent = nullptr);

    // "UserQuestionView".
    static void registerScreens(ui::Storyboard &board);

    // The entries of a help list (a JSON array of objects with the texts
    // "question" and "answer"), in file order; none when the file is missing
    // or unreadable.
    static QList<HelpEntry> readUserHelp(const QString &path);
    // The height the text needs in the bold system font of the size, wrapped
    // at any character within the width.
    static int getText(const QString &text, qreal front, qreal wight);

    void btnClick(ui::ImageButton *sender);
    void back();

    const QList<HelpEntry> &listArr() const { return m_listArr; }
    const QList<bool> &flagArr() const { return m_flagArr; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    int numberOfSections(ui::TableView *table) override;
    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    int heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    QWidget *viewForHeader(ui::TableView *table, int section) override;
    int heightForHeader(ui::TableView *table, int section) override;

    QList<HelpEntry> m_listArr;
    QList<bool> m_flagArr;
    ui::TableView *m_myTable = nullptr;
};
