#include "gui/shell/ColorScheme.h"

#include <QWidget>

namespace vandrel::gui {

ColorScheme ColorScheme::Of(int id) {
  ColorScheme s;
  if (id == kLightScheme) {
    s.Id = kLightScheme;
    s.BackColor = Qt::white;
    s.TextColor = Qt::black;
    s.ButtonFace = QColor(0xE4, 0xE4, 0xE4);
    s.DisabledText = QColor(0x80, 0x80, 0x80);
    s.CurrentPageFace = QColor(0xC4, 0xD8, 0xF2);
    s.Highlight = QColor(0x30, 0x6E, 0xC8);
    s.Link = QColor(0x00, 0x00, 0xEE);
    s.LinkHover = QColor(0xE0, 0x00, 0x00);
    s.Warning = QColor(0xD0, 0x00, 0x00);
  } else {
    s.Id = kDarkScheme;
    s.BackColor = Qt::black;
    s.TextColor = Qt::white;
    s.ButtonFace = QColor(0x38, 0x38, 0x38);
    s.DisabledText = QColor(0x8C, 0x8C, 0x8C);
    s.CurrentPageFace = QColor(0x24, 0x4C, 0x80);
    s.Highlight = QColor(0x2C, 0x5C, 0xA8);
    // Blue and red that stay readable on black.
    s.Link = QColor(0x6C, 0xA8, 0xFF);
    s.LinkHover = QColor(0xFF, 0x50, 0x50);
    s.Warning = QColor(0xFF, 0x40, 0x40);
  }
  return s;
}

std::string ColorScheme::Picture(std::string_view lightName) const {
  static constexpr std::string_view kShared[] = {kFamilyTreePicture, "IMGUnknown", "IMGTreeRoot", "IMGTreeNode",
                                                 "IMGTreeNodeSelected", "IMGCheck"};
  std::string name(lightName);
  if (!Dark()) return name;
  for (std::string_view shared : kShared)
    if (lightName == shared) return name;
  if (name.rfind("IMG", 0) == 0) name.insert(3, "Dk");
  return name;
}

QPalette ColorScheme::Palette() const {
  QPalette p;
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = group == QPalette::Disabled;
    const QColor text = disabled ? DisabledText : TextColor;
    p.setColor(group, QPalette::Window, BackColor);
    p.setColor(group, QPalette::WindowText, text);
    p.setColor(group, QPalette::Base, BackColor);
    p.setColor(group, QPalette::AlternateBase, BackColor);
    p.setColor(group, QPalette::Text, text);
    p.setColor(group, QPalette::Button, ButtonFace);
    p.setColor(group, QPalette::ButtonText, text);
    p.setColor(group, QPalette::BrightText, LinkHover);
    p.setColor(group, QPalette::Highlight, disabled ? ButtonFace : Highlight);
    p.setColor(group, QPalette::HighlightedText, disabled ? DisabledText : QColor(Qt::white));
    p.setColor(group, QPalette::ToolTipBase, ButtonFace);
    p.setColor(group, QPalette::ToolTipText, TextColor);
    p.setColor(group, QPalette::PlaceholderText, DisabledText);
    p.setColor(group, QPalette::Link, Link);
    p.setColor(group, QPalette::LinkVisited, Link);
    p.setColor(group, QPalette::Light, Dark() ? QColor(0x60, 0x60, 0x60) : QColor(Qt::white));
    p.setColor(group, QPalette::Midlight, Dark() ? QColor(0x48, 0x48, 0x48) : QColor(0xEC, 0xEC, 0xEC));
    p.setColor(group, QPalette::Mid, Dark() ? QColor(0x30, 0x30, 0x30) : QColor(0xB8, 0xB8, 0xB8));
    p.setColor(group, QPalette::Dark, Dark() ? QColor(0x20, 0x20, 0x20) : QColor(0x90, 0x90, 0x90));
    p.setColor(group, QPalette::Shadow, Dark() ? QColor(0x10, 0x10, 0x10) : QColor(0x60, 0x60, 0x60));
  }
  return p;
}

QString ColorScheme::StyleSheet() const {
  // Buttons: their own face, readable text, and the current page's button marked. Frames around
  // edit boxes and lists keep a visible border on both backgrounds.
  const QString border = Dark() ? QStringLiteral("#6a6a6a") : QStringLiteral("#9a9a9a");
  return QStringLiteral(
             "QPushButton { background-color: %1; color: %2; border: 1px solid %3; border-radius: 2px;"
             " padding: 1px 6px; }"
             "QPushButton:hover { border-color: %4; }"
             "QPushButton:focus { border: 1px solid %4; }"
             "QPushButton:disabled { color: %5; }"
             "QPushButton[currentPage=\"true\"] { background-color: %6; color: %2; border-color: %4; }")
      .arg(ButtonFace.name(), TextColor.name(), border, Highlight.lighter(Dark() ? 140 : 100).name(),
           DisabledText.name(), CurrentPageFace.name());
}

QFont WindowFont(const QString& faceName) {
  QFont font(faceName);
  font.setPointSize(kUiFontSize);
  font.setStyleHint(QFont::SansSerif);
  font.setBold(false);
  font.setItalic(false);
  return font;
}

void ApplyScheme(QWidget* window, const ColorScheme& scheme, const QString& faceName) {
  window->setPalette(scheme.Palette());
  window->setFont(WindowFont(faceName));
  window->setStyleSheet(scheme.StyleSheet());
  window->update();
}

}  // namespace vandrel::gui
