// The Interests, Hobbies/Talents and Aspiration/Influence pages driven as a person drives them, on a
// neighborhood with unusual stored values, checking the bytes Save writes.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <map>

#include "GuiHarness.h"
#include "base/Bytes.h"
#include "formats/LifeStages.h"
#include "formats/ResourceTypes.h"
#include "platform/FileIo.h"
#include "workspace/Editor.h"

using namespace vandrel;
using namespace vandrel::test;
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kAnn = 3, kBob = 4, kCid = 0x8005, kTom = 6;
constexpr const char* kAnnFile = "N001_User00003.package";
constexpr const char* kBobFile = "N001_User00004.package";
constexpr const char* kCidFile = "N001_User00005.package";
constexpr const char* kTomFile = "N001_User00006.package";
constexpr const char* kDeeFile = "N001_User00007.package";
constexpr const char* kAllPacks = "University, Nightlife, Business, Pets, Seasons, BonVoyage, FreeTime";

// The species lies among the bytes the writer never writes: the plan writes them too.
void GiveSpecies(CharacterPlan& c, std::int16_t species) {
  c.fields.Species = species;
  c.keptFields = true;
}

// Ann (version 51, an adult) with values the controls cannot all show: an interest of 1500, talent
// 150, aspiration bits 0, 5, 8 and 15, a score above the FreeTime maximum. Bob (version 47, an
// elder), Cid (version 32, a teen), Tom (a cat) and Dee, whose description is missing.
NeighborhoodPlan UnusualLevelsNeighborhood() {
  NeighborhoodPlan plan;
  CharacterPlan ann;
  ann.fileName = kAnnFile;
  ann.first = "Ann";
  ann.last = "Lee";
  ann.id = {0x11, 0x22, 0x33, 0x44};
  ann.instance = kAnn;
  ann.fields.LifeStage = 19;
  ann.fields.FamilyNumber = 1;
  ann.fields.Gender = 1;
  for (std::size_t i = 0; i < kInterestCount; ++i) ann.fields.Interests[i] = static_cast<std::int16_t>(100 + 10 * i);
  ann.fields.Interests[kInterestSports] = 1500;
  for (std::size_t i = 0; i < kHobbyCount; ++i) ann.fields.Hobbies[i] = static_cast<std::int16_t>(50 + 50 * i);
  ann.fields.Talent = 150;
  ann.fields.AspirationFlags = static_cast<std::int16_t>(0x8121);
  ann.fields.AspirationLevel = 600;
  ann.fields.AspirationScore = 250;
  ann.fields.AspirationRewardPoints = 7;
  ann.fields.InfluenceLevel = 2;
  ann.fields.InfluenceMinimum = 1;
  ann.fields.InfluenceScore = 300;
  ann.fields.LtaLevel = 1500;
  ann.fields.LtaUnlocksUsed = 3;
  ann.fields.LtaUnlocksTotal = 5;

  CharacterPlan bob = ann;
  bob.fileName = kBobFile;
  bob.first = "Bob";
  bob.last = "Stone";
  bob.id = {0x55, 0x66, 0x77, 0x88};
  bob.instance = kBob;
  bob.version = 47;
  bob.fields.LifeStage = 51;
  bob.fields.AspirationFlags = 0x0010;
  CharacterPlan cid = ann;
  cid.fileName = kCidFile;
  cid.first = "Cid";
  cid.last = "Marsh";
  cid.id = {0x99, 0xAA, 0xBB, 0xCC};
  cid.instance = kCid;
  cid.version = 32;
  cid.fields.LifeStage = 16;
  cid.fields.FamilyNumber = 0;
  CharacterPlan tom = ann;
  tom.fileName = kTomFile;
  tom.first = "Tom";
  tom.last = "Cat";
  tom.id = {0x21, 0x32, 0x43, 0x54};
  tom.instance = kTom;
  CharacterPlan dee = ann;
  dee.fileName = kDeeFile;
  dee.first = "Dee";
  dee.last = "Fox";
  dee.id = {0x61, 0x72, 0x83, 0x94};
  dee.instance = 7;
  dee.description = false;
  GiveSpecies(ann, kSpeciesSim);
  GiveSpecies(bob, kSpeciesSim);
  GiveSpecies(tom, kSpeciesCat);
  plan.characters = {ann, bob, cid, tom, dee};

  HouseholdPlan lee;
  lee.instance = 1;
  lee.members = {ann.id, bob.id};
  lee.name = "Lee Family";
  plan.households = {lee};
  return plan;
}

// Chooses the entry reading `text` with the keyboard (what the list shows afterwards is the page's).
void ChooseText(QComboBox* list, const QString& text) {
  const int at = list->findText(text);
  QVERIFY2(at >= 0, qPrintable(text));
  ChooseWithKeys(list, at);
}

const Character& Record(GuiHarness& h, const char* fileName) {
  const Character* c = h.Window().editor().FindCharacter(CharacterKey{fileName});
  if (!c) qFatal("no character %s", fileName);
  return *c;
}

void SelectCharacter(GuiHarness& h, const char* fileName) {
  auto* list = h.Find<QComboBox>("cbUserName");
  ChooseWithKeys(list, list->findData(QString::fromLatin1(fileName)));
  QCOMPARE(h.Window().CurrentCharacter().FileName, std::string(fileName));
}

// Starts the window on the unusual neighborhood with `packs` (and Advanced as asked).
fs::path StartOnUnusualLevels(GuiHarness& h, const char* packs, bool advanced = false) {
  h.Config().WriteString(kSettingPacks, packs).IgnoreError();
  h.Config().SetAdvanced(advanced).IgnoreError();
  const fs::path package = h.Write(UnusualLevelsNeighborhood());
  h.Start();
  h.Window().activateWindow();
  if (!QTest::qWaitForWindowActive(&h.Window())) qWarning("the window did not become active");
  return package;
}

Bytes Description(const Bytes& package, std::uint32_t instance) {
  auto stored = StoredResource(package, kCharacterDescriptionType, instance);
  if (!stored) qFatal("no description %u", instance);
  return *stored;
}

// Rolls the mouse wheel one step down over a list, as a pointer resting on it does (it takes no
// focus).
void WheelDown(QWidget* list) {
  const QPointF at(list->width() / 2.0, list->height() / 2.0);
  QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(list, &wheel);
}

}  // namespace

class InterestPagesTest : public QObject {
  Q_OBJECT

 private slots:
  void visitingThePagesStoresNothing();
  void controlsStoreTheirBytes();
  void rewardPointsBelongToTheCharacterTheyWereTypedFor();
  void petsAndMissingPacks();
  void fieldsADescriptionLacksAreDisabledAndShowNoValue();
  void maxAllStoresEveryRowItMoves();
};

void InterestPagesTest::visitingThePagesStoresNothing() {
  GuiHarness h;
  const fs::path package = StartOnUnusualLevels(h, kAllPacks);
  const auto before = GuiHarness::Snapshot(h.Neighborhoods());
  auto* characters = h.Find<QComboBox>("cbUserName");
  auto* advanced = h.Find<QCheckBox>("ckAdvanced");
  for (bool on : {false, true}) {
    if (advanced->isChecked() != on) QTest::mouseClick(advanced, Qt::LeftButton);
    for (int c = 0; c < characters->count(); ++c) {
      ChooseWithKeys(characters, c);
      for (const char* page : {"btnInterests", "btnHobbies", "btnAspiration"}) h.Click(page);
      // Advanced changes what the aspiration page enables, and nothing else.
      QTest::mouseClick(advanced, Qt::LeftButton);
      QTest::mouseClick(advanced, Qt::LeftButton);
    }
    // Switching characters while each page is shown.
    for (const char* page : {"btnInterests", "btnHobbies", "btnAspiration"}) {
      h.Click(page);
      for (int c = characters->count() - 1; c >= 0; --c) ChooseWithKeys(characters, c);
    }
  }
  QCoreApplication::processEvents();
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
  QVERIFY(!h.Find<QPushButton>("btnSave")->isVisible());
  QVERIFY(GuiHarness::Snapshot(h.Neighborhoods()) == before);

  // What Ann's unusual values look like.
  SelectCharacter(h, kAnnFile);
  h.Click("btnInterests");
  QCOMPARE(ShownText(h.Find<QLabel>("lblSports")->text()), QStringLiteral("Sports:(1500)"));
  QCOMPARE(h.Find<QSlider>("trkSports")->value(), 1000);
  QCOMPARE(h.Find<QSlider>("trkPolitics")->accessibleName(), QStringLiteral("Politics:(100)"));
  h.Click("btnHobbies");
  QCOMPARE(h.Find<QComboBox>("cbTalent")->currentText(), QStringLiteral("-"));
  QCOMPARE(ShownText(h.Find<QLabel>("lblMusicDance")->text()), QStringLiteral("Music/Dance:(500)"));
  h.Click("btnAspiration");
  QCOMPARE(h.Find<QComboBox>("cbAspiration1")->currentText(), QStringLiteral("Romance"));
  QCOMPARE(h.Find<QComboBox>("cbAspiration2")->currentText(), QStringLiteral("Knowledge"));
  QCOMPARE(h.Find<QSlider>("trkAspirationScore")->maximum(), 100);
  QCOMPARE(ShownText(h.Find<QLabel>("lblAspirationScore")->text()), QStringLiteral("Aspiration Score:(250)"));
  QCOMPARE(h.Find<QLineEdit>("edtAspirationRewardPoints")->text(), QStringLiteral("70"));
  QCOMPARE(Items(h.Find<QComboBox>("cbLTAUnlocks")).size(), 14);
  QCOMPARE(h.Find<QComboBox>("cbLTAUnlocks")->currentText(), QStringLiteral("2"));
  QCOMPARE(ShownText(h.Find<QLabel>("lblLTAUnlocksUsed")->text()), QStringLiteral("(3 of 16 Used)"));
  QCOMPARE(ShownText(h.Find<QLabel>("lblLTAspiration")->text()), QStringLiteral("Long Term Aspiration Level (1500)"));
  QCOMPARE(ShownText(h.Find<QLabel>("lblInfluenceLevel")->text()), QStringLiteral("Influence Level: (2)"));

  // A later unrelated save leaves every description as it was (talent 150 and the high aspiration
  // bits included).
  const Bytes old = ReadFileOrDie(package);
  h.Click("btnHouseHolds");
  TypeInto(h.Find<QLineEdit>("edtCash"), QStringLiteral("777"));
  h.Click("btnSave");
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
  const Bytes saved = ReadFileOrDie(package);
  QVERIFY(saved != old);
  for (std::uint32_t instance : {kAnn, kBob, kCid, kTom})
    QVERIFY2(Description(saved, instance) == Description(old, instance), qPrintable(QString::number(instance)));
}

void InterestPagesTest::controlsStoreTheirBytes() {
  GuiHarness h;
  const fs::path package = StartOnUnusualLevels(h, kAllPacks, true);
  const Bytes original = Description(ReadFileOrDie(package), kAnn);
  SelectCharacter(h, kAnnFile);

  using Act = std::function<void(QWidget*)>;
  auto key = [](Qt::Key k) -> Act { return [k](QWidget* w) { QTest::keyClick(w, k); }; };
  auto entry = [](const char* text) -> Act {
    return [text](QWidget* w) { ChooseText(static_cast<QComboBox*>(w), QString::fromLatin1(text)); };
  };
  auto clickRightEnd = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 4, 8)); };
  auto typeThenLeave = [](QWidget* w) {
    TypeInto(static_cast<QLineEdit*>(w), QStringLiteral("125"));
    QTest::keyClick(w, Qt::Key_Tab);
  };
  struct Step {
    const char* page;
    const char* control;
    Act act;
    std::size_t position;  // of the field in the description
    std::uint16_t stored;  // what the field holds afterwards
  };
  const Step steps[] = {
      {"btnInterests", "trkPolitics", key(Qt::Key_End), 260, 1000},
      {"btnInterests", "trkSciFi", key(Qt::Key_Home), 294, 0},
      {"btnInterests", "trkMoney", key(Qt::Key_PageUp), 262, 210},
      {"btnInterests", "trkFood", key(Qt::Key_Right), 272, 161},
      {"btnHobbies", "trkCuisine", key(Qt::Key_End), 420, 1000},
      {"btnHobbies", "trkMusicDance", clickRightEnd, 438, 600},
      {"btnHobbies", "cbTalent", entry("Science"), 442, 212},
      // Family as primary keeps Knowledge as secondary and the high bits.
      {"btnAspiration", "cbAspiration1", entry("Family"), 104, 0x8122},
      // Family as secondary too: the secondary goes back to "-".
      {"btnAspiration", "cbAspiration2", entry("Family"), 104, 0x8102},
      {"btnAspiration", "trkAspirationLevel", key(Qt::Key_End), 336, 1200},
      {"btnAspiration", "trkAspirationScore", key(Qt::Key_Home), 332, 0},
      {"btnAspiration", "edtAspirationRewardPoints", typeThenLeave, 334, 12},
      {"btnAspiration", "trkInfluenceLevel", key(Qt::Key_Right), 364, 3},
      {"btnAspiration", "cbLTAUnlocks", entry("4"), 446, 7},
      {"btnAspiration", "trkLTAspiration", key(Qt::Key_PageUp), 444, 2500},
  };
  std::map<std::size_t, std::uint16_t> expected;
  for (const Step& step : steps) {
    h.Click(step.page);
    QWidget* control = h.Find<QWidget>(step.control);
    QVERIFY2(control && control->isVisible() && control->isEnabled(), step.control);
    step.act(control);
    QVERIFY2(h.Find<QPushButton>("btnSave")->isVisible(), step.control);
    expected[step.position] = step.stored;
  }
  QCOMPARE(h.Find<QComboBox>("cbAspiration2")->currentText(), QStringLiteral("-"));
  QCOMPARE(h.Find<QLineEdit>("edtAspirationRewardPoints")->text(), QStringLiteral("120"));
  QCOMPARE(Items(h.Find<QComboBox>("cbLTAUnlocks")).size(), 14);  // rebuilt for 7 of which 3 used
  QCOMPARE(h.Find<QComboBox>("cbLTAUnlocks")->currentText(), QStringLiteral("4"));

  h.Click("btnSave");
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
  const Bytes saved = Description(ReadFileOrDie(package), kAnn);
  QCOMPARE(saved.size(), original.size());
  for (std::size_t i = 0; i < saved.size(); ++i) {
    const auto field = expected.find(i & ~std::size_t{1});
    const std::uint16_t value = field == expected.end() ? 0 : field->second;
    const std::uint8_t want = field == expected.end() ? original[i] : static_cast<std::uint8_t>(i % 2 ? value >> 8 : value);
    QVERIFY2(saved[i] == want, qPrintable(QStringLiteral("byte %1: %2, expected %3").arg(i).arg(saved[i]).arg(want)));
  }
  // The page shows the saved values again.
  h.Click("btnAspiration");
  QCOMPARE(h.Find<QLineEdit>("edtAspirationRewardPoints")->text(), QStringLiteral("120"));
  h.Click("btnHobbies");
  QCOMPARE(h.Find<QComboBox>("cbTalent")->currentText(), QStringLiteral("Science"));
  // Choosing "-" stores 0.
  ChooseText(h.Find<QComboBox>("cbTalent"), QStringLiteral("-"));
  QCOMPARE(Record(h, kAnnFile).Record.Talent, 0);
}

void InterestPagesTest::rewardPointsBelongToTheCharacterTheyWereTypedFor() {
  GuiHarness h;
  StartOnUnusualLevels(h, kAllPacks);
  SelectCharacter(h, kAnnFile);
  h.Click("btnAspiration");
  auto* box = h.Find<QLineEdit>("edtAspirationRewardPoints");
  auto* level = h.Find<QSlider>("trkAspirationLevel");

  // Typing stores nothing until the box is left; leaving keeps whole tens.
  TypeInto(box, QStringLiteral("1x5"));
  QCOMPARE(box->text(), QStringLiteral("105"));
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
  level->setFocus();
  QCOMPARE(box->text(), QStringLiteral("100"));
  QCOMPARE(Record(h, kAnnFile).Record.AspirationRewardPoints, 10);
  // Limited to what the field holds instead of wrapping.
  TypeInto(box, QStringLiteral("9999999999"));
  level->setFocus();
  QCOMPARE(box->text(), QStringLiteral("327670"));
  QCOMPARE(Record(h, kAnnFile).Record.AspirationRewardPoints, 32767);
  // Return stores too; reopening the page shows what was stored.
  TypeInto(box, QStringLiteral("125"));
  QTest::keyClick(box, Qt::Key_Return);
  QCOMPARE(Record(h, kAnnFile).Record.AspirationRewardPoints, 12);
  h.Click("btnInterests");
  h.Click("btnAspiration");
  QCOMPARE(box->text(), QStringLiteral("120"));

  // The wheel switches the character while the box still holds the typing for Ann: Ann gets it,
  // Bob keeps his points and shows them.
  TypeInto(box, QStringLiteral("340"));
  QVERIFY(box->hasFocus());
  WheelDown(h.Find<QComboBox>("cbUserName"));
  QCOMPARE(h.Window().CurrentCharacter().FileName, std::string(kBobFile));
  level->setFocus();
  QTest::qWait(20);
  QCOMPARE(Record(h, kAnnFile).Record.AspirationRewardPoints, 34);
  QCOMPARE(Record(h, kBobFile).Record.AspirationRewardPoints, 7);
  QVERIFY(!Record(h, kBobFile).Modified);
  QCOMPARE(box->text(), QStringLiteral("70"));

  // The character the typing was for is deleted before the box is left (a key, not a click,
  // asked for it): the entry goes with it, into no other character and without a message.
  SelectCharacter(h, kAnnFile);
  TypeInto(box, QStringLiteral("560"));
  const std::size_t shown = h.messages.messages.size();
  h.prompts.Answer(true);
  h.Window().OnDeleteClicked();
  h.WaitIdle();
  QVERIFY(!h.Window().editor().FindCharacter(CharacterKey{kAnnFile}));
  level->setFocus();
  QTest::qWait(20);
  QCOMPARE(h.messages.messages.size(), shown);
  for (const Character& c : h.Window().editor().Model().Characters) {
    QVERIFY2(!c.Modified, c.FileName.c_str());
    QVERIFY(c.Record.AspirationRewardPoints != 56);
  }
}

void InterestPagesTest::petsAndMissingPacks() {
  {
    GuiHarness h;
    const fs::path package = StartOnUnusualLevels(h, kAllPacks);
    const Bytes original = Description(ReadFileOrDie(package), kTom);
    SelectCharacter(h, kTomFile);
    h.Click("btnInterests");
    const QStringList pet = {"Pets:", "Scary Things:", "Food:", "Outside:", "Sleep:", "Play:", "Weather:", "Toys:",
                             "Animals:"};
    const char* shownRows[] = {"Politics", "Money", "Environment", "Crime", "Entertainment",
                               "Culture",  "Food",  "Health",      "Fashion"};
    for (int i = 0; i < pet.size(); ++i) {
      auto* label = h.Find<QLabel>((std::string("lbl") + shownRows[i]).c_str());
      QCOMPARE(ShownText(label->text()), pet[i] + QStringLiteral("(%1)").arg(100 + 10 * i));
      QCOMPARE(h.Find<QSlider>((std::string("trk") + shownRows[i]).c_str())->accessibleName(), ShownText(label->text()));
    }
    for (const char* hidden : {"trkSports", "lblSports", "trkSciFi", "lblToys"}) QVERIFY(!h.Find<QWidget>(hidden)->isVisible());
    // Moving "Pets:" stores the Politics position.
    QTest::keyClick(h.Find<QSlider>("trkPolitics"), Qt::Key_End);
    QCOMPARE(Record(h, kTomFile).Record.Interests[kInterestPolitics], 1000);
    // Max All and Random move the nine shown sliders only.
    h.Click("btnMaxInterests");
    h.Click("btnSave");
    const Bytes saved = Description(ReadFileOrDie(package), kTom);
    for (std::size_t i = 0; i < kInterestCount; ++i) {
      const std::size_t at = 260 + 2 * i;
      const std::uint16_t want = i < 9 ? 1000 : LoadLE16(original.data() + at);
      QCOMPARE(LoadLE16(saved.data() + at), want);
    }
    h.Click("btnRandomInterests");
    const Character& tom = Record(h, kTomFile);
    for (std::size_t i = 0; i < kInterestCount; ++i) {
      if (i < 9) QVERIFY(tom.Record.Interests[i] >= 0 && tom.Record.Interests[i] <= 998);
      else QCOMPARE(static_cast<std::uint16_t>(tom.Record.Interests[i]), LoadLE16(original.data() + 260 + 2 * i));
    }
    // A cat has no hobbies, with or without FreeTime.
    h.Click("btnHobbies");
    QVERIFY(h.Find<QLabel>("lblNoHobbies")->isVisible());
    for (const char* hidden : {"trkCuisine", "cbTalent", "lblTalent", "btnMaxHobbies", "btnRandomHobbies"})
      QVERIFY2(!h.Find<QWidget>(hidden)->isVisible(), hidden);
  }
  {
    // Without FreeTime: no hobbies, no secondary aspiration or long-term aspiration, the primary list
    // enabled without Advanced; Nightlife lists Pleasure and enables influence; scores by life stage.
    GuiHarness h;
    StartOnUnusualLevels(h, "University, Nightlife, Pets");
    SelectCharacter(h, kAnnFile);
    h.Click("btnHobbies");
    QVERIFY(h.Find<QLabel>("lblNoHobbies")->isVisible());
    QVERIFY(!h.Find<QSlider>("trkCuisine")->isVisible());
    h.Click("btnAspiration");
    auto* primary = h.Find<QComboBox>("cbAspiration1");
    QVERIFY(primary->isEnabled());
    QCOMPARE(Items(primary).size(), 10);
    QCOMPARE(primary->currentText(), QStringLiteral("Romance"));
    QVERIFY(!h.Find<QComboBox>("cbAspiration2")->isVisible());
    QVERIFY(!h.Find<QLabel>("lblFTAspireWarning")->isVisible());
    QVERIFY(!h.Find<QWidget>("pnlLTAspiration")->isVisible());
    QVERIFY(h.Find<QSlider>("trkInfluenceLevel")->isEnabled());
    QCOMPARE(h.Find<QSlider>("trkAspirationScore")->maximum(), 12000);
    QCOMPARE(h.Find<QSlider>("trkAspirationScore")->value(), 250);
    // Without FreeTime a change keeps only the primary bit of the aspirations (and the high bits).
    ChooseText(primary, QStringLiteral("Pleasure"));
    QCOMPARE(static_cast<std::uint16_t>(Record(h, kAnnFile).Record.AspirationFlags), 0x8180);
    SelectCharacter(h, kBobFile);
    QCOMPARE(h.Find<QSlider>("trkAspirationScore")->maximum(), 15000);
    QCOMPARE(primary->currentText(), QStringLiteral("Popularity"));
  }
  {
    // Without any pack: eight aspirations, influence off and without numbers.
    GuiHarness h;
    StartOnUnusualLevels(h, "None", true);
    SelectCharacter(h, kAnnFile);
    h.Click("btnAspiration");
    QCOMPARE(Items(h.Find<QComboBox>("cbAspiration1")).size(), 8);
    QVERIFY(!h.Find<QSlider>("trkInfluenceLevel")->isEnabled());
    QCOMPARE(ShownText(h.Find<QLabel>("lblInfluenceLevel")->text()), QStringLiteral("Influence Level: "));
    QVERIFY(!h.Find<QLabel>("lblFTAspireWarning")->isVisible());
  }
}

void InterestPagesTest::fieldsADescriptionLacksAreDisabledAndShowNoValue() {
  GuiHarness h;
  StartOnUnusualLevels(h, kAllPacks, true);
  // Bob's version 47 description: hobbies, talent and the long-term aspiration shown, disabled,
  // without values; influence there.
  SelectCharacter(h, kBobFile);
  h.Click("btnHobbies");
  auto* cuisine = h.Find<QSlider>("trkCuisine");
  QVERIFY(cuisine->isVisible() && !cuisine->isEnabled());
  QVERIFY(!cuisine->toolTip().isEmpty());
  QCOMPARE(ShownText(h.Find<QLabel>("lblCuisine")->text()), QStringLiteral("Cuisine:"));
  QVERIFY(!h.Find<QComboBox>("cbTalent")->isEnabled());
  QCOMPARE(h.Find<QComboBox>("cbTalent")->currentIndex(), -1);
  QVERIFY(!h.Find<QPushButton>("btnMaxHobbies")->isEnabled());
  QTest::keyClick(cuisine, Qt::Key_End);
  h.Click("btnAspiration");
  QVERIFY(h.Find<QWidget>("pnlLTAspiration")->isVisible());
  QVERIFY(!h.Find<QComboBox>("cbLTAUnlocks")->isEnabled());
  QCOMPARE(h.Find<QComboBox>("cbLTAUnlocks")->count(), 0);
  QVERIFY(!h.Find<QSlider>("trkLTAspiration")->isEnabled());
  QCOMPARE(ShownText(h.Find<QLabel>("lblLTAspiration")->text()), QStringLiteral("Long Term Aspiration Level"));
  QVERIFY(h.Find<QSlider>("trkInfluenceLevel")->isEnabled());

  // Cid's version 32 description has no influence.
  SelectCharacter(h, kCidFile);
  QVERIFY(!h.Find<QSlider>("trkInfluenceLevel")->isEnabled());
  QCOMPARE(ShownText(h.Find<QLabel>("lblInfluenceLevel")->text()), QStringLiteral("Influence Level: "));
  QVERIFY(h.Find<QComboBox>("cbAspiration1")->isEnabled());

  // Dee's description was not found: every control off, nothing selected or numbered.
  SelectCharacter(h, kDeeFile);
  for (const char* off : {"cbAspiration1", "cbAspiration2", "trkAspirationLevel", "trkAspirationScore",
                          "edtAspirationRewardPoints", "trkInfluenceLevel", "cbLTAUnlocks", "trkLTAspiration"})
    QVERIFY2(!h.Find<QWidget>(off)->isEnabled(), off);
  QCOMPARE(h.Find<QComboBox>("cbAspiration1")->currentIndex(), -1);
  QCOMPARE(h.Find<QLineEdit>("edtAspirationRewardPoints")->text(), QString());
  QCOMPARE(ShownText(h.Find<QLabel>("lblAspirationLevel")->text()), QStringLiteral("Aspiration Level:"));
  h.Click("btnInterests");
  QVERIFY(!h.Find<QSlider>("trkPolitics")->isEnabled());
  QCOMPARE(ShownText(h.Find<QLabel>("lblPolitics")->text()), QStringLiteral("Politics:"));
  QVERIFY(!h.Find<QPushButton>("btnMaxInterests")->isEnabled());
  QTest::keyClick(h.Find<QSlider>("trkPolitics"), Qt::Key_End);
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
}

void InterestPagesTest::maxAllStoresEveryRowItMoves() {
  GuiHarness h;
  const fs::path package = StartOnUnusualLevels(h, kAllPacks);
  SelectCharacter(h, kAnnFile);
  h.Click("btnInterests");
  // Ann's Sports interest of 1500 shows its slider at the end already; Max All stores 1000 there
  // too, so what the page shows is what is stored.
  QCOMPARE(h.Find<QSlider>("trkSports")->value(), 1000);
  h.Click("btnMaxInterests");
  QCOMPARE(Record(h, kAnnFile).Record.Interests[kInterestSports], 1000);
  QCOMPARE(ShownText(h.Find<QLabel>("lblSports")->text()), QStringLiteral("Sports:(1000)"));
  QCOMPARE(h.Find<QSlider>("trkSports")->accessibleName(), QStringLiteral("Sports:(1000)"));
  h.Click("btnSave");
  const Bytes saved = Description(ReadFileOrDie(package), kAnn);
  for (std::size_t i = 0; i < kInterestCount; ++i) QCOMPARE(LoadLE16(saved.data() + 260 + 2 * i), std::uint16_t{1000});
}

int RunInterestPagesTests(int argc, char** argv) {
  InterestPagesTest test;
  return vandrel::test::ExecTest(&test, argc, argv);
}

#include "InterestPagesTest.moc"
