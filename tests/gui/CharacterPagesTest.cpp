// The Character, Personality and Skills/Needs pages driven as a person drives them, with the bytes
// on disk checked after Save.
#include <functional>
#include <map>
#include <set>

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTest>

#include "GuiHarness.h"
#include "environment/Settings.h"
#include "formats/LifeStages.h"
#include "formats/ResourceTypes.h"
#include "gui/shell/ColorScheme.h"
#include "platform/FileIo.h"
#include "workspace/Editor.h"

using namespace vandrel;
using namespace vandrel::test;
namespace fs = std::filesystem;

namespace {

constexpr const char* kAllPacks = "University, Nightlife, Business, Pets, Seasons, BonVoyage, FreeTime";
// A character with a stored species (which the program's writer never writes), added to the plan.
void AddWithSpecies(NeighborhoodPlan& plan, CharacterPlan character, std::int16_t species) {
  character.fields.Species = species;
  character.keptFields = true;
  plan.characters.push_back(character);
}

CharacterPlan CopyAs(const CharacterPlan& from, const char* file, const char* first, Id4 id, std::uint32_t instance) {
  CharacterPlan c = from;
  c.fileName = file;
  c.first = first;
  c.id = id;
  c.instance = instance;
  return c;
}

// Ann with unusual stored values (needs of 5 and 7, no zodiac sign, values beyond the sliders'
// ends, a young-adult value that is neither 0 nor 1), Bob at version 47, Cid at version 32 with a
// life stage and a gender in no table, Tom a cat, Dee without description.
NeighborhoodPlan UnusualCharacterNeighborhood() {
  NeighborhoodPlan plan = TypicalNeighborhood();
  CharacterPlan& ann = plan.characters[0];
  ann.fields.NeedDecay = {5, 0, 12, 24, 36, 7, 0};
  ann.fields.Zodiac = 0;
  ann.fields.Fatness = 1500;
  ann.fields.Nice = 1200;
  ann.fields.LocoWeight0 = 250;
  ann.fields.LocoWeight1 = 9;
  ann.fields.MalePreference = -1000;
  ann.fields.DaysLeftInStage = -3;
  ann.fields.AtUniversity = 2;
  plan.characters[1].version = 47;
  CharacterPlan& cid = plan.characters[2];
  cid.fields.LifeStage = 99;
  cid.fields.Gender = 7;
  const CharacterPlan model = ann;  // `ann` does not outlive the additions below
  AddWithSpecies(plan, CopyAs(model, "N001_User00006.package", "Tom", {0x21, 0x22, 0x23, 0x24}, 6), kSpeciesCat);
  CharacterPlan dee = CopyAs(model, "N001_User00007.package", "Dee", {0x31, 0x32, 0x33, 0x34}, 7);
  dee.description = false;
  plan.characters.push_back(dee);
  return plan;
}

Bytes DescriptionOf(const fs::path& package, std::uint32_t instance) {
  const Bytes image = ReadFileOrDie(package);
  return StoredResource(image, kCharacterDescriptionType, instance).value_or(Bytes{});
}

std::map<std::uint32_t, Bytes> AllDescriptions(const fs::path& package) {
  std::map<std::uint32_t, Bytes> out;
  const Bytes image = ReadFileOrDie(package);
  for (const IndexEntry& e : IndexOf(image))
    if (e.TypeId == kCharacterDescriptionType)
      out[e.InstanceId] = StoredResource(image, kCharacterDescriptionType, e.InstanceId).value_or(Bytes{});
  return out;
}

// Starts the window with the packs of `packs` ("None" for none) and Advanced as given.
void StartOn(GuiHarness& h, const NeighborhoodPlan& plan, const char* packs, bool advanced) {
  h.Write(plan);
  h.Config().WriteString(kSettingPacks, packs).IgnoreError();
  h.Start();
  if (advanced) QTest::mouseClick(h.Find<QCheckBox>("ckAdvanced"), Qt::LeftButton);
}

}  // namespace

class CharacterPagesTest : public QObject {
  Q_OBJECT

 private slots:
  void visitingEveryCharacterStoresNothing();
  void controlsStoreExactlyTheirBytes();
  void textBoxesCleanAndLimit();
  void controlsFollowTheDescriptionVersion();
  void petsPacksAndLifeStages();
  void renamingWithSortByLastName();
  void controlsAreNamedByTheirLabels();
  void slidersAreThinWithAShortThumbInBothSchemes();
};

void CharacterPagesTest::visitingEveryCharacterStoresNothing() {
  GuiHarness h;
  StartOn(h, UnusualCharacterNeighborhood(), kAllPacks, true);
  const fs::path package = h.Neighborhoods() / "N001" / "N001_Neighborhood.package";
  const auto before = GuiHarness::Snapshot(h.Neighborhoods());
  auto* characters = h.Find<QComboBox>("cbUserName");
  QCOMPARE(characters->count(), 5);
  for (int c = 0; c < characters->count(); ++c) {
    ChooseWithKeys(characters, c);
    for (const char* page : {"btnCharacters", "btnPersonality", "btnSkills"}) {
      h.Click(page);
      QTest::mouseClick(h.Find<QCheckBox>("ckAdvanced"), Qt::LeftButton);
      QTest::mouseClick(h.Find<QCheckBox>("ckAdvanced"), Qt::LeftButton);
    }
  }
  // What Ann's page shows for her unusual values, without storing any of it.
  ChooseCharacter(h, QStringLiteral("Ann"));
  h.Click("btnSkills");
  QVERIFY(h.Find<QRadioButton>("rbHunger0")->isChecked());  // 5 shows "Normal"
  QVERIFY(h.Find<QRadioButton>("rbFun0")->isChecked());     // and so does 7
  QVERIFY(h.Find<QRadioButton>("rbHygiene36")->isChecked());
  h.Click("btnPersonality");
  QCOMPARE(h.Find<QComboBox>("cbZodiac")->currentIndex(), -1);
  QCOMPARE(h.Find<QLabel>("lblZodiacInfo")->text(), QString());
  QCOMPARE(ShownText(h.Find<QLabel>("lblNice")->text()), QStringLiteral("1200"));
  h.Click("btnCharacters");
  QCOMPARE(ShownText(h.Find<QLabel>("lblFatness")->text()), QStringLiteral("1500"));
  QCOMPARE(ShownText(h.Find<QLabel>("lblLocoWeight1")->text()), QStringLiteral("-150"));  // 100 minus the stored 250
  QCOMPARE(h.Find<QLineEdit>("edtAgeDaysLeft")->text(), QStringLiteral("-3"));
  QVERIFY(!h.Find<QCheckBox>("ckYoungAdult")->isChecked());
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
  QVERIFY(!h.Find<QPushButton>("btnSave")->isVisible());
  QVERIFY(GuiHarness::Snapshot(h.Neighborhoods()) == before);

  // A later save of an unrelated rename leaves every description as it was, Ann's included.
  const auto descriptions = AllDescriptions(package);
  TypeInto(h.Find<QLineEdit>("edtFirstName"), QStringLiteral("Anna"));
  QVERIFY(h.Find<QPushButton>("btnSave")->isVisible());
  h.Click("btnSave");
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
  QVERIFY(AllDescriptions(package) == descriptions);
  QCOMPARE(descriptions.size(), 4u);
}

void CharacterPagesTest::controlsStoreExactlyTheirBytes() {
  GuiHarness h;
  StartOn(h, TypicalNeighborhood(), kAllPacks, true);
  const fs::path package = h.Neighborhoods() / "N001" / "N001_Neighborhood.package";
  const Bytes original = DescriptionOf(package, 3);
  QVERIFY(!original.empty());
  ChooseCharacter(h, QStringLiteral("Ann"));

  auto keys = [](const char* slider, std::vector<Qt::Key> presses) {
    return [slider, presses](GuiHarness& g) {
      for (Qt::Key k : presses) QTest::keyClick(g.Find<QSlider>(slider), k);
    };
  };
  auto click = [](const char* name) {
    return [name](GuiHarness& g) { QTest::mouseClick(g.Find<QAbstractButton>(name), Qt::LeftButton); };
  };
  auto type = [](const char* box, const char* text) {
    return [box, text](GuiHarness& g) { TypeInto(g.Find<QLineEdit>(box), QString::fromLatin1(text)); };
  };
  struct Step {
    const char* page;
    std::function<void(GuiHarness&)> act;
    std::vector<std::pair<std::size_t, std::int16_t>> stored;  // position, value
  };
  const Step steps[] = {
      {"btnCharacters", keys("trkMalePref", {Qt::Key_Home, Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageUp}),
       {{56, -700}}},
      {"btnCharacters", keys("trkFemalePref", {Qt::Key_End}), {{58, 1000}}},
      {"btnCharacters", keys("trkFatness", {Qt::Key_End, Qt::Key_Left, Qt::Key_Left}), {{176, 998}}},
      {"btnCharacters", keys("trkLocoBalance", {Qt::Key_Home, Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageUp}),
       {{236, 30}, {238, 70}}},
      {"btnCharacters", type("edtAgeDuration", "12a4"), {{324, 1204}}},
      {"btnCharacters", type("edtAgeDaysLeft", "7"), {{194, 7}}},
      {"btnCharacters", type("edtFitnessPreference", "99999"), {{256, 32767}}},
      {"btnCharacters", click("rbMale"), {{142, 0}}},
      {"btnCharacters", click("ckYoungAdult"), {{362, 1}}},
      {"btnPersonality", [](GuiHarness& g) { ChooseWithKeys(g.Find<QComboBox>("cbZodiac"), 4); },  // Leo
       {{152, 5}, {106, 400}, {112, 1000}, {110, 400}, {114, 400}, {108, 300},
        {26, 400}, {24, 1000}, {18, 400}, {22, 400}, {16, 300}}},
      {"btnPersonality", click("btnMaxPersonality"), {{26, 1000}, {24, 1000}, {18, 1000}, {22, 1000}, {16, 1000}}},
      {"btnPersonality", keys("trkOrgNice", {Qt::Key_End, Qt::Key_Left}), {{108, 999}}},
      {"btnSkills", keys("trkCleaning", {Qt::Key_End}), {{30, 1000}}},
      {"btnSkills", keys("trkLogic", {Qt::Key_PageUp, Qt::Key_PageUp}), {{48, 200}}},
      {"btnSkills", click("rbHygiene12"), {{458, 12}}},
      {"btnSkills", click("btnFreeTime"),
       {{450, 36}, {452, 36}, {454, 36}, {456, 36}, {458, 36}, {460, 36}, {462, 36}}},
      {"btnSkills", click("rbFun24"), {{460, 24}}},
  };
  Bytes expected = original;
  for (const Step& step : steps) {
    h.Click(step.page);
    step.act(h);
    for (auto [position, value] : step.stored) StoreLE16(expected.data() + position, static_cast<std::uint16_t>(value));
  }
  QCOMPARE(h.Find<QLineEdit>("edtAgeDuration")->text(), QStringLiteral("1204"));
  QCOMPARE(h.Find<QLabel>("lblZodiacInfo")->text(),
           QStringLiteral("Leo (Jul 23 - Aug 22)\nAttracted To - Sagittarius & Cancer\nRepelled By - Capricorn & Gemini"));
  QCOMPARE(ShownText(h.Find<QLabel>("lblCleaning")->text()), QStringLiteral("Cleaning:(1000)"));

  // Fix Thumbnail switches itself off and the save drops the stored thumbnail.
  h.Click("btnCharacters");
  auto* fix = h.Find<QPushButton>("btnFixThumbs");
  QVERIFY(fix->isEnabled());
  QTest::mouseClick(fix, Qt::LeftButton);
  QVERIFY(!fix->isEnabled());

  h.Click("btnSave");
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
  const Bytes saved = DescriptionOf(package, 3);
  QCOMPARE(saved.size(), original.size());
  for (std::size_t i = 0; i < saved.size(); ++i)
    if (saved[i] != expected[i]) QFAIL(qPrintable(QStringLiteral("byte %1 differs").arg(i)));
  std::size_t thumbnails = 0;
  for (const IndexEntry& e : IndexOf(ReadFileOrDie(h.Neighborhoods() / "N001" / "Characters" / "N001_User00003.package")))
    thumbnails += e.TypeId == kThumbnailType;
  QCOMPARE(thumbnails, 0u);
}

void CharacterPagesTest::textBoxesCleanAndLimit() {
  GuiHarness h;
  StartOn(h, TypicalNeighborhood(), kAllPacks, true);
  ChooseCharacter(h, QStringLiteral("Ann"));
  h.Click("btnCharacters");
  const CharacterKey ann{"N001_User00003.package"};
  auto stored = [&] { return h.Window().editor().FindCharacter(ann); };

  // Digits: anything else becomes 0 where it stands, the caret stays, and the number stops at the
  // largest the field holds.
  auto* duration = h.Find<QLineEdit>("edtAgeDuration");
  TypeInto(duration, QStringLiteral("1204"));
  duration->setCursorPosition(2);
  QTest::keyClicks(duration, QStringLiteral("x"));
  QCOMPARE(duration->text(), QStringLiteral("12004"));
  QCOMPARE(duration->cursorPosition(), 3);
  QCOMPARE(stored()->Record.AgeDuration, 12004);
  TypeInto(duration, QStringLiteral("40000"));
  QCOMPARE(duration->text(), QStringLiteral("32767"));
  QCOMPARE(stored()->Record.AgeDuration, 32767);
  TypeInto(duration, QString());
  QTest::keyClick(duration, Qt::Key_Backspace);
  QCOMPARE(stored()->Record.AgeDuration, 0);
  QVERIFY(!h.Find<QLineEdit>("edtDaysPrevAge")->isEnabled());

  // Names stop at 30 characters; an emptied first name is kept out of the record and, once the
  // person leaves the box, reported and shown again.
  auto* first = h.Find<QLineEdit>("edtFirstName");
  TypeInto(first, QString(35, QLatin1Char('q')));
  QCOMPARE(first->text().size(), 30);
  QCOMPARE(stored()->FirstName, std::string(30, 'q'));
  h.messages.messages.clear();
  first->selectAll();
  QTest::keyClick(first, Qt::Key_Backspace);
  QCOMPARE(first->text(), QString());
  QVERIFY(h.messages.messages.empty());
  QTest::keyClick(first, Qt::Key_Return);
  QCOMPARE(h.messages.messages.size(), 1u);
  QVERIFY(h.messages.messages[0].find("first name cannot be empty") != std::string::npos);
  QCOMPARE(first->text(), QString(30, QLatin1Char('q')));
  QCOMPARE(stored()->FirstName, std::string(30, 'q'));

  // The bio stops at 1000 characters as stored (a line break is stored as CR LF).
  auto* bio = h.Find<QPlainTextEdit>("memCharacterDescription");
  bio->setFocus();
  QTest::keyClick(bio, Qt::Key_A, Qt::ControlModifier);
  QApplication::clipboard()->setText(QStringLiteral("ab\n") + QString(1200, QLatin1Char('z')));
  QTest::keyClick(bio, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(stored()->Description, "ab\r\n" + std::string(996, 'z'));
  QCOMPARE(bio->toPlainText().size(), 999);
}

void CharacterPagesTest::controlsFollowTheDescriptionVersion() {
  GuiHarness h;
  StartOn(h, UnusualCharacterNeighborhood(), kAllPacks, true);
  // Bob's description (version 47) has no need decay: with FreeTime installed the rows are shown
  // but switched off, saying why.
  ChooseCharacter(h, QStringLiteral("Bob"));
  h.Click("btnSkills");
  QVERIFY(h.Find<QRadioButton>("rbHunger0")->isVisible());
  QVERIFY(!h.Find<QRadioButton>("rbHunger0")->isEnabled());
  QVERIFY(!h.Find<QPushButton>("btnFreeTime")->isEnabled());
  QVERIFY(h.Find<QRadioButton>("rbSocial36")->toolTip().contains(QStringLiteral("47")));
  QVERIFY(h.Find<QSlider>("trkCleaning")->isEnabled());

  // Cid (version 32) is an adult as far as the young-adult box goes only once he has a stage in
  // the table; his gender is neither and shows no choice.
  ChooseCharacter(h, QStringLiteral("Cid"));
  h.Click("btnCharacters");
  QVERIFY(!h.Find<QRadioButton>("rbMale")->isChecked() && !h.Find<QRadioButton>("rbFemale")->isChecked());
  QCOMPARE(h.Find<QComboBox>("cbAges")->currentIndex(), -1);
  QCOMPARE(ShownText(h.Find<QLabel>("lblPersonAge")->text()), QStringLiteral("Life Stage: 99"));
  ChooseWithKeys(h.Find<QComboBox>("cbAges"), 4);  // Adult
  auto* youngAdult = h.Find<QCheckBox>("ckYoungAdult");
  QVERIFY(youngAdult->isVisible());
  QVERIFY(!youngAdult->isEnabled());  // no university group in a version 32 description
  QCOMPARE(h.Window().editor().FindCharacter({"N001_User00005.package"})->Record.LifeStage, kLifeStageAdult);

  // Dee has no description: every description control is off, the names are not.
  ChooseCharacter(h, QStringLiteral("Dee"));
  h.Click("btnCharacters");
  QVERIFY(h.Find<QLineEdit>("edtFirstName")->isEnabled());
  for (const char* name : {"cbAges", "edtAgeDuration", "edtAgeDaysLeft", "edtFitnessPreference", "rbMale", "pnlMalePref",
                           "pnlFatness", "pnlLocoBalance"})
    QVERIFY2(!h.Find<QWidget>(name)->isEnabled(), name);
  h.Click("btnPersonality");
  for (const char* name : {"trkNeat", "trkOrgNice", "btnMaxPersonality", "btnOrgRandomPersonality", "cbZodiac"})
    QVERIFY2(!h.Find<QWidget>(name)->isEnabled(), name);
  h.Click("btnSkills");
  for (const char* name : {"trkLogic", "btnMaxSkills", "rbFun12", "btnFreeTime"})
    QVERIFY2(!h.Find<QWidget>(name)->isEnabled(), name);
}

void CharacterPagesTest::petsPacksAndLifeStages() {
  {
    GuiHarness h;
    StartOn(h, UnusualCharacterNeighborhood(), kAllPacks, true);
    ChooseCharacter(h, QStringLiteral("Tom"));
    h.Click("btnCharacters");
    QCOMPARE(ShownText(h.Find<QLabel>("lblSpecies")->text()), QStringLiteral("Species: Adult Cat"));
    QCOMPARE(Items(h.Find<QComboBox>("cbAges")), (QStringList{"Puppy/Kitten", "Adult", "Elder"}));
    QCOMPARE(h.Find<QComboBox>("cbAges")->currentText(), QStringLiteral("Adult"));
    for (const char* name : {"pnlMalePref", "pnlFemalePref", "pnlFatness", "lblFitnessNote", "pnlLocoBalance",
                             "edtFitnessPreference", "ckYoungAdult", "lblYoungAdult"})
      QVERIFY2(h.Find<QWidget>(name)->isHidden(), name);
    h.Click("btnPersonality");
    QVERIFY(!h.Find<QSlider>("trkNeat")->isEnabled());
    QVERIFY(h.Find<QComboBox>("cbZodiac")->isEnabled());
    h.Click("btnSkills");
    QVERIFY(!h.Find<QSlider>("trkBody")->isEnabled());
    QVERIFY(!h.Find<QPushButton>("btnRandomSkills")->isEnabled());
    QVERIFY(h.Find<QRadioButton>("rbEnergy24")->isEnabled());  // needs follow FreeTime only
    QVERIFY(!h.Window().editor().HasUnsavedChanges());

    // The cat's sign changes; its traits stay as they are.
    h.Click("btnPersonality");
    const int neat = h.Find<QSlider>("trkNeat")->value();
    ChooseWithKeys(h.Find<QComboBox>("cbZodiac"), 4);  // Leo
    QCOMPARE(h.Window().editor().FindCharacter(h.Window().CurrentCharacter())->Record.Zodiac, std::int16_t{5});
    QCOMPARE(h.Find<QSlider>("trkNeat")->value(), neat);
    QVERIFY(h.Find<QLabel>("lblZodiacInfo")->text().contains(QStringLiteral("Leo")));

    // A teen with University: no young-adult box until the stage is Adult; back to Teen ends it.
    ChooseCharacter(h, QStringLiteral("Ann"));
    h.Click("btnCharacters");
    auto* ages = h.Find<QComboBox>("cbAges");
    ChooseWithKeys(ages, 3);  // Teen
    auto* youngAdult = h.Find<QCheckBox>("ckYoungAdult");
    QVERIFY(youngAdult->isHidden());
    ChooseWithKeys(ages, 4);  // Adult
    QVERIFY(!youngAdult->isHidden());
    QTest::keyClick(youngAdult, Qt::Key_Space);
    const Character* ann = h.Window().editor().FindCharacter({"N001_User00003.package"});
    QCOMPARE(ann->Record.AtUniversity, 1);
    QCOMPARE(ann->PropAge, kPropAgeYoungAdult);
    ChooseWithKeys(ages, 3);  // Teen
    QCOMPARE(ann->Record.AtUniversity, 0);
    QCOMPARE(ann->PropAge, 4);
    QCOMPARE(ShownText(h.Find<QLabel>("lblSpecies")->text()), QStringLiteral("Species: Sim Teen"));
    QVERIFY(!h.Find<QPushButton>("btnFixThumbs")->isEnabled());  // the stage change dropped the thumbnail
  }
  {
    // Without Pets the same record is a person, and Advanced off locks the stage and gender.
    GuiHarness h;
    StartOn(h, UnusualCharacterNeighborhood(), "University, FreeTime", false);
    ChooseCharacter(h, QStringLiteral("Tom"));
    h.Click("btnCharacters");
    QCOMPARE(ShownText(h.Find<QLabel>("lblSpecies")->text()), QStringLiteral("Species: Sim Adult"));
    QCOMPARE(h.Find<QComboBox>("cbAges")->count(), 6);
    QVERIFY(!h.Find<QComboBox>("cbAges")->isEnabled());
    QVERIFY(!h.Find<QRadioButton>("rbFemale")->isEnabled());
    QVERIFY(h.Find<QWidget>("pnlLocoBalance")->isHidden());
    QVERIFY(!h.Find<QWidget>("pnlFatness")->isHidden());
    h.Click("btnPersonality");
    QVERIFY(h.Find<QComboBox>("cbZodiac")->isEnabled());
  }
}

void CharacterPagesTest::renamingWithSortByLastName() {
  GuiHarness h;
  h.Config().SetSort(SortOrder::Last).IgnoreError();
  StartOn(h, TypicalNeighborhood(), kAllPacks, false);
  auto* list = h.Find<QComboBox>("cbUserName");
  QCOMPARE(list->currentText(), QStringLiteral("Lee, Ann : N001_User00003"));
  h.Click("btnCharacters");
  const fs::path package = h.Neighborhoods() / "N001" / "N001_Neighborhood.package";
  const auto descriptions = AllDescriptions(package);
  TypeInto(h.Find<QLineEdit>("edtLastName"), QStringLiteral("Zed"));
  QCOMPARE(Items(list), (QStringList{"Marsh, Cid : N001_User00005", "Stone, Bob : N001_User00004",
                                     "Zed, Ann : N001_User00003"}));
  QCOMPARE(list->currentIndex(), 2);
  QCOMPARE(h.Find<QLineEdit>("edtFirstName")->text(), QStringLiteral("Ann"));
  h.Click("btnSave");
  QCOMPARE(list->currentText(), QStringLiteral("Zed, Ann : N001_User00003"));
  QVERIFY(AllDescriptions(package) == descriptions);

  MissingImageLibrary none;
  Editor fresh(h.Config(), none);
  CollectingMessageSink quiet;
  DiscoveryOptions options;
  options.userData = h.UserData();
  QCOMPARE(fresh.Open(options, quiet), OpenResult::Ready);
  QVERIFY(fresh.OpenNeighborhood("N001", quiet).result == LoadResult::Loaded);
  QCOMPARE(fresh.FindCharacter({"N001_User00003.package"})->LastName, std::string("Zed"));
}

void CharacterPagesTest::controlsAreNamedByTheirLabels() {
  // With Advanced on every control of the three pages is shown, the Advanced-only ones included.
  GuiHarness h;
  StartOn(h, TypicalNeighborhood(), kAllPacks, true);
  ChooseCharacter(h, QStringLiteral("Ann"));
  const std::pair<const char*, std::vector<std::pair<const char*, const char*>>> pages[] = {
      {"btnCharacters",
       {{"edtFirstName", "First Name:"}, {"memCharacterDescription", "Bio:"}, {"cbAges", "Age:"},
        {"rbFemale", "Female"}, {"trkMalePref", "Male Preference: 0"}, {"trkFatness", "Fatness:"},
        {"edtAgeDuration", "Life Stage Duration:"}, {"edtFitnessPreference", "Fitness Preference:"},
        {"trkLocoBalance", "Sanity Balance"}, {"ckYoungAdult", "Young Adult:"}, {"btnFixThumbs", "Fix Thumbnail"}}},
      {"btnPersonality",
       {{"trkNeat", "Neat"}, {"trkOrgNice", "Nice"}, {"btnOrgRandomPersonality", "Random"}, {"cbZodiac", "Zodiac Sign:"}}},
      {"btnSkills",
       {{"trkCleaning", "Cleaning:(0)"}, {"rbHygiene36", "Hygiene: Very Slow"}, {"rbHunger0", "Hunger: Normal"},
        {"btnFreeTime", "Lotsa Free Time"}}},
  };
  for (const auto& [page, names] : pages) {
    h.Click(page);
    QWidget* panel = h.Window().ShownPage();
    QVERIFY(panel);
    for (QWidget* w : panel->findChildren<QWidget*>()) {
      if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus) continue;
      if (qobject_cast<QAbstractScrollArea*>(w->parentWidget())) continue;  // a memo's viewport
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
      QVERIFY2(a && !a->text(QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
    }
    for (const auto& [control, name] : names) {
      QWidget* w = h.Find<QWidget>(control);
      QVERIFY2(w->isVisible(), control);
      // A button's name is its own text; a list reports its current entry as its name on this
      // platform, so its given name is compared.
      const QString given = w->accessibleName();
      QCOMPARE(given.isEmpty() ? QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name) : given,
               QString::fromUtf8(name));
      // A label that names a control and follows its value gives the control the text it shows.
      for (const QLabel* label : panel->findChildren<QLabel*>())
        if (label->buddy() == w) QCOMPARE(ShownText(label->text()), given.isEmpty() ? w->accessibleName() : given);
    }
  }
}

void CharacterPagesTest::slidersAreThinWithAShortThumbInBothSchemes() {
  GuiHarness h;
  StartOn(h, TypicalNeighborhood(), kAllPacks, false);
  ChooseCharacter(h, QStringLiteral("Ann"));
  h.Click("btnPersonality");
  QSlider* slider = h.Find<QSlider>("trkNeat");
  // The longest run of rows in column `x` that differ from the page, through row `through`.
  auto runThrough = [](const QImage& picture, int x, int through, const QColor& page) {
    auto differs = [&](int y) { return picture.pixelColor(x, y) != page; };
    if (!differs(through)) return 0;
    int top = through, bottom = through;
    while (top > 0 && differs(top - 1)) --top;
    while (bottom + 1 < picture.height() && differs(bottom + 1)) ++bottom;
    return bottom - top + 1;
  };
  for (int scheme : {gui::kDarkScheme, gui::kLightScheme}) {
    h.Window().SetColorScheme(scheme);
    const QColor page = h.Window().Scheme().BackColor;
    const QImage picture = slider->grab().toImage();
    const int thumbLength = 15;
    const int thumbLeft = QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), slider->value(),
                                                          slider->width() - thumbLength);
    // A column at the end away from the thumb, clear of the tick marks: the channel alone.
    const int channelX = thumbLeft > slider->width() / 2 ? 2 : slider->width() - 3;
    int channelTop = -1, channelRows = 0;
    for (int y = 0; y < picture.height(); ++y)
      if (picture.pixelColor(channelX, y) != page) {
        if (channelTop < 0) channelTop = y;
        ++channelRows;
      }
    const QString where = QStringLiteral("scheme %1").arg(scheme);
    QVERIFY2(channelRows >= 2 && channelRows <= 4, qPrintable(where + QStringLiteral(": channel %1 rows").arg(channelRows)));
    // Its frame shows on the page.
    const QColor frame = picture.pixelColor(channelX, channelTop);
    QVERIFY2(std::abs(frame.lightness() - page.lightness()) >= 60, qPrintable(where + QStringLiteral(": frame ") + frame.name()));
    // The thumb across the channel is as long as the slider is thick, no more.
    const int thumb = runThrough(picture, thumbLeft + thumbLength / 2, channelTop + 1, page);
    QVERIFY2(thumb >= 11 && thumb <= thumbLength, qPrintable(where + QStringLiteral(": thumb %1 rows").arg(thumb)));
  }
}

int RunCharacterPagesTests(int argc, char** argv) {
  CharacterPagesTest test;
  return vandrel::test::ExecTest(&test, argc, argv);
}

#include "CharacterPagesTest.moc"
