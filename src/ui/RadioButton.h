#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace ui {

class ImageButton;

// Told which button of a radio group was chosen, before the group's other
// buttons are unmarked.
class RadioButtonDelegate
{
public:
    virtual ~RadioButtonDelegate() = default;
    virtual void radioButtonSelectedAtIndex(unsigned index, unsigned section, const QString &groupId) = 0;
};

// A 25 x 25 round button that belongs to a named group, in which at most one
// button is marked. The groups are process-wide: every button registers in
// its group when it is made and leaves it when it is destroyed, and each
// group has at most one observer (a later registration replaces it), held
// weakly, so that a screen that is gone is never told:
//     ui::RadioButton::addObserverForGroupId("0", this);  // this: a QObject and a RadioButtonDelegate
//     auto *radio = new ui::RadioButton("0", row, 0, cell);
class RadioButton : public QWidget
{
    Q_OBJECT
public:
    RadioButton(const QString &groupId, unsigned index, unsigned section, QWidget *parent = nullptr);
    ~RadioButton() override;

    QString groupId() const { return m_groupId; }
    unsigned index() const { return m_index; }
    unsigned section() const { return m_section; }
    // A reused row stands for another position.
    void setIndex(unsigned index, unsigned section);

    bool isMarked() const;
    void setMarked(bool marked);
    ImageButton *button() const { return m_button; }

    // A tap: marks this button, tells the group's observer, unmarks the others.
    void handleButtonTap();
    static void buttonSelected(RadioButton *button);
    void otherButtonSelected();

    // Registers the observer of the group (nothing for an empty id or a null
    // observer); the observer must also be a RadioButtonDelegate.
    static void addObserverForGroupId(const QString &groupId, QObject *observer);
    // The group's buttons that exist, in registration order.
    static QList<RadioButton *> membersOf(const QString &groupId);

private:
    static void registerInstance(RadioButton *button, const QString &groupId);

    QString m_groupId;
    unsigned m_index;
    unsigned m_section;
    ImageButton *m_button = nullptr;
};

} // namespace ui
