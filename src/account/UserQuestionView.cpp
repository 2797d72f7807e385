#include "account/UserQuestionView.h"

#include "shell/CustomTabBar.h"
#include "ui/Animations.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/ImageButton.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/ScreenBackground.h"
#include "ui/Storyboard.h"
#include "ui/Tags.h"
#include "ui/Widgets.h"
#include "ui/WrappedLabel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int kAnswerLabelTag = 2;
constexpr int kTextInset = 20; // the label's height beyond its text
// Labels start 8 below the top and are kTextInset taller than their text, so this must stay at
// least 28. For a text 40 high the label spans 8 to 68 in a row of 70.
constexpr int kRowInset = 30;  // the header's or row's height beyond its text

// An answer below its question: white text on light grey.
class AnswerCell : public ui::TableViewCell
{
public:
    explicit AnswerCell(QWidget *parent = nullptr) : ui::TableViewCell(QStringLiteral("Cell"), parent)
    {
        setSelectionStyleNone(true);
        ui::Appearance::setBackgroundColor(this, ui::Appearance::kAnswerGround);
        answer = new ui::WrappedLabel(this);
        answer->setObjectName(QStringLiteral("answerLabel"));
        ui::setTag(answer, kAnswerLabelTag);
        answer->setFont(ui::Appearance::systemFont(UserQuestionView::kAnswerSize, true));
        answer->setTextColor(ui::Appearance::kWhite);
    }

    ui::WrappedLabel *answer = nullptr;
};

} // namespace

UserQuestionView::UserQuestionView(QObject *parent) : ui::ViewController(parent)
{
    setTitle(QStringLiteral("常见问题解答"));
}

void UserQuestionView::registerScreens(ui::Storyboard &board)
{
    board.registerScreen(QStringLiteral("UserQuestionView"), [] { return new UserQuestionView; });
}

// A file that does not open gives an empty list, and so does content that is not a JSON array,
// because array() is then empty.
QList<HelpEntry> UserQuestionView::readUserHelp(const QString &path)
{
    QList<HelpEntry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    for (const QJsonValue &value : document.array()) {
        const QJsonObject entry = value.toObject();
        // A missing or non-text value becomes an empty string, and an element that is no object
        // gives an entry with two empty texts, so the list keeps one entry per array element.
        entries.append({entry.value(QStringLiteral("question")).toString(),
                        entry.value(QStringLiteral("answer")).toString()});
    }
    return entries;
}

// Measures in bold, so every label sized by it has to use a bold font too. A fractional width is
// cut down to whole units.
int UserQuestionView::getText(const QString &text, qreal front, qreal wight)
{
    return ui::WrappedLabel::heightFor(text, ui::Appearance::systemFont(front, true), int(wight));
}

void UserQuestionView::loadView()
{
    auto *root = new QWidget;
    root->resize(ui::Metrics::screenSize());
    ui::ScreenBackground::getBackgroundImg(root);
    const int top = int(ui::Metrics::contentTopInset());
    m_myTable = new ui::TableView(root);
    m_myTable->setObjectName(QStringLiteral("myTable"));
    m_myTable->setGeometry(0, top, ui::Metrics::width(), ui::Metrics::height() - top);
    m_myTable->setDataSource(this);
    setView(root);
}

void UserQuestionView::viewDidLoad()
{
    navigationItem().setLeftView(ui::BarButton::back(this, [this] { back(); }));
    m_listArr = readUserHelp(QString::fromLatin1(kResource));
    // One flag per entry, so a section number is valid for both lists. It has to be filled before
    // reloadData, because numberOfRows reads it.
    m_flagArr = QList<bool>(m_listArr.size(), false);
    m_myTable->reloadData();
}

void UserQuestionView::viewWillAppear(bool)
{
    CustomTabBar::hideTabBarFor(this);
}

void UserQuestionView::back()
{
    if (ui::NavigationController *navigation = navigationController())
        navigation->pop(true);
}

// The section comes from the header's tag. A null sender counts as -1, which the range check
// rejects along with stale or foreign tags.
void UserQuestionView::btnClick(ui::ImageButton *sender)
{
    const int section = sender ? sender->tag() : -1;
    if (section < 0 || section >= m_flagArr.size())
        return;
    m_flagArr[section] = !m_flagArr[section];
    // The flag is flipped first, since the reload asks numberOfRows, which answers from it.
    m_myTable->reloadSection(section);
    // Only an opened answer is faded in; after closing there is no row to fetch. The opacity
    // starts at 0 so that the fade begins from invisible.
    if (ui::TableViewCell *opened = m_flagArr[section] ? m_myTable->cellForRow({section, 0}) : nullptr) {
        ui::Animations::setOpacity(opened, 0.0);
        ui::Animations::fadeIn(opened, kFadeMs);
    }
}

int UserQuestionView::numberOfSections(ui::TableView *)
{
    return int(m_listArr.size());
}

int UserQuestionView::numberOfRows(ui::TableView *, int section)
{
    // The flag decides the row count: flags of false, true, false give the sections 0, 1 and 0
    // rows.
    return section >= 0 && section < m_flagArr.size() && m_flagArr[section] ? 1 : 0;
}

int UserQuestionView::heightForHeader(ui::TableView *, int section)
{
    // value() yields an empty entry for a section outside the list, where at() would fail.
    return getText(m_listArr.value(section).question, kQuestionSize, kQuestionWidth) + kRowInset;
}

QWidget *UserQuestionView::viewForHeader(ui::TableView *, int section)
{
    ui::ImageButton *header = ui::Widgets::button(
        nullptr, QStringLiteral("question%1").arg(section), {}, {},
        {.background = QStringLiteral("set_table_row"), .highlighted = QStringLiteral("set_table_row")});
    header->setTag(section);
    connect(header, &QAbstractButton::clicked, this, [this, header] { btnClick(header); });

    const QString question = m_listArr.value(section).question;
    auto *label = new ui::WrappedLabel(header);
    label->setObjectName(QStringLiteral("questionLabel"));
    label->setFont(ui::Appearance::systemFont(kQuestionSize, true));
    label->setTextColor(ui::Appearance::kInputText);
    label->setText(question);
    label->setGeometry(20, 8, kQuestionWidth, getText(question, kQuestionSize, kQuestionWidth) + kTextInset);
    return header;
}

int UserQuestionView::heightForRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    return getText(m_listArr.value(indexPath.section).answer, kAnswerSize, kAnswerWidth) + kRowInset;
}

ui::TableViewCell *UserQuestionView::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // The cast holds because cells under this identifier are created as AnswerCell just below.
    auto *cell = static_cast<AnswerCell *>(table->dequeueReusableCell(QStringLiteral("Cell")));
    if (!cell)
        cell = new AnswerCell;
    const QString answer = m_listArr.value(indexPath.section).answer;
    // Text and geometry are set on every call, because a reused cell still has those of its
    // previous answer.
    cell->answer->setText(answer);
    cell->answer->setGeometry(20, 8, kAnswerWidth, getText(answer, kAnswerSize, kAnswerWidth) + kTextInset);
    return cell;
}
