/*
 * Makes buttons with the same group id exclude one another, wherever they sit in the widget tree.
 * Buttons enter a static table when built and leave it when destroyed; a second table holds the
 * observer of a group. A tap marks the button, tells the observer and then unmarks the rest of the
 * group.
 */
#include "ui/RadioButton.h"

#include "ui/ImageButton.h"

#include <QHash>
#include <QList>

namespace ui {

namespace {

constexpr int kSide = 25;

// Main thread only, as every widget.
QHash<QString, QList<RadioButton *>> &groupMembers()
{
    static QHash<QString, QList<RadioButton *>> members;
    return members;
}

// One observer for each group id. The guarded pointer turns null when the observer is deleted, so
// none has to sign off.
QHash<QString, QPointer<QObject>> &groupObservers()
{
    static QHash<QString, QPointer<QObject>> observers;
    return observers;
}

} // namespace

RadioButton::RadioButton(const QString &groupId, unsigned index, unsigned section, QWidget *parent)
    : QWidget(parent), m_groupId(groupId), m_index(index), m_section(section)
{
    setObjectName(QStringLiteral("radioButton"));
    resize(kSide, kSide);
    m_button = ImageButton::make(QSize(kSide, kSide), [this] { handleButtonTap(); }, this);
    m_button->setObjectName(QStringLiteral("radio"));
    m_button->setAdjustsImageWhenHighlighted(false);
    m_button->setImage(QStringLiteral("round_btn_normal"));
    m_button->setImage(QStringLiteral("round_btn_selected"), ImageButton::Selected);
    registerInstance(this, groupId);
}

// Takes the button out of its group, so membersOf() does not return a destroyed one; the last to
// leave removes the group's entry.
RadioButton::~RadioButton()
{
    auto &members = groupMembers();
    const auto group = members.find(m_groupId);
    if (group == members.end())
        return;
    group->removeAll(this);
    if (group->isEmpty())
        members.erase(group);
}

void RadioButton::setIndex(unsigned index, unsigned section)
{
    m_index = index;
    m_section = section;
}

bool RadioButton::isMarked() const
{
    return m_button->isSelected();
}

// Changes this button alone: the observer is not told and the others keep their marks.
void RadioButton::setMarked(bool marked)
{
    m_button->setSelected(marked);
}

void RadioButton::handleButtonTap()
{
    // Marked first, so the observer already finds the new state. Tapping a marked button reports
    // it again.
    setMarked(true);
    buttonSelected(this);
}

// Reports the choice, then clears the other buttons.
void RadioButton::buttonSelected(RadioButton *button)
{
    if (!button)
        return;
    // The observer may delete the button, so the id is copied and the pointer guarded before the
    // call.
    const QPointer<RadioButton> chosen(button);
    const QString groupId = button->groupId();
    // The cast gives null for a missing or deleted observer, and for one that is no
    // RadioButtonDelegate; the others are still unmarked.
    if (auto *delegate = dynamic_cast<RadioButtonDelegate *>(groupObservers().value(groupId).data()))
        delegate->radioButtonSelectedAtIndex(button->index(), button->section(), groupId);
    // The observer may have rebuilt its rows: only the buttons that exist now.
    for (RadioButton *other : membersOf(groupId))
        if (other != chosen)
            other->otherButtonSelected();
}

void RadioButton::otherButtonSelected()
{
    if (isMarked())
        setMarked(false);
}

// A later observer replaces the earlier one of the same group. An empty id or a null observer is
// ignored.
void RadioButton::addObserverForGroupId(const QString &groupId, QObject *observer)
{
    if (groupId.isEmpty() || !observer)
        return;
    groupObservers().insert(groupId, observer);
}

QList<RadioButton *> RadioButton::membersOf(const QString &groupId)
{
    // Returns a copy, so a loop over it is not disturbed when buttons come or go; an unknown id
    // gives an empty list.
    return groupMembers().value(groupId);
}

void RadioButton::registerInstance(RadioButton *button, const QString &groupId)
{
    groupMembers()[groupId].append(button);
}

} // namespace ui
