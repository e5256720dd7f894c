// The Job/School page: school and grade for children and teens, the career and its level with the
// level's hours, salary and work days, performance, the career an elder retired from, pension,
// vacation days and the NPC type; and the university section (major, class, year and class hours,
// and for a young adult at university the class performance, GPA and remaining class hours).
//
// What the page shows comes from the core's views (ViewJobPage, ViewUniversity), computed without
// storing anything; a person's choice goes to the core's Pick.../Edit... rules, and the page then
// shows the record again from the views.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/pages/SliderRows.h"
#include "gui/shell/Page.h"
#include "presentation/JobRules.h"
#include "presentation/UniversityRules.h"

namespace Ui {
class JobsPage;
}

namespace vandrel::gui {

class JobsPage : public Page {
  Q_OBJECT

 public:
  JobsPage(const PageContext& context, QWidget* parent);
  ~JobsPage() override;
  void ApplyAdvanced(bool on) override;
  void EditorChanged(const Change& change) override;
  void SchemeChanged() override;

  // Handlers.
  void OnCareerActivated(int index);
  void OnJobActivated(int index);
  void OnRetiredCareerActivated(int index);
  void OnRetiredJobActivated(int index);
  void OnSchoolActivated(int index);
  void OnGradeActivated(int index);
  void OnPensionEdited(const QString& text);
  void OnPtoEdited(const QString& text);
  void OnNpcTypeActivated(int index);
  void OnMajorActivated(int index);
  void OnClassActivated(int index);
  void SliderMoved(const SliderMove& move);

 protected:
  void Fill() override;

 private:
  // Shows the current character's record: every list, selection, label and slider, and the two
  // boxes when `boxes` is set (not while a person types into one of them). Returns the messages
  // the record calls for (an unknown career or NPC type).
  std::vector<std::string> ShowRecord(bool boxes);
  void ShowJobs(const JobPageView& view, const Character& character, bool boxes);
  void ShowSchedule(const ScheduleView& schedule);
  void ShowUniversity(const UniversityView& view, const Character& character);
  // After a list pick or a slider move: a refused edit is told and the page shows the record.
  void Picked(const Status& status);

  std::unique_ptr<Ui::JobsPage> ui;
  SliderRows* rows_ = nullptr;       // performance, class performance, GPA, remaining class hours
  CharacterKey filledFor_;  // the character the page was last filled for
};

}  // namespace vandrel::gui
