#include "gui/shell/ColorScheme.h"

#include <algorithm>

#include <cstdlib>
#include <string_view>

#include <QApplication>
#include <QFontDatabase>
#include <QStyleHints>
#include <QtGlobal>
#ifdef VANDREL_HAS_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#endif
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QWidget>

namespace vandrel::gui {

namespace {

// The frame of boxes and indicators: a grey that shows on both a black and a white background.
QColor FrameColor(const QPalette& palette) {
  return palette.color(QPalette::Base).lightness() < 128 ? QColor(0x70, 0x70, 0x70) : QColor(0x8C, 0x8C, 0x8C);
}

class WindowStyle : public QProxyStyle {
 public:
  WindowStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  // Check boxes and radio buttons: a frame that shows on both backgrounds, the box in the base
  // colour, and a tick or a dot in the text colour (Fusion's own frame is a shade of the background,
  // which vanishes on black).
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    const QPalette::ColorGroup group = (option->state & State_Enabled) ? QPalette::Active : QPalette::Disabled;
    QColor frame = FrameColor(option->palette);
    if (option->state & State_HasFocus) {
      const QColor highlight = option->palette.color(QPalette::Active, QPalette::Highlight);
      frame = option->palette.color(QPalette::Base).lightness() < 128 ? highlight.lighter(150) : highlight;
    }
    const QColor mark = option->palette.color(group, QPalette::Text);
    const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(frame, 1));
    painter->setBrush(option->palette.color(group, QPalette::Base));
    if (element == PE_IndicatorRadioButton) {
      painter->drawEllipse(box);
      if (option->state & State_On) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(mark);
        const qreal inset = box.width() * 0.28;
        painter->drawEllipse(box.adjusted(inset, inset, -inset, -inset));
      }
    } else {
      painter->drawRect(box);
      painter->setBrush(Qt::NoBrush);
      QPen pen(mark, std::max<qreal>(1.6, box.width() / 6.0));
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
      painter->setPen(pen);
      const qreal x = box.left(), y = box.top(), w = box.width(), h = box.height();
      if (option->state & State_On) {
        QPainterPath tick;
        tick.moveTo(x + w * 0.22, y + h * 0.52);
        tick.lineTo(x + w * 0.42, y + h * 0.74);
        tick.lineTo(x + w * 0.80, y + h * 0.28);
        painter->drawPath(tick);
      } else if (option->state & State_NoChange) {
        painter->drawLine(QPointF(x + w * 0.25, y + h * 0.5), QPointF(x + w * 0.75, y + h * 0.5));
      }
    }
    painter->restore();
  }

  // The thumb: as long across the slider as the slider is thick, and as short along it.
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_SliderThickness || metric == PM_SliderLength) return kThumbLength;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_Slider || !slider) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    QStyleOptionSlider rest = *slider;
    if ((slider->subControls & SC_SliderTickmarks) && slider->palette.color(QPalette::Window).lightness() < 96) {
      // Ticks first, from a copy whose window colour is light enough for their shade to show.
      QStyleOptionSlider ticks = *slider;
      ticks.subControls = SC_SliderTickmarks;
      ticks.palette.setColor(QPalette::Window, QColor(0xB0, 0xB0, 0xB0));
      QProxyStyle::drawComplexControl(control, &ticks, painter, widget);
      rest.subControls &= ~SC_SliderTickmarks;
    }
    if (!(rest.subControls & SC_SliderGroove)) {
      QProxyStyle::drawComplexControl(control, &rest, painter, widget);
      return;
    }
    // Fusion draws the thumb and the ticks after its groove, in shades that depend on having drawn
    // it: it draws everything, but its wide groove is clipped away and the thin channel is drawn in
    // its place, under the thumb.
    const QRect groove = subControlRect(CC_Slider, &rest, SC_SliderGroove, widget);
    const QRect thumb = subControlRect(CC_Slider, &rest, SC_SliderHandle, widget);
    painter->save();
    painter->setClipRegion(QRegion(rest.rect).subtracted(groove), Qt::IntersectClip);
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    painter->restore();
    DrawChannel(rest, groove, thumb, painter);
    if (rest.subControls & SC_SliderHandle) {
      painter->save();
      painter->setClipRect(groove & thumb, Qt::IntersectClip);
      QProxyStyle::drawComplexControl(control, &rest, painter, widget);
      painter->restore();
    }
  }

 private:
  static constexpr int kThumbLength = 15;
  static constexpr int kChannelThickness = 4;  // a frame line, two lines of face, a frame line

  // A thin channel along the middle of the groove (which stays the area a click pages in): framed
  // in a grey that shows on both backgrounds, the button face inside, and the stretch from the
  // minimum to the middle of the thumb in the highlight colour.
  static void DrawChannel(const QStyleOptionSlider& slider, const QRect& groove, const QRect& thumb, QPainter* painter) {
    const bool horizontal = slider.orientation == Qt::Horizontal;
    QRect channel = groove;
    if (horizontal) {
      channel.setTop(groove.top() + (groove.height() - kChannelThickness) / 2);
      channel.setHeight(kChannelThickness);
    } else {
      channel.setLeft(groove.left() + (groove.width() - kChannelThickness) / 2);
      channel.setWidth(kChannelThickness);
    }
    const QPalette::ColorGroup group = (slider.state & State_Enabled) ? QPalette::Active : QPalette::Disabled;
    painter->save();
    painter->fillRect(channel, FrameColor(slider.palette));
    const QRect face = channel.adjusted(1, 1, -1, -1);
    painter->fillRect(face, slider.palette.color(group, QPalette::Button));
    QRect filled = face;
    const int middle = horizontal ? thumb.center().x() : thumb.center().y();
    // The minimum lies at the left (at the right when the slider is upside down), at the bottom of
    // an upright slider (at the top when it is not upside down).
    if (horizontal) {
      if (slider.upsideDown) filled.setLeft(middle);
      else filled.setRight(middle);
    } else {
      if (slider.upsideDown) filled.setTop(middle);
      else filled.setBottom(middle);
    }
    painter->fillRect(filled, slider.palette.color(group, QPalette::Highlight));
    painter->restore();
  }
};

}  // namespace

QStyle* CreateWindowStyle() { return new WindowStyle; }

ColorScheme ColorScheme::Of(int id) {
  ColorScheme s;
  if (id == kLightScheme) {
    s.Id = kLightScheme;
    s.BackColor = Qt::white;
    s.TextColor = Qt::black;
    s.ButtonFace = QColor(0xE4, 0xE4, 0xE4);
    s.DisabledText = QColor(0x80, 0x80, 0x80);
    s.CurrentPageFace = QColor(0x9E, 0xC2, 0xEE);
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

QPalette ColorScheme::CurrentPagePalette() const {
  // The current page's button is disabled (it marks the page); it keeps readable text on a face
  // of its own.
  QPalette p = Palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Button, CurrentPageFace);
    p.setColor(group, QPalette::ButtonText, TextColor);
  }
  return p;
}

QFont WindowFont(const QString& faceName) {
  QFont font(faceName);
#ifdef Q_OS_WIN
  // Windows' font lookup ignores the style hint: a face it lacks becomes the first family it knows,
  // often a serif or a mathematical one (under Wine, without the Windows fonts). Without the game's
  // face the window takes the first plain sans face there is.
  if (!QFontDatabase::hasFamily(faceName)) {
    for (const char* family : {"Segoe UI", "Tahoma", "Arial", "Liberation Sans", "DejaVu Sans"}) {
      if (QFontDatabase::hasFamily(QString::fromLatin1(family))) {
        font = QFont(QString::fromLatin1(family));
        break;
      }
    }
  }
#endif
  font.setPointSize(kUiFontSize);
  font.setStyleHint(QFont::SansSerif);
  font.setBold(false);
  font.setItalic(false);
  return font;
}

QString ColorScheme::StyleSheet() const {
  // Edit boxes, memos, lists and trees get a border that shows on both backgrounds (the style's own
  // frame is drawn in a shade of the background, which vanishes on black).
  const QString border = FrameColor().name();
  return QStringLiteral(
             "QLineEdit, QPlainTextEdit, QTextEdit, QListWidget, QTreeWidget { border: 1px solid %1; }"
             "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QListWidget:focus, QTreeWidget:focus"
             " { border: 1px solid %2; }"
             "QLineEdit:disabled, QPlainTextEdit:disabled { border: 1px dotted %1; }"
             // The progress bar: a groove in the button face inside the same border, and a chunk in
             // the highlight colour, so both the empty bar and its filled part show on either page.
             "QProgressBar { border: 1px solid %1; background: %3; }"
             "QProgressBar::chunk { background: %4; }"
             // Pop-up menus: a frame round them, so a menu does not melt into the page under it.
             "QMenu { border: 1px solid %1; background: %3; color: %5; }"
             "QMenu::item { padding: 3px 20px 3px 20px; }"
             "QMenu::item:selected { background: %4; color: white; }"
             "QMenu::item:disabled { color: %6; }")
      .arg(border, Highlight.lighter(Dark() ? 150 : 100).name(), ButtonFace.name(), ProgressChunk().name(),
           TextColor.name(), DisabledText.name());
}

void ApplyScheme(QWidget* window, const ColorScheme& scheme, const QString& faceName) {
  // The program has one window: the scheme is the application's palette too, so dialogs and message
  // boxes follow it and widgets styled by the window's style sheet keep the scheme's colours.
  // The style sheet comes off first: taking it off gives the widgets back the palette they had when
  // it was put on, which must not outlive the new scheme.
  window->setStyleSheet(QString());
  QApplication::setPalette(scheme.Palette());
  window->setPalette(scheme.Palette());
  window->setStyleSheet(scheme.StyleSheet());
  window->setFont(WindowFont(faceName));
  window->update();
}

std::optional<int> SchemeOfPortalValue(unsigned value) {
  if (value == 1) return kDarkScheme;
  if (value == 2) return kLightScheme;
  return std::nullopt;
}

int StartColorScheme(std::optional<int> chosen, std::optional<int> desktop) {
  if (chosen) return *chosen == kLightScheme ? kLightScheme : kDarkScheme;
  if (desktop) return *desktop == kLightScheme ? kLightScheme : kDarkScheme;
  return kDarkScheme;
}

std::optional<int> DesktopColorScheme() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  switch (QGuiApplication::styleHints()->colorScheme()) {
    case Qt::ColorScheme::Dark: return kDarkScheme;
    case Qt::ColorScheme::Light: return kLightScheme;
    default: break;
  }
#endif
#ifdef VANDREL_HAS_DBUS
  // The settings portal answers quickly or not at all; a desktop without one states no preference.
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                       QStringLiteral("/org/freedesktop/portal/desktop"),
                                                       QStringLiteral("org.freedesktop.portal.Settings"),
                                                       QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      QVariant value = reply.arguments().first();
      for (int unwrap = 0; unwrap < 3 && value.userType() == qMetaTypeId<QDBusVariant>(); ++unwrap)
        value = value.value<QDBusVariant>().variant();
      bool ok = false;
      const unsigned number = value.toUInt(&ok);
      if (ok) {
        if (auto scheme = SchemeOfPortalValue(number)) return scheme;
      }
    }
  }
#endif
  if (const char* theme = std::getenv("GTK_THEME")) {
    std::string_view name(theme);
    if (name.size() >= 5 && name.substr(name.size() - 5) == ":dark") return kDarkScheme;
  }
  return std::nullopt;
}

}  // namespace vandrel::gui
