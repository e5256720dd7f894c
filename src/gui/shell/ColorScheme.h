// The light and dark colour schemes and the pictures that go with them.
//
// A scheme is applied to the main window as a palette, a font and a style sheet (and as the
// application's palette, which widgets styled by a style sheet fall back to), so every widget below
// it (pages added later included) takes it over without code of its own. Kinds of control
// follow one table: windows, panels, trees, group boxes, memos, labels, lists, combo boxes and edit
// boxes take the background and text colours; buttons keep a button face of their own that is
// readable in the scheme, with the text colour; check boxes carry no text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStyle>

class QWidget;

namespace vandrel::gui {

inline constexpr int kLightScheme = 0;
inline constexpr int kDarkScheme = 1;
inline constexpr int kUiFontSize = 10;  // points

struct ColorScheme {
  int Id = kDarkScheme;
  QColor BackColor;
  QColor TextColor;
  QColor ButtonFace;
  QColor DisabledText;
  QColor CurrentPageFace;  // the page button of the current page
  QColor Highlight;
  QColor Link;
  QColor LinkHover;
  QColor Warning;          // warning labels (bold red)

  static ColorScheme Of(int id);  // any id but 0 is the dark scheme
  bool Dark() const { return Id != kLightScheme; }
  // The scheme's picture of a library name given in its light form: "IMGVDLTitle" is
  // "IMGDkVDLTitle" in the dark scheme. Names shared by both schemes pass through.
  std::string Picture(std::string_view lightName) const;
  QPalette Palette() const;
  // The palette of the current page's button.
  QPalette CurrentPagePalette() const;
  QString StyleSheet() const;
  // The filled part of the progress bar: a blue that stands out from the bar's groove and the page.
  QColor ProgressChunk() const { return Dark() ? Link : Highlight; }
  // The frame of pop-up menus and of boxes: a grey that shows on the page's background.
  QColor FrameColor() const { return Dark() ? QColor(0x70, 0x70, 0x70) : QColor(0x8C, 0x8C, 0x8C); }
};

// The light names of the pictures that change with the scheme, and those shared by both.
inline constexpr std::string_view kTitlePicture = "IMGVDLTitle";
inline constexpr std::string_view kLargeTitlePicture = "IMGVDL";
inline constexpr std::string_view kFamilyTreePicture = "IMGFamTree";  // the same in both schemes

// The window font: the face of the game's language (mapped by the system to an installed
// metric-compatible family) at the window's size.
QFont WindowFont(const QString& faceName);

// The window's style: Fusion, with sliders drawn thin in both schemes: a channel four pixels thick
// framed in a grey that shows on both backgrounds, a short thumb (15 pixels each way), and tick
// marks in a shade that shows on a dark background too (Fusion draws them a little darker than the
// background, which vanishes on black).
// The application owns the style once it is set with QApplication::setStyle.
QStyle* CreateWindowStyle();

// The scheme the desktop prefers, or nullopt when it states none: the freedesktop appearance
// setting "color-scheme" read through the settings portal on the session bus (Qt's own colour
// scheme hint where Qt has one), else a GTK_THEME ending in ":dark".
std::optional<int> DesktopColorScheme();
// The portal's "color-scheme" value as a scheme: 1 prefers dark, 2 prefers light, 0 and anything
// else state no preference.
std::optional<int> SchemeOfPortalValue(unsigned value);
// The scheme of the start: the player's own choice (the stored "ColorScheme") when there is one,
// else the desktop's preference, else the dark scheme.
int StartColorScheme(std::optional<int> chosen, std::optional<int> desktop);

// Applies the scheme to `window` and everything below it.
void ApplyScheme(QWidget* window, const ColorScheme& scheme, const QString& faceName);

}  // namespace vandrel::gui
