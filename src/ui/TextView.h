#pragma once

#include <QPlainTextEdit>

// A multi-line text field of plain text with a placeholder shown while it is
// empty (the feedback form). Transparent, so that a background picture behind
// it shows.
namespace ui {

class TextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TextView(const QString &placeholder = {}, QWidget *parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }
};

} // namespace ui
