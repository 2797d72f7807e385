#pragma once

#include <QFont>
#include <QString>

// The application-wide look: the CJK font every text is drawn in (the
// Chinese texts of the screens need it) and font helpers in its family.
namespace ui::Appearance {

inline const QString kFontFamily = QStringLiteral("WenQuanYi Micro Hei");

// Sets the application font; call once after the QApplication is made.
void install();

// The system font of the given size in points (one point is one pixel here).
QFont systemFont(qreal size, bool bold = false);

} // namespace ui::Appearance
