/*
 * Builds one slider row for each entry of Interests() and, on each Fill, gives the rows their
 * captions, visibility and stored values for the current character. A move reported by rows_ is
 * written through the editor in SliderMoved, and a refused write fills the page again so the
 * slider returns to the stored value. The two buttons hand over to rows_ and do nothing without a
 * current character.
 */
#include "gui/pages/InterestsPage.h"

#include "formats/Traits.h"
#include "gui/pages/PageControls.h"
#include "gui/shell/Interaction.h"
#include "presentation/TraitRules.h"
#include "ui_InterestsPage.h"

namespace vandrel::gui {

InterestsPage::InterestsPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), ui(std::make_unique<Ui::InterestsPage>()) {
  ui->setupUi(this);
  NameControlsFromLabels(this);
  rows_ = new SliderRows(this, [this] { return Filling(); }, DisabledLabels::Disabled);
  for (const InterestRow& interest : Interests())
    rows_->Add({.Field = interest.Field, .Slider = interest.Slider, .Caption = interest.SimCaption});
  connect(rows_, &SliderRows::Moved, this, &InterestsPage::SliderMoved);
  connect(ui->btnMaxInterests, &QPushButton::clicked, this, &InterestsPage::OnMaxInterestsClicked);
  connect(ui->btnRandomInterests, &QPushButton::clicked, this, &InterestsPage::OnRandomInterestsClicked);
}

InterestsPage::~InterestsPage() = default;

void InterestsPage::Fill() {
  const Character* c = CurrentCharacter();
  if (!c) return;
  const InterestsPageView view = ViewInterestsPage(editor(), *c);
  // The constructor added the rows in the order of Interests(), so view.Rows must follow that
  // order for a caption to land on its own slider.
  for (std::size_t i = 0; i < kInterestCount; ++i) {
    rows_->SetCaption(i, view.Rows[i].Caption);
    rows_->Apply(i, view.Sliders, view.Rows[i].Visible);
  }
  rows_->ShowStored(*c, view.Known);
  ApplyState(view.Sliders, {ui->btnMaxInterests, ui->btnRandomInterests});
}

void InterestsPage::SliderMoved(const SliderMove& move) {
  if (!Report(editor().SetField(CurrentKey(), move.Field, move.Position))) FillPage();
}

void InterestsPage::OnMaxInterestsClicked() {
  if (const Character* c = CurrentCharacter()) rows_->MaxAll(editor(), *c, SliderGroup::Interests);
}

void InterestsPage::OnRandomInterestsClicked() {
  if (const Character* c = CurrentCharacter()) rows_->Randomize(editor(), *c, SliderGroup::Interests);
}

}  // namespace vandrel::gui

