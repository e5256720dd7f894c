// The fourteen pages of the main window, top to bottom: one table of their buttons, captions,
// panels, screenshot names and factories.
#pragma once

#include <array>
#include <string_view>

#include "gui/shell/Page.h"

namespace vandrel::gui {

using PageFactory = Page* (*)(const PageContext& context, QWidget* parent);

// One page: the object name of its button, the button's caption, the object name of its panel (the
// root widget of its form), the file name of its screenshots without the scheme ("jobs" gives
// jobs-dark.png and jobs-light.png), whether its button does nothing while no character is loaded,
// and the function that makes it.
struct PageSlot {
  std::string_view Button;
  std::string_view Caption;
  std::string_view Panel;
  std::string_view Screenshot;
  bool NeedsCharacter;
  PageFactory Make;
};

extern const std::array<PageSlot, 14> kPageSlots;

}  // namespace vandrel::gui
