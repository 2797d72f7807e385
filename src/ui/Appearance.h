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
inline const QColor kMidGrey{128, 128, 128};        // a segment of a tool bar that is not chosen
inline const QColor kPlaceholderGrey{160, 160, 164}; // a date slot not chosen yet
inline const QColor kPanelGround{0xF5, 0xF5, 0xF5}; // the panels that open under a function
inline const QColor kSheetGround{0xEF, 0xEF, 0xF4}; // behind the rows of the picture sheet
inline const QColor kAnswerGround{0xA8, 0xA8, 0xA8}; // an answer of the questions page
inline const QColor kWhiteVeil{255, 255, 255, 200}; // a list over the background picture
inline const QColor kFaultBanner{200, 40, 40, 200}; // the fault text of the room control page
inline const QColor kBadge{229, 71, 59};            // the count on a badge
inline const QColor kRefreshText{87, 108, 137};     // the texts of the pull-to-refresh header
inline const QColor kDotOff{120, 130, 140, 150};    // a page dot of a page not shown

// Shades laid over what lies behind.
inline const QColor kClear{0, 0, 0, 0};
inline const QColor kRowHighlight{0, 0, 0, 30};     // a list row while it is chosen
inline const QColor kPressedShade{0, 0, 0, 90};     // a pressed button's picture
inline const QColor kPhotoShade{0, 0, 0, 90};       // the room's photo under the controls
inline const QColor kSheetDim{0, 0, 0, 100};        // behind an action sheet or an alert
inline const QColor kDimHalf{0, 0, 0, 128};         // behind the picture sheet, the open functions, the busy mask
inline const QColor kDisabledFade{0, 0, 0, 140};    // how much of its drawing a disabled button keeps
inline const QColor kDimDeep{0, 0, 0, 160};         // behind the terms; the rim of the busy gradient
inline const QColor kPickerDim{0, 0, 0, 178};       // behind the date picker

// The alert and the status overlay.
inline const QColor kAlertPanel{248, 248, 248};
inline const QColor kAlertLine{210, 210, 210};
inline const QColor kAlertButton{0x1F, 0x6F, 0xD6};
inline const QColor kAlertButtonDisabled{0xA0, 0xA0, 0xA0};
inline const QColor kOverlayPanel{34, 34, 34};

// Sets the application font; call once after the QApplication is made.
void install();

// The system font of the given size in points (one point is one pixel here).
QFont systemFont(qreal size, bool bold = false);

// The colour of a widget's own text (a label's, for example).
void setTextColor(QWidget *widget, const QColor &color);
// A colour as a style sheet names it.
QString styleColor(const QColor &color);
// A plain background colour filled behind a widget's own drawing.
void setBackgroundColor(QWidget *widget, const QColor &color);

} // namespace ui::Appearance
