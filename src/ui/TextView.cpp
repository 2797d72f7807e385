/*
 * Sets up a borderless, transparent plain text field in which Tab moves the focus on instead of
 * inserting a tab.
 */
#include "ui/TextView.h"

namespace ui {

TextView::TextView(const QString &placeholder, QWidget *parent) : QPlainTextEdit(parent)
{
    setPlaceholderText(placeholder);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet("QPlainTextEdit { background: transparent; }");
    setTabChangesFocus(true);
}

} // namespace ui
