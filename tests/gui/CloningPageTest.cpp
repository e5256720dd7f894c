// The Cloning Lab driven as a person drives it, on the demo game: Create A Clone with its dialogs,
// Get A Clone onto another character and saved, a clone file without a whole body refused, and
// Direct Clone of a body saved while the donor's file stays as it was.
#include <map>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "GuiHarness.h"
#include "GuiPageHelpers.h"
#include "formats/CloneFile.h"
#include "formats/Resample.h"
#include "formats/ResourceTypes.h"
#include "gui/pages/CloningPage.h"
#include "package/Package.h"
#include "platform/FileIo.h"
#include "workspace/Cloning.h"
#include "workspace/Editor.h"
#include "workspace/WorkspaceSaver.h"

using namespace vandrel;
using namespace vandrel::test;
namespace fs = std::filesystem;

namespace {

// The harness on the demo game's second neighborhood (Fenwick, Gideon, Orla and Wren).
void StartOnTallows(GuiHarness& h) {
  WriteDemoUserData(h);
  h.Config().SetNgbd("N002").IgnoreError();
  h.Start();
  QCOMPARE(h.Window().editor().Current()->FolderName, std::string("N002"));
  h.messages.messages.clear();  // the reminder that the neighborhood has no backup
}

fs::path PackageOf(GuiHarness& h, const char* first) {
  for (const Character& c : h.Window().editor().Model().Characters)
    if (c.FirstName == first) return h.Window().editor().Model().CharactersFolder / c.FileName;
  qFatal("no character %s", first);
}

const Character& CharacterCalled(GuiHarness& h, const char* first) {
  for (const Character& c : h.Window().editor().Model().Characters)
    if (c.FirstName == first) return c;
  qFatal("no character %s", first);
}

// The decoded body resources of a package by type, in index order, without the property set
// (Save patches it with the character's own colours).
std::map<std::uint32_t, std::vector<Bytes>> BodyOf(const fs::path& package) {
  CollectingMessageSink quiet;
  const Bytes file = ReadFileOrDie(package);
  const Result<FlatPackage> flat = FlattenImage(file, quiet);
  std::map<std::uint32_t, std::vector<Bytes>> body;
  if (!flat.ok()) return body;
  for (const IndexEntry& e : flat->entries)
    if (IsBodyResourceType(e.TypeId) && e.TypeId != kCharacterPropertiesType)
      body[e.TypeId].emplace_back(flat->image.begin() + e.Offset, flat->image.begin() + e.Offset + e.Size);
  return body;
}

std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// A copy of a clone file whose index names one body resource by another type.
Bytes WithoutBodyType(Bytes clone, std::uint32_t type) {
  const std::size_t count = Le32(clone, 36), position = Le32(clone, 40), size = Le32(clone, 44) / count;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = position + i * size;
    if (Le32(clone, at) != type) continue;
    clone[at] = 0xEF, clone[at + 1] = 0xBE, clone[at + 2] = 0xAD, clone[at + 3] = 0x0B;
  }
  return clone;
}

void Tick(QCheckBox* box, bool on) {
  if (box->isChecked() != on) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
  }
}

}  // namespace

class CloningPageTest : public QObject {
  Q_OBJECT

 private slots:
  void createAndGetAClone();
  void directCloneOfTheBody();
  void valuesBeyondTheSlidersRoundTrip();
};

void CloningPageTest::createAndGetAClone() {
  GuiHarness h;
  StartOnTallows(h);
  const fs::path fenwickFile = PackageOf(h, "Fenwick"), orlaFile = PackageOf(h, "Orla"), wrenFile = PackageOf(h, "Wren");
  const Bytes fenwickBefore = ReadFileOrDie(fenwickFile), wrenBefore = ReadFileOrDie(wrenFile);
  const Character fenwick = CharacterCalled(h, "Fenwick");
  h.Click("btnCloning");
  QCOMPARE(h.Find<QComboBox>("cbUserName")->currentText().section(QLatin1Char(' '), 0, 0), QStringLiteral("Fenwick"));
  for (const char* button : {"btnCloneGet", "btnCloneImport", "btnCloneExport"})
    QVERIFY2(h.Find<QPushButton>(button)->isEnabled(), button);
  QVERIFY(!h.Find<QLabel>("lblPreviousClone")->isVisible());

  // Create A Clone: the save dialog starts in the Clones folder of the documents folder, made for
  // it, with the character's name proposed; the file is written and the folder remembered.
  const fs::path folder = DefaultCloneFolder(h.Window().editor().Environment());
  const fs::path clone = folder / "FenwickTallow.clone";
  h.prompts.Folder(clone);
  h.Click("btnCloneExport");
  QCOMPARE(h.prompts.folderStarts.back(), folder);
  QVERIFY(fs::is_directory(folder));
  QCOMPARE(h.prompts.proposedNames.back(), std::string("FenwickTallow.clone"));
  QCOMPARE(h.prompts.filters.back(), std::string(kCreateCloneFilter));
  QVERIFY2(h.messages.messages.empty(), h.messages.messages.empty() ? "" : h.messages.messages.front().c_str());
  const Bytes written = ReadFileOrDie(clone);
  const Result<CloneFile> read = ReadCloneFile(written);
  QVERIFY(read.ok());
  QVERIFY(read->HasWholeBody());
  QCOMPARE(h.Window().editor().Config().ClonePath(), (folder / "").string());
  QVERIFY(ReadFileOrDie(fenwickFile) == fenwickBefore);  // the game's file is never rewritten for a clone
  QVERIFY(!h.Window().editor().HasUnsavedChanges());

  // Again onto the same file: the question is asked, and refusing it keeps both files as they were.
  h.prompts.Folder(folder / "FenwickTallow").Answer(false);
  h.Click("btnCloneExport");
  QCOMPARE(h.prompts.folderStarts.back(), fs::path((folder / "").string()));  // the remembered folder
  QCOMPARE(h.prompts.questions.back(), ReplaceCloneQuestion(clone));
  QCOMPARE(h.prompts.questions.back(),
           std::string("\"FenwickTallow.clone\" already exists, Do you wish to replace this file?"));
  QVERIFY(ReadFileOrDie(clone) == written);
  QVERIFY(ReadFileOrDie(fenwickFile) == fenwickBefore);
  QVERIFY(h.messages.messages.empty());

  // Get A Clone onto Orla: names and the checked groups at once, her body at Save.
  SelectCharacterNamed(h, "Orla");
  Tick(h.Find<QCheckBox>("ckCharClone"), true);
  Tick(h.Find<QCheckBox>("ckSkilClone"), true);
  QVERIFY(h.Find<QCheckBox>("ckBodyClone")->isChecked());
  h.prompts.Folder(clone);
  h.Click("btnCloneImport");
  QCOMPARE(h.prompts.filters.back(), std::string(kGetCloneFilter));
  QCOMPARE(h.prompts.shownFilters.back(), std::size_t{1});  // "Vandrel Clone File (*.clone)" first
  QCOMPARE(h.prompts.folderStarts.back(), fs::path((folder / "").string()));
  QCOMPARE(h.Find<QComboBox>("cbUserName")->currentText(),
           QStringLiteral("Fenwick Tallow : ") + QString::fromStdString(orlaFile.stem().string()));
  QCOMPARE(ShownText(h.Find<QLabel>("lblPreviousClone")->text()), QString::fromLatin1(kCloneInProgressMessage));
  QVERIFY(h.Find<QLabel>("lblPreviousClone")->isVisible());
  QVERIFY(!h.Find<QPushButton>("btnCloneImport")->isEnabled());
  QVERIFY(!h.Find<QPushButton>("btnCloneGet")->isEnabled());
  QVERIFY(h.Find<QPushButton>("btnCloneExport")->isEnabled());
  QVERIFY(h.Find<QPushButton>("btnSave")->isVisible());

  // A clone file without a whole body is refused for Wren, who keeps her body and stays unmarked.
  const fs::path broken = folder / "Broken.clone";
  QVERIFY(WriteFileAtomic(broken, WithoutBodyType(written, 0xAC506764)).ok());
  SelectCharacterNamed(h, "Wren");
  Tick(h.Find<QCheckBox>("ckCharClone"), true);
  const std::string wrenList = h.Find<QComboBox>("cbUserName")->currentText().toStdString();
  h.prompts.Folder(broken);
  h.Click("btnCloneImport");
  QCOMPARE(h.messages.messages.size(), std::size_t{1});
  QVERIFY(h.messages.messages.front().find("does not hold a whole body (it lacks AC506764)") != std::string::npos);
  QCOMPARE(h.Find<QComboBox>("cbUserName")->currentText().toStdString(), wrenList);
  QVERIFY(!CharacterCalled(h, "Wren").Modified && CharacterCalled(h, "Wren").CloneSource.empty());
  QVERIFY(h.Find<QPushButton>("btnCloneImport")->isEnabled());

  h.Click("btnSave");
  QVERIFY(!h.Find<QPushButton>("btnSave")->isVisible());
  // On disk: Orla's description holds Fenwick's names and skills, her package Fenwick's body.
  Workspace reread;
  BuiltInImageLibrary images;
  CollectingMessageSink quiet;
  QCOMPARE(OpenAndLoad(reread, h.Neighborhoods(), "N002", images, quiet).result, LoadResult::Loaded);
  const Character* orla = reread.CharacterWithFile(orlaFile.filename().string());
  QVERIFY(orla);
  QCOMPARE(orla->FirstName, std::string("Fenwick"));
  QCOMPARE(orla->LastName, std::string("Tallow"));
  QCOMPARE(orla->Record.Gender, fenwick.Record.Gender);
  QCOMPARE(orla->Record.SkillCooking, fenwick.Record.SkillCooking);
  QCOMPARE(orla->Record.SkillBody, fenwick.Record.SkillBody);
  const auto body = BodyOf(fenwickFile);
  QCOMPARE(body.size(), std::size_t{8});
  QVERIFY(BodyOf(orlaFile) == body);
  QVERIFY(ReadFileOrDie(wrenFile) == wrenBefore);
  QVERIFY(ReadFileOrDie(fenwickFile) == fenwickBefore);
}

void CloningPageTest::directCloneOfTheBody() {
  GuiHarness h;
  StartOnTallows(h);
  const fs::path fenwickFile = PackageOf(h, "Fenwick"), orlaFile = PackageOf(h, "Orla");
  const Bytes orlaBefore = ReadFileOrDie(orlaFile);
  const std::string fenwickName = CharacterCalled(h, "Fenwick").FirstName;
  h.Click("btnCloning");

  // The sources: every other character with a body, sorted by text, in rows 32 pixels high.
  auto* sources = h.Find<QComboBox>("cbCloningSelect");
  const QStringList items = Items(sources);
  QCOMPARE(items.size(), 3);
  QVERIFY(items[0].startsWith(QStringLiteral("Gideon ")) && items[1].startsWith(QStringLiteral("Orla ")) &&
          items[2].startsWith(QStringLiteral("Wren ")));
  QCOMPARE(sources->view()->sizeHintForRow(0), gui::kCloneSourceRowHeight);
  QCOMPARE(sources->accessibleName(), QStringLiteral("Select Neighborhood Clone:"));
  // No source is chosen until the player chooses one.
  QCOMPARE(sources->currentIndex(), -1);
  QVERIFY(h.Find<QLabel>("imgCloneNew")->toolTip().isEmpty());
  QCOMPARE(h.Find<QLabel>("imgCloneOld")->toolTip(), QStringLiteral("Fenwick Tallow"));
  ChooseWithKeys(sources, 1);
  QCOMPARE(h.Find<QLabel>("imgCloneNew")->toolTip(), QStringLiteral("Orla Tallow"));
  // The closed list shows the chosen source with its picture reduced to the row.
  QCOMPARE(sources->itemIcon(1).availableSizes().value(0), QSize(kListPictureSize, kListPictureSize));
  QVERIFY(!h.Window().editor().HasUnsavedChanges());  // choosing a source is not an edit

  // Only the body: Genes is cleared by hand (it is checked on every opening).
  Tick(h.Find<QCheckBox>("ckGeneClone"), false);
  const std::string hairBefore = CharacterCalled(h, "Fenwick").PropHairColor;
  h.Click("btnCloneGet");
  QVERIFY(h.messages.messages.empty());
  QCOMPARE(CharacterCalled(h, "Fenwick").PropHairColor, hairBefore);
  QCOMPARE(CharacterCalled(h, "Fenwick").CloneSource, orlaFile.string());
  QCOMPARE(ShownText(h.Find<QLabel>("lblPreviousClone")->text()), QString::fromLatin1(kCloneInProgressMessage));
  QVERIFY(!h.Find<QPushButton>("btnCloneGet")->isEnabled());
  QVERIFY(h.Find<QPushButton>("btnCloneExport")->isEnabled());

  // Fenwick waits for a body: he is no source for Wren; Genes is checked again on opening.
  SelectCharacterNamed(h, "Wren");
  QVERIFY(!Items(sources).join(QLatin1Char('|')).contains(QStringLiteral("Fenwick")));
  QVERIFY(h.Find<QCheckBox>("ckGeneClone")->isChecked());

  h.Click("btnSave");
  QVERIFY(!h.Find<QPushButton>("btnSave")->isVisible());
  QVERIFY(ReadFileOrDie(orlaFile) == orlaBefore);  // the donor's file is untouched
  const auto body = BodyOf(orlaFile);
  QCOMPARE(body.size(), std::size_t{8});
  QVERIFY(BodyOf(fenwickFile) == body);
  QVERIFY(!StoredResource(ReadFileOrDie(fenwickFile), kThumbnailTypeId));
  // Saved: Fenwick can take a body again.
  SelectCharacterNamed(h, fenwickName.c_str());
  QVERIFY(h.Find<QPushButton>("btnCloneGet")->isEnabled());
  QVERIFY(!h.Find<QLabel>("lblPreviousClone")->isVisible());
}

int RunCloningPageTests(int argc, char** argv) {
  CloningPageTest test;
  return vandrel::test::ExecTest(&test, argc, argv);
}

// A character whose stored values lie beyond the sliders' ends (as the game or another tool may
// leave them) goes into a clone file and comes back out of it onto another character whole: the
// second character's clone file holds the same sections, byte for byte.
void CloningPageTest::valuesBeyondTheSlidersRoundTrip() {
  GuiHarness h;
  WriteDemoUserData(h);
  {
    Workspace ws;
    BuiltInImageLibrary images;
    CollectingMessageSink quiet;
    QCOMPARE(OpenAndLoad(ws, h.Neighborhoods(), "N002", images, quiet).result, LoadResult::Loaded);
    for (Character& c : ws.Characters) {
      if (c.FirstName != "Fenwick") continue;
      c.Record.Neat = 1200;
      c.Record.SkillCooking = 1500;
      c.Record.SkillLogic = -3;
      c.Record.Interests[kInterestSciFi] = 1500;
      c.Record.JobPerformance = 250;
      c.Modified = true;
    }
    QVERIFY(SaveWorkspace(ws, {images, quiet}).ok());
  }
  h.Config().SetNgbd("N002").IgnoreError();
  h.Start();
  h.messages.messages.clear();  // the reminder that the neighborhood has no backup
  QCOMPARE(CharacterCalled(h, "Fenwick").Record.SkillCooking, std::int16_t{1500});
  const fs::path folder = DefaultCloneFolder(h.Window().editor().Environment());
  auto sections = [](const fs::path& file) {
    std::map<std::uint32_t, Bytes> out;
    const Bytes bytes = ReadFileOrDie(file);
    std::vector<IndexEntry> entries;
    ReadIndex(bytes, entries);
    for (const IndexEntry& e : entries)
      if (e.TypeId == kCloneSectionType && e.GroupId != kCloneGenes)  // an import keeps the hair colour text
        out[e.GroupId] = Bytes(bytes.begin() + e.Offset, bytes.begin() + e.Offset + e.Size);
    return out;
  };

  h.Click("btnCloning");
  h.prompts.Folder(folder / "Fenwick.clone");
  h.Click("btnCloneExport");
  SelectCharacterNamed(h, "Orla");
  for (const char* box : {"ckCharClone", "ckPersClone", "ckAspireClone", "ckSkilClone", "ckIntClone", "ckJobClone",
                          "ckUniversityClone", "ckAttractionClone", "ckHobbyClone", "ckNeedsClone"})
    if (auto* check = h.Find<QCheckBox>(box); check->isVisible()) Tick(check, true);
  Tick(h.Find<QCheckBox>("ckBodyClone"), false);
  h.prompts.Folder(folder / "Fenwick.clone");
  h.Click("btnCloneImport");
  QVERIFY2(h.messages.messages.empty(), h.messages.messages.empty() ? "" : h.messages.messages.front().c_str());
  h.prompts.Folder(folder / "Orla.clone");
  h.Click("btnCloneExport");

  auto fenwickSections = sections(folder / "Fenwick.clone");
  // A group whose box the installed packs hide is not imported.
  const std::pair<const char*, std::uint32_t> hideable[] = {
      {"ckUniversityClone", kCloneUniversity}, {"ckAttractionClone", kCloneAttraction},
      {"ckHobbyClone", kCloneHobbies}, {"ckNeedsClone", kCloneNeeds}};
  for (const auto& [box, section] : hideable)
    if (!h.Find<QCheckBox>(box)->isVisible()) fenwickSections.erase(section);
  QVERIFY(fenwickSections.size() >= 8);
  auto orlaSections = sections(folder / "Orla.clone");
  for (const auto& [box, section] : hideable)
    if (!h.Find<QCheckBox>(box)->isVisible()) orlaSections.erase(section);
  for (const auto& [number, bytes] : fenwickSections) {
    const auto orla = orlaSections.find(number);
    QVERIFY2(orla != orlaSections.end() && orla->second == bytes, qPrintable(QStringLiteral("section %1").arg(number)));
  }
  QCOMPARE(orlaSections.size(), fenwickSections.size());
  // The Skills page shows Fenwick's slider at its end; looking at it stores nothing.
  SelectCharacterNamed(h, "Fenwick");
  h.Click("btnSkills");
  auto* cooking = h.Find<QSlider>("trkCooking");
  QCOMPARE(cooking->value(), cooking->maximum());
  QCOMPARE(CharacterCalled(h, "Fenwick").Record.SkillCooking, std::int16_t{1500});
  QVERIFY(!CharacterCalled(h, "Fenwick").Modified);
}

#include "CloningPageTest.moc"
