// The table of pages.
//
// How to add a page
// -----------------
// 1. Write the page in src/gui/pages: `FooPage.h`, `FooPage.cpp` and `FooPage.ui`. The form's root
//    widget is a QWidget named after the panel (`pnlFoo`); the class derives from vandrel::gui::Page
//    (gui/shell/Page.h), and calls ui.setupUi(this) and NameControlsFromLabels(this) in its constructor.
// 2. Add its row to kPageSlots below (and its button to the main window's form). Nothing else
//    changes: the main window builds its buttons and pages from this table.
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
//    - Long work through frame().RunLongWork(); never a processEvents loop.
//    - Qt tests in tests/gui (offscreen, real MainWindow, scripted prompts and messages) that drive the
//      page with QTest key and mouse events and check that visiting it marks nothing.
#include "gui/shell/PageTable.h"

#include "gui/pages/AboutPage.h"
#include "gui/pages/AspirationPage.h"
#include "gui/pages/CharacterPage.h"
#include "gui/pages/CloningPage.h"
#include "gui/pages/FamilyTreePage.h"
#include "gui/pages/GeneticsPage.h"
#include "gui/pages/HobbiesPage.h"
#include "gui/pages/HouseholdsPage.h"
#include "gui/pages/InterestsPage.h"
#include "gui/pages/JobsPage.h"
#include "gui/pages/NeighborhoodPage.h"
#include "gui/pages/PersonalityPage.h"
#include "gui/pages/RelationshipsPage.h"
#include "gui/pages/SkillsPage.h"

namespace vandrel::gui {
namespace {

template <class ThePage>
Page* Make(const PageContext& context, QWidget* parent) {
  return new ThePage(context, parent);
}

}  // namespace

const std::array<PageSlot, 14> kPageSlots{{
    {"btnNeighborhood", "Neighborhood", "pnlNeighborhood", "neighborhood", true, &Make<NeighborhoodPage>},
    {"btnHouseHolds", "Households", "pnlHouseholds", "households", true, &Make<HouseholdsPage>},
    {"btnCharacters", "Character", "pnlCharacters", "character", true, &Make<CharacterPage>},
    {"btnGenetics", "Genetics (DNA)", "pnlGenetics", "genetics", true, &Make<GeneticsPage>},
    {"btnPersonality", "Personality", "pnlPersonality", "personality", true, &Make<PersonalityPage>},
    {"btnAspiration", "Aspiration/Influence", "pnlAspiration", "aspiration", true, &Make<AspirationPage>},
    {"btnSkills", "Skills/Needs", "pnlSkills", "skills", true, &Make<SkillsPage>},
    {"btnInterests", "Interests", "pnlInterests", "interests", true, &Make<InterestsPage>},
    {"btnHobbies", "Hobbies/Talents", "pnlHobbies", "hobbies", true, &Make<HobbiesPage>},
    {"btnJobs", "Job/School", "pnlJobs", "jobs", true, &Make<JobsPage>},
    {"btnRelationships", "Relationships", "pnlRelationships", "relationships", true, &Make<RelationshipsPage>},
    {"btnFamilyTies", "Family Tree", "pnlFamilyTies", "family-tree", true, &Make<FamilyTreePage>},
    {"btnCloning", "Cloning Lab", "pnlCloning", "cloning", true, &Make<CloningPage>},
    {"btnAbout", "About", "pnlAbout", "about", false, &Make<AboutPage>},
}};

}  // namespace vandrel::gui
