// The Character page: names and biography, life stage and species, gender, the preference, fatness
// and sanity sliders, the day counters, fitness preference, the young-adult state and Fix Thumbnail.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "gui/pages/SliderRows.h"
#include "gui/shell/Page.h"

class QLineEdit;

namespace Ui {
class CharacterPage;
}

namespace vandrel::gui {

class CharacterPage : public Page {
  Q_OBJECT

 public:
  CharacterPage(const PageContext& context, QWidget* parent);
  ~CharacterPage() override;
  void ApplyAdvanced(bool on) override;

  // Handlers.
  void edtFirstNameKeyUp(const QString& text);
  void edtLastNameKeyUp(const QString& text);
  void memCharacterDescriptionKeyUp();
  void rbMaleClick();
  void rbFemaleClick();
  void cbAgesChange(int index);
  void ckYoungAdultClick(bool ticked);
  void SliderMoved(const SliderMove& move);
  void edtAgeDaysLeftKeyUp(const QString& text);
  void edtAgeDurationKeyUp(const QString& text);
  void edtFitnessPreferenceKeyUp(const QString& text);
  void btnFixThumbsClick();

 protected:
  void Fill() override;

 private:
  void FillNames();
  // A name as typed; a refused one stays in the box while the person types and is reported, and
  // the box refilled, when the person leaves the box.
  void StoreName(int which, const QString& text);
  void NameEditingFinished(int which);
  void StoreDigits(QLineEdit* box, std::string_view field, const QString& text);
  void PickGender(std::int16_t gender);

  std::unique_ptr<Ui::CharacterPage> ui;
  SliderRows* rows_ = nullptr;  // male and female preference, fatness, sanity balance
  std::optional<Status> refusedName_[2];  // first name, last name
};

}  // namespace vandrel::gui
