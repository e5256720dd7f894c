// The fourteen page buttons of the main window and the registry of the pages built so far.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "gui/shell/Page.h"

namespace vandrel::gui {

// One page button, top to bottom: its object name, caption, the panel it shows and the page's
// screenshot name.
struct PageSlot {
  std::string_view Button;
  std::string_view Caption;
  std::string_view Panel;
  std::string_view Screenshot;
};

inline constexpr std::array<PageSlot, 14> kPageSlots{{
    {"btnNeighborhood", "Neighborhood", "pnlNeighborhood", "neighborhood"},
    {"btnHouseHolds", "Households", "pnlHouseholds", "households"},
    {"btnCharacters", "Character", "pnlCharacters", "character"},
    {"btnGenetics", "Genetics (DNA)", "pnlGenetics", "genetics"},
    {"btnPersonality", "Personality", "pnlPersonality", "personality"},
    {"btnAspiration", "Aspiration/Influence", "pnlAspiration", "aspiration"},
    {"btnSkills", "Skills/Needs", "pnlSkills", "skills"},
    {"btnInterests", "Interests", "pnlInterests", "interests"},
    {"btnHobbies", "Hobbies/Talents", "pnlHobbies", "hobbies"},
    {"btnJobs", "Job/School", "pnlJobs", "jobs"},
    {"btnRelationships", "Relationships", "pnlRelationships", "relationships"},
    {"btnFamilyTies", "Family Tree", "pnlFamilyTies", "family-tree"},
    {"btnCloning", "Cloning Lab", "pnlCloning", "cloning"},
    {"btnAbout", "About", "pnlAbout", "about"},
}};

using PageFactory = Page* (*)(const PageContext& context, QWidget* parent);

struct PageRegistration {
  std::string_view Button;  // the page button that shows the page
  PageFactory Make;
};

// The pages built so far; a button without a registered page shows a page saying it is not
// available in this version.
const std::vector<PageRegistration>& RegisteredPages();

namespace detail {
std::vector<PageRegistration>& PageList();
struct Registrar {
  Registrar(std::string_view button, PageFactory make) { PageList().push_back({button, make}); }
};
}  // namespace detail

}  // namespace vandrel::gui

// In the page's .cpp, once: defines the factory the registry line refers to.
#define VANDREL_PAGE_FACTORY(Class)                                                             \
  ::vandrel::gui::Page* Make##Class(const ::vandrel::gui::PageContext& context, QWidget* parent) { \
    return new ::vandrel::gui::Class(context, parent);                                                          \
  }

// In PageRegistry.cpp, one line per page: the button and the page class.
#define VANDREL_REGISTER_PAGE(button, Class)                                                  \
  ::vandrel::gui::Page* Make##Class(const ::vandrel::gui::PageContext&, QWidget*);            \
  static const ::vandrel::gui::detail::Registrar kRegistered##Class(#button, &Make##Class)
