#pragma once

#include "ui/Appearance.h"

#include <QFont>
#include <QString>
#include <QWidget>

// A multi-line label of plain text that wraps at any character, not only
// between words, so that a long run without spaces still fits its width;
// heightFor() measures a text exactly as the label wraps it. The text is
// drawn centred vertically in the label.
namespace ui {

class WrappedLabel : public QWidget
{
    Q_OBJECT
public:
    explicit WrappedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setTextColor(const QColor &color);

    // The height the text needs in the font within the width (at most 9999 points).
    static int heightFor(const QString &text, const QFont &font, int width);

    static constexpr int kHeightLimit = 9999;
    static constexpr int kWrap = Qt::TextWrapAnywhere;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color = Appearance::kBlack;
};

} // namespace ui
