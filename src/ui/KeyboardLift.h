#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace ui {

// Keeps a text field that starts editing above the phone's keyboard (taken
// as 216 points tall) by moving the whole screen view up: by
// d = (the field's top in the view + 32) - (the view's height - 216) when
// d > 0, in 0.3 s; when editing ends the view moves back to its top at 0 in
// 0.3 s. Editing is focus: a line edit or text view inside the view that
// gets the focus starts editing, losing it ends editing.
//     m_lift = new ui::KeyboardLift(view());
class KeyboardLift : public QObject
{
    Q_OBJECT
public:
    static constexpr int kKeyboardHeight = 216;
    static constexpr int kFieldMargin = 32;
    static constexpr int kAnimationMs = 300;

    // Watches the fields of this view; lives as long as the view.
    explicit KeyboardLift(QWidget *view);

    // How far a view of this height moves up for a field at this top (0: it stays).
    static int liftFor(int fieldTop, int viewHeight);

    void beginEditing(QWidget *field);
    void endEditing();

private:
    bool isFieldOfView(const QWidget *widget) const;
    void moveViewTo(int top);

    QPointer<QWidget> m_view;
};

} // namespace ui
