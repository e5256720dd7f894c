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
  void OnFirstNameEdited(const QString& text);
  void OnLastNameEdited(const QString& text);
  void OnBiographyChanged();
  void OnMaleClicked();
  void OnFemaleClicked();
  void OnLifeStageActivated(int index);
  void OnYoungAdultToggled(bool ticked);
  void SliderMoved(const SliderMove& move);
  void OnDaysLeftEdited(const QString& text);
  void OnAgeDurationEdited(const QString& text);
  void OnFitnessPreferenceEdited(const QString& text);
  void OnFixThumbnailClicked();

 protected:
  void Fill() override;

 private:
  void FillNames();
  // A name as typed; a refused one stays in the box while the person types and is reported, and
  // the box refilled, when the person leaves the box.
  void StoreName(int which, const QString& text);
  void OnNameEditingFinished(int which);
  void StoreDigits(QLineEdit* box, std::string_view field, const QString& text);
  void PickGender(std::int16_t gender);

  std::unique_ptr<Ui::CharacterPage> ui;
  SliderRows* rows_ = nullptr;  // male and female preference, fatness, sanity balance
  std::optional<Status> refusedName_[2];  // first name, last name
};

}  // namespace vandrel::gui
