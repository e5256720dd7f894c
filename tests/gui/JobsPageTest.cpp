// The Job/School page driven as a person drives it: what it shows for characters the catalogue does
// not fully know (and that showing stores nothing), career changes and the lot job rule, the
// pension and vacation boxes, the lists by pack, age and species, and the university section.
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "GuiHarness.h"
#include "base/Bytes.h"
#include "formats/ResourceTypes.h"
#include "workspace/Editor.h"

using namespace vandrel;
using namespace vandrel::test;

namespace {

constexpr const char* kEveryPack = "University,Nightlife,Business,Pets,Seasons,BonVoyage,FreeTime";

// Description positions the tests read back.
constexpr std::size_t kJobLevelAt = 126;
constexpr std::size_t kVacationDaysAt = 150;
constexpr std::size_t kGpaAt = 178;
constexpr std::size_t kCareerIdAt = 190;
constexpr std::size_t kPensionAt = 258;
constexpr std::size_t kLotJobValue1At = 402;
constexpr std::size_t kLotJobValue2At = 404;

Id4 Id(std::string_view text) { return *ParseIdText(text); }

CharacterPlan Person(std::uint32_t instance, const std::string& first, std::int16_t lifeStage, std::int16_t version = 51) {
  CharacterPlan c;
  c.fileName = "N001_User" + std::to_string(10000 + instance) + ".package";
  c.first = first;
  c.last = "Test";
  c.id = {static_cast<std::uint8_t>(instance), 0x10, 0x20, 0x30};
  c.instance = instance;
  c.version = version;
  c.fields.LifeStage = lifeStage;
  return c;
}

// A neighborhood of these characters. The description writer never writes the species (the game
// owns it), so the plan writes it, with the other fields that writer keeps as stored.
NeighborhoodPlan Town(std::vector<CharacterPlan> characters) {
  NeighborhoodPlan plan;
  for (CharacterPlan& c : characters) c.keptFields = true;
  plan.characters = std::move(characters);
  return plan;
}

// Starts the window on `plan` with these packs ("None" for none) and shows the Job/School page.
void StartOnJobs(GuiHarness& h, const NeighborhoodPlan& plan, const char* packs, bool advanced = false) {
  h.Write(plan);
  h.Config().WriteString(kSettingPacks, packs).IgnoreError();
  h.Config().SetAdvanced(advanced).IgnoreError();
  QCOMPARE(h.Start(), gui::MainWindow::StartOutcome::Running);
  h.Click("btnJobs");
}

// Moves a list to the entry `text` with the arrow keys, as a person does (each step is a choice).
void ChooseEntry(QComboBox* list, const QString& text) {
  const int index = list->findText(text);
  QVERIFY2(index >= 0, qPrintable(text));
  list->setFocus();
  while (list->currentIndex() != index) QTest::keyClick(list, index > list->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
}

// The description of `instance` as the neighborhood package on disk holds it.
Bytes StoredDescription(const std::filesystem::path& package, std::uint32_t instance) {
  const Bytes file = ReadFileOrDie(package);
  const auto stored = StoredResource(file, kCharacterDescriptionType, instance);
  return stored ? *stored : Bytes();
}

std::int16_t Int16At(const Bytes& bytes, std::size_t at) {
  return static_cast<std::int16_t>(LoadLE16(bytes.data() + at));
}

bool Shown(QWidget* w) { return w->isVisibleTo(w->window()); }

// Every control shown on the page is named by the label a person reads beside it (labels whose text
// follows the record included).
void CheckAccessibleNames(GuiHarness& h) {
  QWidget* page = h.Find<QWidget>("pnlJobs");
  int named = 0;
  for (QLabel* label : page->findChildren<QLabel*>()) {
    if (!label->buddy() || !Shown(label)) continue;
    QCOMPARE(label->buddy()->accessibleName(), label->text().remove(QLatin1Char('&')));
    ++named;
  }
  QVERIFY(named > 0);
  for (QWidget* control : page->findChildren<QWidget*>()) {
    if (!Shown(control) || !(qobject_cast<QComboBox*>(control) || qobject_cast<QLineEdit*>(control) ||
                              qobject_cast<QSlider*>(control)))
      continue;
    if (qobject_cast<QLineEdit*>(control) && qobject_cast<QComboBox*>(control->parentWidget())) continue;
    QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
  }
}

}  // namespace

class JobsPageTest : public QObject {
  Q_OBJECT

 private slots:
  void showingUnknownValuesStoresNothing();
  void careerChangeWritesIdLevelAndLotJobRule();
  void pensionAndVacationBoxes();
  void listsByPackAgeAndSpecies();
  void universitySectionByPackAndStage();
};

void JobsPageTest::showingUnknownValuesStoresNothing() {
  // Each character holds values the catalogue does not offer; a vacation edit then saves each of
  // them, and every other byte of its description must be as it was.
  CharacterPlan eve = Person(1, "Eve", 19);
  eve.fields.CareerId = Id("12345678");  // unknown career
  eve.fields.JobLevel = 4;
  eve.fields.MajorId = Id("DEADBEEF");  // unknown major
  eve.fields.UniversityYear = 9;        // a year above 8
  eve.fields.NpcType = 61;              // unknown NPC type
  CharacterPlan gus = Person(2, "Gus", 19);
  gus.fields.CareerId = Id("55651945");  // Business, at a level the career does not have
  gus.fields.JobLevel = 15;
  gus.fields.MajorId = Id("63F09CAE");  // Physics without a class
  gus.fields.UniversityYear = 0;
  CharacterPlan dee = Person(3, "Dee", 16);
  dee.fields.SchoolId = Id("AABBCCDD");  // neither school
  dee.fields.SchoolGrade = 0;
  CharacterPlan fay = Person(4, "Fay", 51, 42);
  fay.fields.RetiredCareerId = Id("87654321");  // unknown retired career
  fay.fields.RetiredJobLevel = 12;
  fay.fields.CareerId = Id("77051E4C");  // the teen/elder Business career has 3 levels
  fay.fields.JobLevel = 7;

  GuiHarness h;
  const NeighborhoodPlan plan = Town({eve, gus, dee, fay});
  StartOnJobs(h, plan, kEveryPack, /*advanced=*/true);
  const std::filesystem::path package = h.Neighborhoods() / "N001" / "N001_Neighborhood.package";
  const int advancedWarnings = CountMessages(h.messages, "Using the Advanced settings");

  // The characters in list order: Dee (shown first), Eve, Fay, Gus.
  QCOMPARE(h.Find<QComboBox>("cbSchool")->currentIndex(), -1);
  QCOMPARE(h.Find<QComboBox>("cbGrade")->currentIndex(), -1);

  ChooseCharacter(h, "Eve");
  QCOMPARE(h.Find<QComboBox>("cbCareer")->currentText(), QStringLiteral("Unemployed"));
  QCOMPARE(Items(h.Find<QComboBox>("cbJobs")), QStringList{"Unknown"});
  QCOMPARE(h.Find<QComboBox>("cbNPCType")->currentText(), QStringLiteral("NA"));
  QCOMPARE(ShownText(h.Find<QLabel>("lblNPCType")->text()), QStringLiteral("Unkown NPC:( 61 )"));
  QVERIFY(h.Find<QComboBox>("cbNPCType")->isEnabled());  // Advanced
  QCOMPARE(h.Find<QComboBox>("cbUniversityMajor")->currentText(), QStringLiteral("Undeclared"));
  QCOMPARE(h.Find<QComboBox>("cbUniversityClass")->count(), 0);
  QCOMPARE(CountMessages(h.messages, "Unknown Job/Career: 12345678 Lvl=4"), 1);
  QCOMPARE(CountMessages(h.messages, "Unkown NPC:( 61 )"), 1);
  // Told once when the page is filled for a character: not again on coming back to the page.
  h.Click("btnHouseHolds");
  h.Click("btnJobs");
  QCOMPARE(CountMessages(h.messages, "Unknown Job/Career: 12345678 Lvl=4"), 1);

  ChooseCharacter(h, "Fay");
  QCOMPARE(Items(h.Find<QComboBox>("cbRetJobs")), QStringList{"Unknown"});
  QCOMPARE(h.Find<QComboBox>("cbJobs")->currentIndex(), -1);
  ChooseCharacter(h, "Gus");
  QCOMPARE(h.Find<QComboBox>("cbCareer")->currentText(), QStringLiteral("Business"));
  QCOMPARE(h.Find<QComboBox>("cbJobs")->currentIndex(), -1);
  QVERIFY(ShownText(h.Find<QLabel>("lblHours")->text()).isEmpty());
  QCOMPARE(h.Find<QComboBox>("cbUniversityMajor")->currentText(), QStringLiteral("Physics"));
  QCOMPARE(h.Find<QComboBox>("cbUniversityClass")->currentIndex(), -1);
  ChooseCharacter(h, "Eve");  // chosen anew: told once a run, not again
  QCOMPARE(CountMessages(h.messages, "Unknown Job/Career: 12345678 Lvl=4"), 1);
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
  QCOMPARE(CountMessages(h.messages, "Using the Advanced settings"), advancedWarnings);

  const std::vector<CharacterPlan> people = {gus, dee, fay, eve};
  std::map<std::uint32_t, Bytes> before;
  for (const CharacterPlan& c : people) before[c.instance] = StoredDescription(package, c.instance);
  for (const CharacterPlan& c : people) {
    ChooseCharacter(h, QString::fromStdString(c.first));
    TypeInto(h.Find<QLineEdit>("edtPTO"), QStringLiteral("2.5"));
  }
  const int told = CountMessages(h.messages, "Unknown Job/Career: 12345678 Lvl=4");
  h.Click("btnSave");  // fills the page again for the same character: not told again
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
  QCOMPARE(CountMessages(h.messages, "Unknown Job/Career: 12345678 Lvl=4"), told);
  for (const CharacterPlan& c : people) {
    Bytes expected = before[c.instance];
    QVERIFY(expected.size() > kVacationDaysAt + 1);
    StoreLE16(expected.data() + kVacationDaysAt, 250);
    QVERIFY2(StoredDescription(package, c.instance) == expected, c.first.c_str());
  }
}

void JobsPageTest::careerChangeWritesIdLevelAndLotJobRule() {
  CharacterPlan ann = Person(1, "Ann", 19);
  ann.fields.CareerId = Id("55651945");  // Business level 6
  ann.fields.JobLevel = 6;
  CharacterPlan bob = Person(2, "Bob", 19);
  bob.fields.CareerId = Id("55651945");  // Business level 2
  bob.fields.JobLevel = 2;
  GuiHarness h;
  StartOnJobs(h, Town({ann, bob}), "Business");
  const std::filesystem::path package = h.Neighborhoods() / "N001" / "N001_Neighborhood.package";
  const Bytes annBefore = StoredDescription(package, 1);
  const Bytes bobBefore = StoredDescription(package, 2);
  QVERIFY(Int16At(annBefore, kLotJobValue1At) != 0 && Int16At(annBefore, kLotJobValue2At) != 0);

  // The stored level's schedule, day marks included.
  auto* jobs = h.Find<QComboBox>("cbJobs");
  QCOMPARE(jobs->currentText(), QStringLiteral("Senior Manager"));
  QCOMPARE(ShownText(h.Find<QLabel>("lblHours")->text()), QStringLiteral("8:00AM - 5:00PM (0800-1700)"));
  QCOMPARE(ShownText(h.Find<QLabel>("lblSalary")->text()), QStringLiteral("$728"));
  auto marks = [&] {
    QString days;
    for (const char* d : {"imgCkSun", "imgCkMon", "imgCkTue", "imgCkWed", "imgCkThu", "imgCkFri", "imgCkSat"})
      days += Shown(h.Find<QLabel>(d)) ? QLatin1Char('x') : QLatin1Char('.');
    return days;
  };
  QCOMPARE(marks(), QStringLiteral(".xxxxx."));
  if (!TestPictureLibrary().isEmpty()) QVERIFY(!h.Find<QLabel>("imgCkMon")->pixmap().isNull());
  ChooseEntry(jobs, QStringLiteral("Mailroom Technician"));
  QCOMPARE(ShownText(h.Find<QLabel>("lblSalary")->text()), QStringLiteral("$168"));
  QCOMPARE(marks(), QStringLiteral(".xxxx.x"));
  ChooseEntry(jobs, QStringLiteral("Senior Manager"));

  // Ann changes to Medicine: the level position stays; the lot job values are cleared on save.
  ChooseEntry(h.Find<QComboBox>("cbCareer"), QStringLiteral("Medicine"));
  QCOMPARE(jobs->currentText(), QStringLiteral("General"));
  QVERIFY(h.Find<QPushButton>("btnSave")->isVisible());
  // Bob changes to the Lot Managed Job: level 2 exists there; the lot job values stay.
  ChooseCharacter(h, QStringLiteral("Bob"));
  ChooseEntry(h.Find<QComboBox>("cbCareer"), QStringLiteral("Lot Managed Job"));
  QCOMPARE(jobs->currentText(), QStringLiteral("Manager ?"));
  QCOMPARE(ShownText(h.Find<QLabel>("lblHours")->text()), QStringLiteral("9:00AM - 5:00PM (0900-1700)"));
  QCOMPARE(marks(), QStringLiteral(".xxxxx."));
  h.Click("btnSave");

  const Bytes annAfter = StoredDescription(package, 1);
  QCOMPARE(Bytes(annAfter.begin() + kCareerIdAt, annAfter.begin() + kCareerIdAt + 4), Bytes({0xFD, 0x61, 0x77, 0x0C}));
  QCOMPARE(Int16At(annAfter, kJobLevelAt), std::int16_t{6});
  QCOMPARE(Int16At(annAfter, kLotJobValue1At), std::int16_t{0});
  QCOMPARE(Int16At(annAfter, kLotJobValue2At), std::int16_t{0});
  const Bytes bobAfter = StoredDescription(package, 2);
  QCOMPARE(Bytes(bobAfter.begin() + kCareerIdAt, bobAfter.begin() + kCareerIdAt + 4), Bytes({0x0A, 0x40, 0x8F, 0xD0}));
  QCOMPARE(Int16At(bobAfter, kJobLevelAt), std::int16_t{2});
  QCOMPARE(Int16At(bobAfter, kLotJobValue1At), Int16At(bobBefore, kLotJobValue1At));
  QCOMPARE(Int16At(bobAfter, kLotJobValue2At), Int16At(bobBefore, kLotJobValue2At));
}

void JobsPageTest::pensionAndVacationBoxes() {
  CharacterPlan old = Person(1, "Ola", 51);
  old.fields.VacationDays = 5;
  GuiHarness h;
  StartOnJobs(h, Town({old}), "None");
  const std::filesystem::path package = h.Neighborhoods() / "N001" / "N001_Neighborhood.package";
  auto* pension = h.Find<QLineEdit>("edtPension");
  auto* vacation = h.Find<QLineEdit>("edtPTO");
  QCOMPARE(vacation->text(), QStringLiteral("0.05"));
  const Character& ola = *h.Window().editor().FindCharacter(CharacterKey{old.fileName});

  struct Case {
    QLineEdit* box;
    QString typed, shown;
    std::int16_t CharacterDescription::*field;
    std::int16_t stored;
  };
  const Case cases[] = {
      {pension, "-12", "012", &CharacterDescription::Pension, 12},
      {pension, "1a5", "105", &CharacterDescription::Pension, 105},
      {pension, "99999", "32767", &CharacterDescription::Pension, 32767},  // limited instead of wrapping
      {vacation, "1.5", "1.5", &CharacterDescription::VacationDays, 150},
      {vacation, "1.15", "1.15", &CharacterDescription::VacationDays, 115},
      {vacation, "abc", "000", &CharacterDescription::VacationDays, 0},
      {vacation, "1.234", "1.23", &CharacterDescription::VacationDays, 123},     // a third decimal is not taken
      {vacation, "327.68", "327.67", &CharacterDescription::VacationDays, 32767},  // limited
      {vacation, "2..", "2", &CharacterDescription::VacationDays, 200},            // two points: the stored value again
      {pension, "450", "450", &CharacterDescription::Pension, 450},
  };
  for (const Case& c : cases) {
    TypeInto(c.box, c.typed);
    QCOMPARE(c.box->text(), c.shown);
    QCOMPARE(ola.Record.*c.field, c.stored);
  }
  h.Click("btnSave");
  const Bytes saved = StoredDescription(package, 1);
  QCOMPARE(Int16At(saved, kPensionAt), std::int16_t{450});
  QCOMPARE(Int16At(saved, kVacationDaysAt), std::int16_t{200});
  QCOMPARE(vacation->text(), QStringLiteral("2"));
}

void JobsPageTest::listsByPackAgeAndSpecies() {
  CharacterPlan teen = Person(1, "Tia", 16);
  CharacterPlan elder = Person(2, "Eli", 51);
  CharacterPlan dog = Person(3, "Rex", 19);
  dog.fields.Species = 1;
  CharacterPlan child = Person(4, "Kit", 3);
  CharacterPlan baby = Person(5, "Bea", 1);
  const NeighborhoodPlan plan = Town({teen, elder, dog, child, baby});
  const QStringList base = {"Business", "Law Enforcement", "Criminal", "Medicine", "Military",
                            "Politics", "Athletics", "Science", "Culinary", "Slacker"};
  {
    GuiHarness h;
    StartOnJobs(h, plan, kEveryPack);
    auto* careers = h.Find<QComboBox>("cbCareer");
    auto* retired = h.Find<QComboBox>("cbRetCareer");

    ChooseCharacter(h, "Tia");
    QCOMPARE(careers->count(), 1 + 1 + 10 + 6 + 5);
    QCOMPARE(careers->itemText(1), QStringLiteral("Lot Managed Job"));
    QCOMPARE(Items(careers).mid(2, 10), base);
    QCOMPARE(careers->findText("Artist"), -1);  // no University career for teens
    QVERIFY(Shown(careers) && Shown(h.Find<QComboBox>("cbSchool")) && !Shown(retired));
    QVERIFY(!Shown(h.Find<QLineEdit>("edtPension")) && Shown(h.Find<QLineEdit>("edtPTO")));
    QVERIFY(!h.Find<QComboBox>("cbNPCType")->isEnabled());  // Advanced only
    // A school chosen where no grade is stored gets grade B.
    QCOMPARE(h.Find<QComboBox>("cbSchool")->currentIndex(), -1);
    ChooseEntry(h.Find<QComboBox>("cbSchool"), QStringLiteral("Public School"));
    QCOMPARE(h.Find<QComboBox>("cbGrade")->currentText(), QStringLiteral("B"));
    ChooseEntry(h.Find<QComboBox>("cbGrade"), QStringLiteral("A+"));
    ChooseEntry(h.Find<QComboBox>("cbSchool"), QStringLiteral("Private School"));
    QCOMPARE(h.Find<QComboBox>("cbGrade")->currentText(), QStringLiteral("A+"));
    const Character& tia = *h.Window().editor().FindCharacter(CharacterKey{teen.fileName});
    QCOMPARE(IdText(tia.Record.SchoolId), std::string("114C8FCC"));
    QCOMPARE(tia.Record.SchoolGrade, std::int16_t{13});

    CheckAccessibleNames(h);
    ChooseCharacter(h, "Eli");
    QVERIFY(Shown(retired) && Shown(h.Find<QComboBox>("cbRetJobs")) && Shown(h.Find<QLineEdit>("edtPension")));
    const QStringList retiredItems = Items(retired);
    QCOMPARE(retiredItems.mid(0, 3), (QStringList{"Unemployed", "Lot Managed Job", "Adult - Business"}));
    const int elderBusiness = retiredItems.indexOf("Elder - Business");
    QVERIFY(elderBusiness > retiredItems.indexOf("Artist") && elderBusiness > retiredItems.indexOf("Architecture"));
    ChooseEntry(retired, QStringLiteral("Artist"));
    QCOMPARE(h.Find<QComboBox>("cbRetJobs")->itemText(1), QStringLiteral("Canvas Stretcher"));

    ChooseCharacter(h, "Rex");  // an adult pet with Pets
    QCOMPARE(Items(careers), (QStringList{"Unemployed", "Security", "Service", "ShowBiz"}));
    QVERIFY(!Shown(retired));
    ChooseCharacter(h, "Kit");
    QVERIFY(!Shown(careers) && Shown(h.Find<QComboBox>("cbSchool")) && Shown(h.Find<QSlider>("trkPerformance")));
    ChooseCharacter(h, "Bea");
    for (const char* list : {"cbCareer", "cbSchool", "cbGrade", "cbNPCType"}) QVERIFY2(!Shown(h.Find<QComboBox>(list)), list);
    QVERIFY(!Shown(h.Find<QLineEdit>("edtPTO")));
  }
  {
    GuiHarness h;  // without Pets the dog is offered the people's careers of the base game
    StartOnJobs(h, plan, "None", /*advanced=*/true);
    ChooseCharacter(h, "Rex");
    QCOMPARE(Items(h.Find<QComboBox>("cbCareer")), QStringList{"Unemployed"} + base);
    QVERIFY(h.Find<QComboBox>("cbNPCType")->isEnabled());
    QCOMPARE(h.Find<QComboBox>("cbNPCType")->count(), 20);
  }
}

void JobsPageTest::universitySectionByPackAndStage() {
  CharacterPlan student = Person(1, "Uma", 19);
  student.fields.AtUniversity = 1;
  student.fields.Gpa = 875;
  student.fields.MajorId = Id("63F09CAE");  // Physics, third class
  student.fields.UniversityYear = 3;
  CharacterPlan adult = Person(2, "Abe", 19);
  CharacterPlan old = Person(3, "Oli", 19, 32);  // no university fields in version 32
  CharacterPlan child = Person(4, "Kim", 3);
  CharacterPlan cat = Person(5, "Tom", 19);
  cat.fields.Species = 3;
  const NeighborhoodPlan plan = Town({student, adult, old, child, cat});
  {
    GuiHarness h;
    StartOnJobs(h, plan, "University");
    const std::filesystem::path package = h.Neighborhoods() / "N001" / "N001_Neighborhood.package";
    auto* major = h.Find<QComboBox>("cbUniversityMajor");
    auto* classes = h.Find<QComboBox>("cbUniversityClass");
    auto* gpa = h.Find<QSlider>("trkGPA");
    ChooseCharacter(h, "Uma");
    QCOMPARE(major->currentText(), QStringLiteral("Physics"));
    QCOMPARE(classes->currentIndex(), 2);
    QCOMPARE(ShownText(h.Find<QLabel>("lblUniversityYear")->text()), QStringLiteral("Sophomore"));
    QCOMPARE(ShownText(h.Find<QLabel>("lblClassHours")->text()), QStringLiteral("5:00PM - 8:00PM (1700-2000)"));
    QCOMPARE(ShownText(h.Find<QLabel>("lblGPA")->text()), QStringLiteral("GPA: (3.5)"));
    QVERIFY(Shown(gpa) && Shown(h.Find<QSlider>("trkClassPerformance")) && Shown(h.Find<QSlider>("trkGradePeriod")));
    QVERIFY(!classes->isEnabled());  // Advanced off
    gpa->setFocus();
    QTest::keyClick(gpa, Qt::Key_End);
    QCOMPARE(ShownText(h.Find<QLabel>("lblGPA")->text()), QStringLiteral("GPA: (4)"));
    QCOMPARE(gpa->accessibleName(), QStringLiteral("GPA: (4)"));
    CheckAccessibleNames(h);
    // A screen reader's change counts as a person's.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(h.Find<QSlider>("trkGradePeriod"));
    QVERIFY(a && a->valueInterface());
    a->valueInterface()->setCurrentValue(24);
    QCOMPARE(ShownText(h.Find<QLabel>("lblGradePeriod")->text()), QStringLiteral("Remaining Hours: (24)"));
    QCOMPARE(h.Window().editor().FindCharacter(CharacterKey{student.fileName})->Record.RemainingClassHours, std::int16_t{24});
    // Advanced enables the class list with University alone.
    QTest::mouseClick(h.Find<QCheckBox>("ckAdvanced"), Qt::LeftButton);
    QVERIFY(classes->isEnabled());
    ChooseEntry(major, QStringLiteral("Undeclared"));
    QCOMPARE(Items(classes), QStringList{"Not Enrolled"});
    QVERIFY(ShownText(h.Find<QLabel>("lblUniversityYear")->text()).isEmpty() && ShownText(h.Find<QLabel>("lblClassHours")->text()).isEmpty());
    h.Click("btnSave");
    const Bytes saved = StoredDescription(package, 1);
    QCOMPARE(Int16At(saved, kGpaAt), std::int16_t{1000});
    QCOMPARE(Int16At(saved, 360), std::int16_t{1});  // UniversityYear: the one class of Undeclared
    QCOMPARE(Bytes(saved.begin() + 352, saved.begin() + 356), Bytes({0x1D, 0xBF, 0x97, 0x8E}));

    ChooseCharacter(h, "Abe");  // not at university: the major and class, no sliders
    QVERIFY(Shown(major) && !Shown(gpa));
    ChooseCharacter(h, "Oli");  // shown, but the version has no university fields
    QVERIFY(Shown(major) && !major->isEnabled() && !major->toolTip().isEmpty());
    ChooseCharacter(h, "Kim");
    QVERIFY(!Shown(major));
    ChooseCharacter(h, "Tom");  // a cat counts as a person without Pets
    QVERIFY(Shown(major));
  }
  {
    GuiHarness h;  // with every pack: pets see no university, and Advanced does not enable the class list
    StartOnJobs(h, plan, kEveryPack, /*advanced=*/true);
    ChooseCharacter(h, "Uma");
    QVERIFY(Shown(h.Find<QComboBox>("cbUniversityMajor")) && !h.Find<QComboBox>("cbUniversityClass")->isEnabled());
    ChooseCharacter(h, "Tom");
    QVERIFY(!Shown(h.Find<QComboBox>("cbUniversityMajor")));
  }
  {
    GuiHarness h;  // without University no university control
    StartOnJobs(h, plan, "None");
    ChooseCharacter(h, "Uma");
    for (const char* w : {"cbUniversityMajor", "cbUniversityClass", "lblUniversityYear", "trkGPA"})
      QVERIFY2(!Shown(h.Find<QWidget>(w)), w);
    QVERIFY(!h.Window().editor().HasUnsavedChanges());
  }
}

int RunJobsPageTests(int argc, char** argv) {
  JobsPageTest test;
  return vandrel::test::ExecTest(&test, argc, argv);
}

#include "JobsPageTest.moc"
