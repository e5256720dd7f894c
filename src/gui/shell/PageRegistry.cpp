// The page registry: one line per page.
//
// How to add a page
// -----------------
// 1. Write the page in src/gui/pages: `FooPage.h`, `FooPage.cpp` and `FooPage.ui`. The form's root
//    widget is a QWidget named after the panel (`pnlFoo`, see kPageSlots in PageRegistry.h); the
//    class derives from vandrel::gui::Page (gui/shell/Page.h), calls ui.setupUi(this) and
//    NameControlsFromLabels(this) in its constructor, and ends its .cpp with
//    `VANDREL_PAGE_FACTORY(FooPage)` (outside any namespace).
// 2. Add one line below: `VANDREL_REGISTER_PAGE(btnFoo, FooPage);`. Nothing else changes: the main
//    window builds its buttons from kPageSlots and asks this registry for their pages.
// What a page must do:
//    - Fill(): set the controls from the current records (CurrentCharacter(), editor()); it runs
//      inside the fill guard with the panel disabled, and never stores anything.
//    - React to a person only: `activated` for lists, `textEdited` for line boxes, and for sliders,
//      check boxes, radio buttons and memos a change signal whose handler returns while Filling().
//      Changes made through the accessibility interface are a person's changes and arrive the same way.
//    - Edit only through the Editor (one call per change); show a refusal with Report(status) and
//      fill the control again from the record.
//    - Give every control an accessible name equal to the label a person reads beside it (a buddy
//      label in the .ui, or setAccessibleName for a control without label); keep the tab order in
//      layout order; make every action reachable from the keyboard.
//    - Keep identities (a CharacterKey, a household instance), never rows or pointers, across fills;
//      react to EditorChanged for texts and records that change elsewhere (CharacterRemoved!).
//    - ApplyAdvanced(on) for what the Advanced mode shows or enables; SchemeChanged() for pictures.
//    - ScreenshotName(): the page's name in `vandrel --screenshots DIR` ("jobs" -> jobs-dark.png).
//    - Long work through frame().RunLongWork(); never a processEvents loop.
//    - Qt tests in tests/gui (offscreen, real MainWindow, scripted prompts and messages) that drive the
//      page with QTest key and mouse events and check that visiting it marks nothing.
#include "gui/shell/PageRegistry.h"

namespace vandrel::gui::detail {
std::vector<PageRegistration>& PageList() {
  static std::vector<PageRegistration> pages;
  return pages;
}
}  // namespace vandrel::gui::detail

VANDREL_REGISTER_PAGE(btnNeighborhood, NeighborhoodPage);
VANDREL_REGISTER_PAGE(btnHouseHolds, HouseholdsPage);
VANDREL_REGISTER_PAGE(btnCharacters, CharacterPage);
VANDREL_REGISTER_PAGE(btnPersonality, PersonalityPage);
VANDREL_REGISTER_PAGE(btnAspiration, AspirationPage);
VANDREL_REGISTER_PAGE(btnSkills, SkillsPage);
VANDREL_REGISTER_PAGE(btnInterests, InterestsPage);
VANDREL_REGISTER_PAGE(btnHobbies, HobbiesPage);
VANDREL_REGISTER_PAGE(btnJobs, JobsPage);
VANDREL_REGISTER_PAGE(btnRelationships, RelationshipsPage);
VANDREL_REGISTER_PAGE(btnFamilyTies, FamilyTreePage);
VANDREL_REGISTER_PAGE(btnGenetics, GeneticsPage);
VANDREL_REGISTER_PAGE(btnCloning, CloningPage);
VANDREL_REGISTER_PAGE(btnAbout, AboutPage);

namespace vandrel::gui {
const std::vector<PageRegistration>& RegisteredPages() { return detail::PageList(); }
}  // namespace vandrel::gui
