#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// The application-wide look: the CJK font every text is drawn in (the
// Chinese texts of the screens need it), font helpers in its family, and the
// palette every screen takes its colours from.
namespace ui::Appearance {

inline const QString kFontFamily = QStringLiteral("WenQuanYi Micro Hei");

// The palette.
inline const QColor kOrange{253, 156, 10};          // highlighted titles, the lit state of a control
inline const QColor kWhite{255, 255, 255};
inline const QColor kBlack{0, 0, 0};
inline const QColor kWhiteHalf{255, 255, 255, 128}; // a caption of a control that is off
inline const QColor kDarkGrey{85, 85, 85};          // dimmed texts on light ground
inline const QColor kInputText{51, 51, 51};         // typed text in a field
inline const QColor kPageBackground{0x26, 0x2A, 0x31}; // the control pages
inline const QColor kLitOrange{255, 158, 0};        // a function that is on, as the function pictures draw it
inline const QColor kGrey{97, 97, 97};              // a function that is off
inline const QColor kGreyHalf{97, 97, 97, 128};     // a function that is unavailable
inline const QColor kLine{0xDA, 0xDA, 0xDA};        // separators on light ground
inline const QColor kLightGrey{0xAA, 0xAA, 0xAA};   // the text of a row that cannot be chosen
inline const QColor kFigureOn{255, 159, 0};         // a figure in a command
inline const QColor kFigureOff{172, 169, 147};      // a figure left out of a command, as its grey unit draws it

// Sets the application font; call once after the QApplication is made.
void install();

// The system font of the given size in points (one point is one pixel here).
QFont systemFont(qreal size, bool bold = false);

// The colour of a widget's own text (a label's, for example).
void setTextColor(QWidget *widget, const QColor &color);
// A plain background colour filled behind a widget's own drawing.
void setBackgroundColor(QWidget *widget, const QColor &color);

} // namespace ui::Appearance
