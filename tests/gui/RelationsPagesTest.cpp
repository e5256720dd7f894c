// The relationships page and the family tree page driven as a person drives them, with the bytes
// on disk checked after Save.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QAccessible>
#include <QTest>

#include "GuiHarness.h"
#include "base/Bytes.h"
#include "formats/FamilyTies.h"
#include "formats/ResourceTypes.h"
#include "gui/pages/FamilyTreePage.h"
#include "gui/pages/RelationshipsPage.h"
#include "gui/pages/ParentChooserDialog.h"
#include "workspace/Editor.h"

using namespace vandrel;
using namespace vandrel::test;
namespace fs = std::filesystem;

namespace {

// Cid's value has its top bit set, so code that sign-extends a 16-bit character number, or shifts
// it as a signed int, gives a wrong result for him.
constexpr std::uint16_t kAnn = 3, kBob = 4, kCid = 0x8005, kDee = 6, kEve = 7, kFay = 8;

// The owner fills the high 16 bits and the target the low 16: Ann to Bob is 0x00030004 and Bob to
// Ann 0x00040003, so each direction has a record of its own. The owner is widened before the shift
// because 0x8005 as a promoted int would reach the sign bit.
std::uint32_t RelationInstance(std::uint16_t owner, std::uint16_t target) {
  return (static_cast<std::uint32_t>(owner) << 16) | target;
}

// The match is by prefix because the entries carry more than the name, as in "Bob Stone :
// N001_User00004". The first match wins, and -1 means no entry fits.
int RowStartingWith(const QComboBox* list, const QString& text) {
  for (int i = 0; i < list->count(); ++i)
    if (list->itemText(i).startsWith(text)) return i;
  return -1;
}

// Reads four bytes, lowest first, as a signed number: 6A FF FF FF gives -150. The top byte is
// widened to unsigned before the shift, since 0x80 or more shifted by 24 does not fit an int. The
// caller must make sure that four bytes follow `at`.
std::int32_t Int32At(const Bytes& bytes, std::size_t at) {
  return static_cast<std::int32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                   (static_cast<std::uint32_t>(bytes[at + 3]) << 24));
}

// A resource that is absent comes back as empty bytes, so a comparison with the expected record
// fails. Callers that index into the result need the resource to be there.
Bytes Resource(const Bytes& package, std::uint32_t type, std::uint32_t instance) {
  return StoredResource(package, type, instance).value_or(Bytes{});
}

// Every resource of `after` equals the one at the same place in `before`, except those named in
// `changed` (type and instance), which hold the given bytes. Empty when so; else the first difference.
QString Differences(const Bytes& before, const Bytes& after,
                    const std::map<std::pair<std::uint32_t, std::uint32_t>, Bytes>& changed) {
  const std::vector<IndexEntry> was = IndexOf(before), now = IndexOf(after);
  // Equal lengths are settled first because the loop uses one index for both lists.
  if (was.size() != now.size()) return QStringLiteral("the index has %1 entries, was %2").arg(now.size()).arg(was.size());
  for (std::size_t i = 0; i < was.size(); ++i) {
    const IndexEntry& a = was[i];
    const IndexEntry& b = now[i];
    // Entries must keep their order, but their offsets may differ: when the ties record grows,
    // resources stored after it can shift without counting as a difference.
    if (a.TypeId != b.TypeId || a.InstanceId != b.InstanceId) return QStringLiteral("entry %1 moved").arg(i);
    const Bytes old(before.begin() + a.Offset, before.begin() + a.Offset + a.Size);
    const Bytes fresh(after.begin() + b.Offset, after.begin() + b.Offset + b.Size);
    auto it = changed.find({a.TypeId, a.InstanceId});
    // A resource not named in `changed` has to keep its old bytes, so an unintended edit anywhere
    // in the package is reported along with the intended ones.
    const Bytes& expected = it == changed.end() ? old : it->second;
    if (fresh != expected)
      return QStringLiteral("resource %1 %2 differs").arg(a.TypeId, 8, 16, QLatin1Char('0')).arg(a.InstanceId, 0, 16);
  }
  return {};
}

// Three more characters: Dee Moss (6) and her children Eve (7) and Fay (8), in no household.
NeighborhoodPlan FamilyNeighborhood() {
  NeighborhoodPlan plan = TypicalNeighborhood();
  const CharacterPlan ann = plan.characters[0];
  int n = 0;
  for (const auto& [first, instance] : {std::pair{"Dee", kDee}, std::pair{"Eve", kEve}, std::pair{"Fay", kFay}}) {
    // Starting from a copy of Ann gives the three newcomers everything a character plan needs;
    // just the file name, names, ids and household are replaced.
    CharacterPlan c = ann;
    c.fileName = "N001_User0000" + std::to_string(instance) + ".package";
    c.first = first;
    c.last = "Moss";
    // The last byte counts 0x50, 0x51, 0x52, which keeps the three ids distinct.
    c.id = {0x21, 0x32, 0x43, static_cast<std::uint8_t>(0x50 + n++)};
    c.instance = instance;
    c.fields.FamilyNumber = 0;
    plan.characters.push_back(c);
  }
  // As the record stores them: block by block.
  plan.ties = FamilyTieList{{kAnn, kTieSpouse, kBob},  {kAnn, kTieChild, kCid},       {kBob, kTieSpouse, kAnn},
                            {kDee, kTieChild, kEve},   {kDee, kTieChild, kFay},       {kEve, kTieFirstParent, kDee},
                            {kFay, kTieFirstParent, kDee}, {kCid, kTieFirstParent, kAnn}};
  // Each tie above is present from both ends, for example Ann has child Cid and Cid has first
  // parent Ann. Eve and Fay share Dee as parent but have no sibling tie to each other, so a save
  // must not invent one.
  return plan;
}

// Makes the chooser's choice: the entry starting with `text` (none chosen for an empty text), then
// OK, or Cancel when `ok` is false. Records what it offered and what it preselected.
struct ChooserScript {
  QStringList offered;
  // Starts at -2 because a combo box uses -1 for "no current entry"; a test can thus tell a
  // chooser that never ran from one that preselected nobody.
  int preselected = -2;
  // Adds up over all the choices made with this script, while the other fields hold what the
  // latest dialog showed.
  int runs = 0;
  QString listName;  // what a screen reader calls the list
  // The returned function keeps a pointer to this script but copies `text` and `ok`, so the script
  // must outlive any dialog the page opens with it. One script can serve several runs, with a new
  // call for each choice.
  gui::FamilyTreePage::ChooserRun Choose(const QString& text, bool ok = true) {
    return [this, text, ok](gui::ParentChooserDialog& dialog) {
      ++runs;
      auto* list = dialog.findChild<QComboBox*>(QStringLiteral("cbParents"));
      offered = Items(list);
      // Read before the keys move the selection; afterwards it would report the script's own
      // choice.
      preselected = list->currentIndex();
      listName = QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name);
      if (!text.isEmpty()) ChooseWithKeys(list, RowStartingWith(list, text));
      QTest::mouseClick(dialog.findChild<QPushButton*>(ok ? QStringLiteral("btnOK") : QStringLiteral("btnCancel")),
                        Qt::LeftButton);
    };
  }
};

}  // namespace

// Qt Test runs each private slot as a test, feeding one that has a partner ending in _data once
// per row. The tests build their own harness and neighborhood, so none depends on what another has
// saved. Most compare stored bytes with a copy read before the edit, to catch changes the page
// itself would not show.
class RelationsPagesTest : public QObject {
  Q_OBJECT

 private slots:
  void openingShowsBothSidesAndMarksNothing();
  void mirroredFlagEndsEqualInBothRecords_data();
  void mirroredFlagEndsEqualInBothRecords();
  void storedValueBeyondTheSliderStaysUntilItsSliderMoves();
  void maxBothRaisesBothRecords();
  void turnListsStoreTheirBits_data();
  void turnListsStoreTheirBits();
  void attractionMessagesComeOncePerCharacterAndRun();
  void parentsAddedChangedAndRemovedThroughTheChooser();
  void aSpouseIsOfferedSwitchedOffSayingWhy();
  void theCharactersOwnPictureIsShownAtItsOwnSize();
  void aParentThatIsNotLoadedSurvivesAChangeOfTheOtherSlot();
  void parentMenusAreOffWithoutATiesRecord();
};

void RelationsPagesTest::openingShowsBothSidesAndMarksNothing() {
  GuiHarness h;
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.characters[1].body = false;  // Bob
  h.Write(plan);
  h.Start();
  // Taken after the start, so the comparison at the end covers just what browsing the page does.
  const auto before = GuiHarness::Snapshot(h.Neighborhoods());
  h.Click("btnRelationships");
  auto* list = h.Find<QComboBox>("cbRelationShips");
  QCOMPARE(Items(list), QStringList({QStringLiteral("Bob Stone : N001_User00004"),
                                     QStringLiteral("Cid Marsh : N001_User00005")}));
  QCOMPARE(list->currentIndex(), 0);
  QCOMPARE(ShownText(h.Find<QLabel>("lblSimLike")->text()), QStringLiteral("How much Ann Lee likes Bob Stone"));
  QCOMPARE(ShownText(h.Find<QLabel>("lblSim2Like")->text()), QStringLiteral("How much Bob Stone likes Ann Lee"));
  QCOMPARE(h.Find<QSlider>("trkShortTerm")->value(), 50);
  QCOMPARE(h.Find<QSlider>("trkLongTerm")->value(), 80);
  // The controls with a trailing 2 show the reverse record, here Bob's feelings for Ann.
  QCOMPARE(h.Find<QSlider>("trkShortTerm2")->value(), -20);
  QCOMPARE(ShownText(h.Find<QLabel>("lblShortTerm2")->text()), QStringLiteral("Short Term: -20"));
  QVERIFY(h.Find<QCheckBox>("ckCrush")->isChecked() && h.Find<QCheckBox>("ckFriend")->isChecked());
  QVERIFY(!h.Find<QCheckBox>("ckLove")->isChecked());
  // Ann has a body, Bob has none: Ann's attraction part shows, Bob's traits do not.
  QVERIFY(h.Find<QComboBox>("cbTurnOn1")->isVisible());
  QCOMPARE(ShownText(h.Find<QLabel>("lblTurnOns")->text()), QStringLiteral("Turn Ons for Ann Lee:"));
  QVERIFY(ShownText(h.Find<QLabel>("lblRelAttractionTraits")->text()).isEmpty());

  // The two records disagree on Married and Acquaintance: each box shows its own record.
  auto* married = h.Find<QCheckBox>("ckMarried");
  QVERIFY(!married->isVisible());
  QVERIFY(!h.Find<QCheckBox>("ckAquaintance")->isChecked());
  QVERIFY(h.Find<QCheckBox>("ckAquaintance2")->isChecked());
  QTest::mouseClick(h.Find<QCheckBox>("ckAdvanced"), Qt::LeftButton);
  QVERIFY(married->isVisible() && h.Find<QLabel>("lblMarried2")->isVisible());
  QVERIFY(married->isChecked());
  QVERIFY(!h.Find<QCheckBox>("ckMarried2")->isChecked());

  // Without a reverse record both sides are hidden and Max Both is off.
  ChooseWithKeys(list, 1);
  QVERIFY(!h.Find<QWidget>("pnlRelationshipsOne")->isVisible());
  QVERIFY(!h.Find<QWidget>("pnlRelationshipsTwo")->isVisible());
  QVERIFY(!h.Find<QPushButton>("btnMaxBothRelationships")->isEnabled());
  // Advanced is switched off again so that the checks for Bob and Cid start from the plain page.
  QTest::mouseClick(h.Find<QCheckBox>("ckAdvanced"), Qt::LeftButton);

  // Bob (no body): no attraction part. Cid (version 32, no attraction bytes): none either, and no
  // relationship of his own, so everything is off.
  auto* characters = h.Find<QComboBox>("cbUserName");
  ChooseWithKeys(characters, 1);
  QVERIFY(!h.Find<QComboBox>("cbTurnOn1")->isVisible());
  QVERIFY(!h.Find<QLabel>("lblSelAttractionTraits")->isVisible());
  QVERIFY(h.Find<QPushButton>("btnMaxBothRelationships")->isEnabled());
  ChooseWithKeys(characters, 2);
  QVERIFY(!h.Find<QComboBox>("cbTurnOff")->isVisible());
  // Ann's list contains Cid, yet his own list is empty: the list follows the records a character
  // owns, not those that point at him.
  QCOMPARE(list->count(), 0);
  QVERIFY(!h.Find<QSlider>("trkShortTerm")->isEnabled());
  QVERIFY(!h.Find<QCheckBox>("ckCrush2")->isEnabled());
  QVERIFY(!h.Find<QLabel>("lblSimLike")->isVisible() && !h.Find<QLabel>("lblLongTerm2")->isVisible());

  // Three separate traces are checked after all this browsing: the editor's state, the Save button
  // and the files on disk.
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
  QVERIFY(!h.Find<QPushButton>("btnSave")->isVisible());
  QVERIFY(GuiHarness::Snapshot(h.Neighborhoods()) == before);
}

void RelationsPagesTest::mirroredFlagEndsEqualInBothRecords_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<bool>("advanced");
  QTest::addColumn<bool>("byLabel");     // a click on the caption instead of Space on the box
  // Chooses the flag byte of the record: 13 when true, 12 when false.
  QTest::addColumn<bool>("inBitTwo");
  QTest::addColumn<int>("bit");
  QTest::addColumn<bool>("on");          // the state both records end in
  // Ann -> Bob holds Crush, Married and Friend (and RelBitTwo 0x3F); Bob -> Ann holds Crush and
  // Acquaintance.
  QTest::newRow("Steady, forward") << "ckSteady" << true << false << false << 6 << true;
  // Neither record has the bit, so a click on the reverse side has to set it in both.
  QTest::newRow("Engaged, reverse") << "ckEngaged2" << true << false << false << 2 << true;
  // Ann's record already has bit 3 and Bob's does not. Turning on Bob's box must set his bit and
  // leave hers on, where a plain toggle of both would clear hers.
  QTest::newRow("Married, reverse joins forward") << "ckMarried2" << true << false << false << 3 << true;
  // The opposite start: Ann's bit is cleared, and Bob's, already clear, must not become set.
  QTest::newRow("Married, forward cleared") << "ckMarried" << true << true << false << 3 << false;
  // 0x3F has bits 0 to 5 set, so bit 6 is free and the forward byte becomes 0x7F.
  QTest::newRow("UnAvailable, forward") << "ckUnAvailable" << true << false << true << 6 << true;
  // This box is usable without Advanced. The forward byte goes from 0x3F to 0xBF, while the
  // reverse record already has bit 7.
  QTest::newRow("Acquaintance without Advanced") << "ckAquaintance" << false << true << true << 7 << true;
  QTest::newRow("Acquaintance, reverse cleared") << "ckAquaintance2" << true << false << true << 7 << false;
}

void RelationsPagesTest::mirroredFlagEndsEqualInBothRecords() {
  QFETCH(QString, box);
  QFETCH(bool, advanced);
  QFETCH(bool, byLabel);
  QFETCH(bool, inBitTwo);
  QFETCH(int, bit);
  QFETCH(bool, on);
  GuiHarness h;
  const fs::path package = h.Write(TypicalNeighborhood());
  h.Start();
  // The baseline for both the check that opening writes nothing and the comparison after the save.
  const Bytes before = ReadFileOrDie(package);
  // Advanced is switched before the page opens; the checks that follow show that this is a matter
  // of view and leaves nothing to save.
  if (advanced) QTest::mouseClick(h.Find<QCheckBox>("ckAdvanced"), Qt::LeftButton);
  h.Click("btnRelationships");
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
  QVERIFY(!h.Find<QPushButton>("btnSave")->isVisible());
  QCOMPARE(ReadFileOrDie(package), before);

  auto* check = h.Find<QCheckBox>(box.toLatin1().constData());
  QVERIFY(check->isVisible());
  // The box must start in the opposite state, otherwise the single click or key press could not
  // end in `on`.
  QCOMPARE(check->isChecked(), !on);
  if (byLabel) {
    // The caption's name comes from the box's: "ckMarried" loses its first two letters and becomes
    // "lblMarried".
    QTest::mouseClick(h.Find<QLabel>(("lbl" + box.mid(2)).toLatin1().constData()), Qt::LeftButton);
  } else {
    check->setFocus();
    QTest::keyClick(check, Qt::Key_Space);
  }
  // The other side's box follows at once.
  const QString other = box.endsWith(QLatin1Char('2')) ? box.chopped(1) : box + QLatin1Char('2');
  // The partner is found through the trailing 2: "ckMarried2" loses it and "ckSteady" gains it.
  QCOMPARE(h.Find<QCheckBox>(other.toLatin1().constData())->isChecked(), on);
  QVERIFY(h.Find<QPushButton>("btnSave")->isVisible());
  h.Click("btnSave");

  const Bytes after = ReadFileOrDie(package);
  std::map<std::pair<std::uint32_t, std::uint32_t>, Bytes> changed;
  for (const std::uint32_t instance : {RelationInstance(kAnn, kBob), RelationInstance(kBob, kAnn)}) {
    // The expected record is built from the old bytes, so every other flag and value in it must
    // survive the save.
    Bytes record = Resource(before, kRelationshipType, instance);
    std::uint8_t& flags = record[inBitTwo ? 13 : 12];
    // The same set or clear is applied to both records whatever they held, which is how two
    // records that disagreed end up equal in this bit. For bit 3 the mask is 0x08. The casts bring
    // the promoted int back to one byte.
    flags = on ? static_cast<std::uint8_t>(flags | (1u << bit)) : static_cast<std::uint8_t>(flags & ~(1u << bit));
    changed[{kRelationshipType, instance}] = record;
  }
  const QString differences = Differences(before, after, changed);
  QVERIFY2(differences.isEmpty(), qPrintable(differences));
}

void RelationsPagesTest::storedValueBeyondTheSliderStaysUntilItsSliderMoves() {
  GuiHarness h;
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.relationships[0].shortTerm = -150;  // Ann -> Bob
  const fs::path package = h.Write(plan);
  h.Start();
  h.Click("btnRelationships");
  auto* shortTerm = h.Find<QSlider>("trkShortTerm");
  auto* longTerm = h.Find<QSlider>("trkLongTerm");
  QCOMPARE(shortTerm->value(), -100);
  QCOMPARE(ShownText(h.Find<QLabel>("lblShortTerm")->text()), QStringLiteral("Short Term: -100"));
  // Showing -100 for a stored -150 must not count as an edit, or a save would replace the stored
  // value with the slider's limit.
  QVERIFY(!h.Window().editor().HasUnsavedChanges());

  longTerm->setFocus();
  // One arrow key moves the slider by 1, from the stored 80 to 81, and touches the long-term value
  // alone.
  QTest::keyClick(longTerm, Qt::Key_Right);
  QCOMPARE(ShownText(h.Find<QLabel>("lblLongTerm")->text()), QStringLiteral("Long Term: 81"));
  h.Click("btnSave");
  Bytes record = Resource(ReadFileOrDie(package), kRelationshipType, RelationInstance(kAnn, kBob));
  // Offset 8 holds the short-term value and offset 16 the long-term one. Saving the second must
  // not write the clamped first.
  QCOMPARE(Int32At(record, 8), -150);
  QCOMPARE(Int32At(record, 16), 81);
  // The save filled the page again: the slider still shows the limit and the record keeps -150.
  QCOMPARE(shortTerm->value(), -100);

  shortTerm->setFocus();
  QTest::keyClick(shortTerm, Qt::Key_PageUp);
  // The page step of 10 counts from the shown -100, not from the stored -150, which would have
  // given -140 and been clamped again.
  QCOMPARE(shortTerm->value(), -90);
  h.Click("btnSave");
  record = Resource(ReadFileOrDie(package), kRelationshipType, RelationInstance(kAnn, kBob));
  QCOMPARE(Int32At(record, 8), -90);
  QCOMPARE(Int32At(record, 16), 81);
  // The other direction was never touched.
  const Bytes reverse = Resource(ReadFileOrDie(package), kRelationshipType, RelationInstance(kBob, kAnn));
  QCOMPARE(Int32At(reverse, 8), -20);
  QCOMPARE(Int32At(reverse, 16), 10);
}

void RelationsPagesTest::maxBothRaisesBothRecords() {
  GuiHarness h;
  const fs::path package = h.Write(TypicalNeighborhood());
  h.Start();
  const Bytes before = ReadFileOrDie(package);
  h.Click("btnRelationships");
  auto* button = h.Find<QPushButton>("btnMaxBothRelationships");
  button->setFocus();
  QTest::keyClick(button, Qt::Key_Space);
  // All four sliders must follow at once, before anything is saved.
  for (const char* slider : {"trkShortTerm", "trkLongTerm", "trkShortTerm2", "trkLongTerm2"})
    QVERIFY2(h.Find<QSlider>(slider)->value() == 100, slider);
  h.Click("btnSave");

  // Both records: 100 and 100, Friend (bit 4) and Best Friend (bit 5) added, nothing else changed.
  std::map<std::pair<std::uint32_t, std::uint32_t>, Bytes> changed;
  for (const std::uint32_t instance : {RelationInstance(kAnn, kBob), RelationInstance(kBob, kAnn)}) {
    Bytes record = Resource(before, kRelationshipType, instance);
    for (const std::size_t at : {std::size_t{8}, std::size_t{16}}) {
      // 100 is stored lowest byte first as 64 00 00 00. The upper three bytes have to be cleared
      // because a negative value fills them: Bob's -20 is EC FF FF FF.
      record[at] = 100;
      record[at + 1] = record[at + 2] = record[at + 3] = 0;
    }
    // 0x30 is bits 4 and 5. They are merged with OR, so Ann's Friend, already set, stays on and
    // her other flags are kept.
    record[12] = static_cast<std::uint8_t>(record[12] | 0x30);
    changed[{kRelationshipType, instance}] = record;
  }
  const QString differences = Differences(before, ReadFileOrDie(package), changed);
  QVERIFY2(differences.isEmpty(), qPrintable(differences));
}

void RelationsPagesTest::turnListsStoreTheirBits_data() {
  QTest::addColumn<int>("character");  // row in the character list: Ann (version 51), Bob (42)
  QTest::addColumn<QStringList>("choices");
  QTest::addColumn<int>("entries");    // the lists' length
  QTest::addColumn<QByteArray>("bits");       // bytes 376..383
  QTest::addColumn<QByteArray>("extension");  // bytes 414..417, empty where the version lacks them
  QTest::addColumn<QStringList>("reopened");  // the lists when the page is opened again
  // The choices stand in the order first turn-on, second turn-on, turn-off, matching the three
  // list names in the test.
  const QStringList extension = {"Robots", "Jewelery", "Lycanthropy"};
  const QStringList same = {"Hats", "Hats", "NA"};
  const QStringList older = {"Cologne", "Blonde Hair", "Zombiism"};
  // The turn-ons split over two places: 0x20 in byte 377 for Jewelery and 0x01 in byte 414 for
  // Robots, while Lycanthropy is 0x04 in byte 416. The bits do not record which list a choice came
  // from, so Robots, chosen first, comes back second.
  QTest::newRow("extension entries and Jewelery") << 0 << extension << 34 << QByteArray::fromHex("0020000000000000")
                                                  << QByteArray::fromHex("01000400")
                                                  << QStringList{"Jewelery", "Robots", "Lycanthropy"};
  // Choosing Hats in both lists sets one bit, 0x10 in byte 377, so the second list reads NA on
  // reopening.
  QTest::newRow("one entry twice, no turn-off") << 0 << same << 34 << QByteArray::fromHex("0010000000000000")
                                                << QByteArray::fromHex("00000000")
                                                << QStringList{"Hats", "NA", "NA"};
  // This older description offers three entries fewer. Its empty `extension` makes the test skip
  // bytes 414 to 417, and its choices come back in the order they were made.
  QTest::newRow("version without extension bytes")
      << 1 << older << 31 << QByteArray::fromHex("0100010000000080") << QByteArray() << older;
}

void RelationsPagesTest::turnListsStoreTheirBits() {
  QFETCH(int, character);
  QFETCH(QStringList, choices);
  QFETCH(int, entries);
  QFETCH(QByteArray, bits);
  QFETCH(QByteArray, extension);
  QFETCH(QStringList, reopened);
  GuiHarness h;
  NeighborhoodPlan plan = TypicalNeighborhood();
  for (CharacterPlan& c : plan.characters) {
    // Bits the lists do not show (turn-on bit 24, the bytes held after the extension bytes) are
    // cleared by a choice.
    c.fields.TurnOnBits = {0x01, 0x00, 0x01, 0x01};
    // No row expects this bit (0x40 in byte 383), so a saved result that still holds it shows the
    // old turn-off was not replaced.
    c.fields.TurnOffBits = {0x00, 0x00, 0x00, 0x40};
    // Likewise a leftover: the expected byte 414 is 0x01 or 0x00, never 0x02.
    c.fields.TurnOnBits2 = 0x02;
    c.fields.Carried415 = 0x55;
    c.fields.Carried417 = 0x66;
  }
  const fs::path package = h.Write(plan);
  h.Start();
  ChooseWithKeys(h.Find<QComboBox>("cbUserName"), character);
  h.Click("btnRelationships");
  // The row in the character list is used as the index into the plan, so the rows under test must
  // stand in plan order.
  const std::uint32_t instance = plan.characters[static_cast<std::size_t>(character)].instance;
  const Bytes stored = Resource(ReadFileOrDie(package), kCharacterDescriptionType, instance);
  const char* names[] = {"cbTurnOn1", "cbTurnOn2", "cbTurnOff"};
  for (int i = 0; i < 3; ++i) {
    auto* list = h.Find<QComboBox>(names[i]);
    QCOMPARE(list->count(), entries);
    // Row 0 is the "nothing chosen" entry, which the second row of the table picks for its
    // turn-off.
    QCOMPARE(list->itemText(0), QStringLiteral("NA"));
    ChooseWithKeys(list, list->findText(choices[i]));
    QCOMPARE(list->currentText(), choices[i]);
  }
  h.Click("btnSave");
  const Bytes saved = Resource(ReadFileOrDie(package), kCharacterDescriptionType, instance);
  // The size must stay the same; in particular, a version without extension bytes must not gain
  // them through a save.
  QCOMPARE(saved.size(), stored.size());
  QCOMPARE(QByteArray(reinterpret_cast<const char*>(saved.data()) + 376, 8), bits);
  if (!extension.isEmpty())
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(saved.data()) + 414, 4), extension);
  // Nothing else of the description changed.
  for (std::size_t i = 0; i < saved.size(); ++i)
    if ((i < 376 || i >= 384) && (extension.isEmpty() || i < 414 || i >= 418)) QCOMPARE(saved[i], stored[i]);

  // Leaving the page and coming back makes the lists show what was stored, where checking them in
  // place could merely repeat the choices just made.
  h.Click("btnHouseHolds");
  h.Click("btnRelationships");
  for (int i = 0; i < 3; ++i) QCOMPARE(h.Find<QComboBox>(names[i])->currentText(), reopened[i]);
}

void RelationsPagesTest::attractionMessagesComeOncePerCharacterAndRun() {
  GuiHarness h;
  NeighborhoodPlan plan = TypicalNeighborhood();
  // Bit 14 is bit 6 of the second byte (0x40), which is the numbering the first message uses; bit
  // 15 below is bit 7 of that byte (0x80).
  plan.characters[0].fields.AttractionTraits = {0x00, 0x40, 0x00, 0x00};  // bit 14
  plan.characters[0].fields.TurnOnBits = {0x00, 0x80, 0x00, 0x00};        // bit 15
  h.Write(plan);
  h.Start();
  // Recounts the whole collected list on each call, so 2 means one message of each kind since the
  // start. Unrelated messages are ignored.
  const auto count = [&] {
    int n = 0;
    for (const std::string& m : h.messages.messages)
      n += m == "AttractionTraitsA2 Bit 6" || m == "AttractionTurnOnsA2 7";
    return n;
  };
  // Starting with Ann selected is not enough to raise the messages; opening the page is.
  QCOMPARE(count(), 0);
  h.Click("btnRelationships");
  QCOMPARE(count(), 2);
  // An edit and the save that fills the page again are no new opening.
  auto* slider = h.Find<QSlider>("trkLongTerm");
  slider->setFocus();
  QTest::keyClick(slider, Qt::Key_Left);
  h.Click("btnSave");
  QCOMPARE(count(), 2);
  // Nor are later visits of the page for the same character in the same run.
  for (int visit = 0; visit < 2; ++visit) {
    h.Click("btnHouseHolds");
    h.Click("btnRelationships");
  }
  QCOMPARE(count(), 2);
}

void RelationsPagesTest::parentsAddedChangedAndRemovedThroughTheChooser() {
  GuiHarness h;
  const fs::path package = h.Write(FamilyNeighborhood());
  h.Start();
  auto* characters = h.Find<QComboBox>("cbUserName");
  ChooseWithKeys(characters, RowStartingWith(characters, QStringLiteral("Cid Marsh")));
  h.Click("btnFamilyTies");
  // The cast is unchecked and relies on this button leading to the family tree page. The page
  // itself is needed to replace the way it runs its chooser dialog.
  auto* page = static_cast<gui::FamilyTreePage*>(h.Window().PageOf(QStringLiteral("btnFamilyTies")));
  auto* first = h.Find<QWidget>("pnlPrimaryParent");
  auto* second = h.Find<QWidget>("pnlSecondParent");
  QCOMPARE(ShownText(h.Find<QLabel>("lblPrimaryParentName")->text()), QStringLiteral("Ann Lee"));
  QVERIFY(!h.Find<QLabel>("imgPrimaryParent")->pixmap().isNull());
  QVERIFY(h.Find<QLabel>("imgSecondParent")->pixmap().isNull());
  QVERIFY(!h.Find<QLabel>("imgSecondParent")->isEnabled());

  // The empty slot answers the menu key with "Add Parent", the filled one with its own menu.
  auto* addParent2 = h.Find<QMenu>("popAddParent2");
  second->setFocus();
  QTest::keyClick(second, Qt::Key_Menu);
  QVERIFY(addParent2->isVisible());
  // The menu is closed before the next step because an open popup takes the mouse and keyboard
  // input meant for the widgets below.
  addParent2->hide();
  auto* firstParent = h.Find<QMenu>("popFirstParent");
  // Through the window, as the platform delivers a right click (which then asks for the menu).
  QTest::mouseClick(first->window()->windowHandle(), Qt::RightButton, {},
                    first->mapTo(first->window(), first->rect().center()));
  QVERIFY(firstParent->isVisible());
  firstParent->hide();
  first->setFocus();
  QTest::keyClick(first, Qt::Key_F10, Qt::ShiftModifier);
  QVERIFY(firstParent->isVisible());
  firstParent->hide();
  // The filled slot must open its own menu alone, without the one for an empty slot.
  QVERIFY(!addParent2->isVisible());

  // Cancel changes nothing.
  const Bytes original = ReadFileOrDie(package);
  ChooserScript chooser;
  // The script moves to Dee and then cancels, which shows that a selection without OK stores
  // nothing.
  page->SetChooserRun(chooser.Choose(QStringLiteral("Dee Moss"), false));
  Trigger(addParent2, "mnuAddParent2");
  QCOMPARE(chooser.runs, 1);
  // Offered: everyone but Cid himself and the parent in the other slot.
  QCOMPARE(chooser.offered.size(), 4);
  // Six characters less Cid and Ann, his first parent, leaves these four. Each name must appear
  // exactly once.
  for (const char* name : {"Bob Stone", "Dee Moss", "Eve Moss", "Fay Moss"})
    QVERIFY2(chooser.offered.filter(name).size() == 1, name);
  // The empty slot has no present parent, so no entry may be selected in advance.
  QCOMPARE(chooser.preselected, -1);
  QCOMPARE(chooser.listName, QStringLiteral("Choose New Parent"));  // the question, not the entry shown
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
  QVERIFY(!h.Find<QPushButton>("btnSave")->isVisible());
  QCOMPARE(ReadFileOrDie(package), original);

  // Add Dee, the mother of Eve and Fay, as second parent.
  page->SetChooserRun(chooser.Choose(QStringLiteral("Dee Moss")));
  Trigger(addParent2, "mnuAddParent2");
  QVERIFY(h.Find<QPushButton>("btnSave")->isVisible());
  QCOMPARE(ShownText(h.Find<QLabel>("lblSecondParentName")->text()), QStringLiteral("Dee Moss"));
  // The siblings come from the new parent: Dee's children are Eve and Fay, while Ann has no child
  // besides Cid.
  QCOMPARE(Items(h.Find<QComboBox>("cbSiblings")), QStringList({"Eve Moss", "Fay Moss"}));
  h.Click("btnSave");
  // The ties that do not involve Cid. They stay the same through every step below, so each
  // expected record starts from this list.
  const FamilyTieList base = {{kAnn, kTieSpouse, kBob}, {kBob, kTieSpouse, kAnn}, {kDee, kTieChild, kEve},
                              {kDee, kTieChild, kFay},  {kEve, kTieFirstParent, kDee}, {kFay, kTieFirstParent, kDee}};
  // What adding Dee brings: sibling ties with both her children and the parent tie, each from both
  // ends. It is kept apart because the later changes to the first parent must leave it alone.
  const FamilyTieList deeSide = {{kCid, kTieSibling, kFay}, {kFay, kTieSibling, kCid}, {kCid, kTieSibling, kEve},
                                 {kEve, kTieSibling, kCid}, {kCid, kTieSecondParent, kDee}, {kDee, kTieChild, kCid}};
  FamilyTieList expected = base;
  expected.insert(expected.end(), {{kCid, kTieFirstParent, kAnn}, {kAnn, kTieChild, kCid}});
  expected.insert(expected.end(), deeSide.begin(), deeSide.end());
  Bytes saved = ReadFileOrDie(package);
  QCOMPARE(Resource(saved, kFamilyTiesType, 1), WriteFamilyTies(expected));
  // The ties record may change and nothing else in the package, not even the records of the
  // characters involved.
  QString differences = Differences(original, saved, {{{kFamilyTiesType, 1}, WriteFamilyTies(expected)}});
  QVERIFY2(differences.isEmpty(), qPrintable(differences));

  // Change the first parent from Ann to Bob: the chooser opens on Ann and leaves out Dee.
  page->SetChooserRun(chooser.Choose(QStringLiteral("Bob Stone")));
  Trigger(firstParent, "mnuChangeParent1");
  QCOMPARE(chooser.offered.filter(QStringLiteral("Dee Moss")).size(), 0);
  // The index is tested first because -1 could not be used to look into `offered`.
  QVERIFY(chooser.preselected >= 0 && chooser.offered[chooser.preselected].startsWith(QStringLiteral("Ann Lee")));
  QCOMPARE(ShownText(h.Find<QLabel>("lblPrimaryParentName")->text()), QStringLiteral("Bob Stone"));
  h.Click("btnSave");
  // Ann's child tie to Cid has to go along with his parent tie to her, and Bob gains the matching
  // pair. The siblings stay since they come through Dee.
  expected = base;
  expected.insert(expected.end(), {{kCid, kTieFirstParent, kBob}, {kBob, kTieChild, kCid}});
  expected.insert(expected.end(), deeSide.begin(), deeSide.end());
  QCOMPARE(Resource(ReadFileOrDie(package), kFamilyTiesType, 1), WriteFamilyTies(expected));

  // Choosing the parent already there changes nothing.
  page->SetChooserRun(chooser.Choose(QStringLiteral("Bob Stone")));
  Trigger(firstParent, "mnuChangeParent1");
  // The save just before left nothing pending, so any store caused by this choice would show here.
  QVERIFY(!h.Window().editor().HasUnsavedChanges());

  // Remove the first parent: Dee keeps her tie and her children stay Cid's siblings.
  Trigger(firstParent, "mnuRemoveParent1");
  QVERIFY(h.Find<QLabel>("imgPrimaryParent")->pixmap().isNull());
  // Ann and Bob brought no siblings, so both entries remain after the first parent is gone.
  QCOMPARE(h.Find<QComboBox>("cbSiblings")->count(), 2);
  h.Click("btnSave");
  expected = base;
  expected.insert(expected.end(), deeSide.begin(), deeSide.end());
  QCOMPARE(Resource(ReadFileOrDie(package), kFamilyTiesType, 1), WriteFamilyTies(expected));

  // Choosing a sibling makes it the selected character.
  ChooseWithKeys(h.Find<QComboBox>("cbSiblings"), 1);
  // Row 1 is Fay, as the list reads Eve, Fay. The character list of the window must follow, not
  // just the page.
  QVERIFY(characters->currentText().startsWith(QStringLiteral("Fay Moss")));
  QCOMPARE(ShownText(h.Find<QLabel>("lblSelfName")->text()), QStringLiteral("Fay Moss"));
}

void RelationsPagesTest::aSpouseIsOfferedSwitchedOffSayingWhy() {
  GuiHarness h;
  const fs::path package = h.Write(FamilyNeighborhood());
  h.Start();
  auto* characters = h.Find<QComboBox>("cbUserName");
  ChooseWithKeys(characters, RowStartingWith(characters, QStringLiteral("Bob Stone")));
  h.Click("btnFamilyTies");
  auto* page = static_cast<gui::FamilyTreePage*>(h.Window().PageOf(QStringLiteral("btnFamilyTies")));
  h.messages.messages.clear();  // the reminder that the neighborhood has no backup
  const Bytes original = ReadFileOrDie(package);
  const QString why = QStringLiteral("Ann Lee is the spouse of Bob Stone and cannot also be a parent");
  int runs = 0;
  // A QVERIFY that fails in here returns from this function alone, not from the test. The failure
  // is still recorded, and the run count afterwards shows that the dialog was reached.
  page->SetChooserRun([&](gui::ParentChooserDialog& dialog) {
    ++runs;
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("cbParents"));
    auto* note = dialog.findChild<QLabel*>(QStringLiteral("lblNotChoosable"));
    const int ann = RowStartingWith(list, QStringLiteral("Ann Lee"));
    QVERIFY(ann >= 0);
    const QModelIndex entry = list->model()->index(ann, 0);
    // She stays in the list but switched off, and the tooltip and the note give the reason in the
    // same words.
    QVERIFY(!(list->model()->flags(entry) & Qt::ItemIsEnabled));
    QCOMPARE(entry.data(Qt::ToolTipRole).toString(), why);
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), why + QLatin1Char('.'));
    // The keys pass over her; OK on her entry chooses nobody.
    list->setFocus();
    // As many steps as there are entries carry the selection through the whole list, and it is
    // checked after each one, so merely passing through her entry would fail.
    for (int i = 0; i < list->count(); ++i) {
      QTest::keyClick(list, Qt::Key_Down);
      QVERIFY(list->currentIndex() != ann);
    }
    // Setting the index from code can land on a switched-off entry, which the keys cannot. This
    // tests that OK itself refuses her.
    list->setCurrentIndex(ann);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
  });
  Trigger(h.Find<QMenu>("popAddParent1"), "mnuAddParent1");
  QCOMPARE(runs, 1);
  QVERIFY(h.messages.messages.empty());
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
  QVERIFY(h.Find<QLabel>("imgPrimaryParent")->pixmap().isNull());
  QCOMPARE(ReadFileOrDie(package), original);
}

void RelationsPagesTest::theCharactersOwnPictureIsShownAtItsOwnSize() {
  GuiHarness h;
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.characters[0].thumbnails[0].size = 80;  // Ann; Cid's is 128
  h.Write(plan);
  h.Start();
  auto* characters = h.Find<QComboBox>("cbUserName");
  h.Click("btnFamilyTies");
  auto* self = h.Find<QLabel>("imgSelf");
  auto* panel = h.Find<QWidget>("pnlSelf");
  auto* name = h.Find<QLabel>("lblSelfName");
  // One picture smaller and one larger; switching between them shows that the place is resized for
  // each character and keeps nothing of the last size.
  for (const auto& [who, size] : {std::pair{"Ann Lee", 80}, std::pair{"Cid Marsh", 128}}) {
    ChooseWithKeys(characters, RowStartingWith(characters, QString::fromLatin1(who)));
    QCOMPARE(ShownText(name->text()), QString::fromLatin1(who));
    QCOMPARE(self->pixmap().size(), QSize(size, size));
    QCOMPARE(self->size(), QSize(size, size));
    // A widget's geometry is relative to its parent, so the picture is compared with the panel's
    // own rectangle, whereas the name below is compared with the panel's geometry.
    QVERIFY(panel->rect().contains(self->geometry()));
    // bottom() is the panel's last row of pixels, so the name must begin at least one row below
    // it.
    QVERIFY(name->y() > panel->geometry().bottom());
    // However large, the picture and its name leave the spouse's place and name uncovered.
    for (const char* spouseSide : {"pnlSpouse", "lblSpouseName"}) {
      const QRect other = h.Find<QWidget>(spouseSide)->geometry();
      QVERIFY2(!panel->geometry().intersects(other) && !name->geometry().intersects(other), spouseSide);
    }
  }
  // A relative's picture keeps the size of its place: Cid's first parent is Ann.
  QCOMPARE(h.Find<QLabel>("imgPrimaryParent")->pixmap().size(), QSize(64, 64));
}

void RelationsPagesTest::aParentThatIsNotLoadedSurvivesAChangeOfTheOtherSlot() {
  GuiHarness h;
  NeighborhoodPlan plan = TypicalNeighborhood();
  // Number 9 belongs to no character in the plan, yet Cid's second parent points to it and it has
  // its own child tie back.
  plan.ties = FamilyTieList{{kAnn, kTieSpouse, kBob}, {kAnn, kTieChild, kCid},     {kBob, kTieSpouse, kAnn},
                            {kCid, kTieFirstParent, kAnn}, {kCid, kTieSecondParent, 9}, {9, kTieChild, kCid}};
  const fs::path package = h.Write(plan);
  h.Start();
  auto* characters = h.Find<QComboBox>("cbUserName");
  ChooseWithKeys(characters, RowStartingWith(characters, QStringLiteral("Cid Marsh")));
  h.Click("btnFamilyTies");
  QCOMPARE(ShownText(h.Find<QLabel>("lblSecondParentName")->text()), QStringLiteral("Unknown character (id 9)"));
  // With no loaded character behind the number there is nobody to select.
  QVERIFY(!ActionOf(h.Find<QMenu>("popSecondParent"), "mnuSelectParent2")->isEnabled());

  auto* page = static_cast<gui::FamilyTreePage*>(h.Window().PageOf(QStringLiteral("btnFamilyTies")));
  ChooserScript chooser;
  page->SetChooserRun(chooser.Choose(QStringLiteral("Bob Stone")));
  Trigger(h.Find<QMenu>("popFirstParent"), "mnuChangeParent1");
  QCOMPARE(ShownText(h.Find<QLabel>("lblSecondParentName")->text()), QStringLiteral("Unknown character (id 9)"));
  h.Click("btnSave");
  // Just the pair between Cid and Ann is replaced by one with Bob. Both ties with number 9 must
  // remain, although the page could show no name for it.
  const FamilyTieList expected = {{kAnn, kTieSpouse, kBob},       {kBob, kTieSpouse, kAnn},
                                  {kCid, kTieFirstParent, kBob},  {kBob, kTieChild, kCid},
                                  {kCid, kTieSecondParent, 9},    {9, kTieChild, kCid}};
  QCOMPARE(Resource(ReadFileOrDie(package), kFamilyTiesType, 1), WriteFamilyTies(expected));
}

void RelationsPagesTest::parentMenusAreOffWithoutATiesRecord() {
  GuiHarness h;
  NeighborhoodPlan plan = TypicalNeighborhood();
  // Leaves the plan without a ties list at all, which is different from a list with no entries.
  plan.ties.reset();
  h.Write(plan);
  h.Start();
  h.Click("btnFamilyTies");
  auto* reason = h.Find<QLabel>("lblParentMenus");
  QVERIFY(reason->isVisible());
  QVERIFY(reason->text().contains(QStringLiteral("no family ties record")));
  QVERIFY(!ActionOf(h.Find<QMenu>("popAddParent1"), "mnuAddParent1")->isEnabled());
  QVERIFY(!ActionOf(h.Find<QMenu>("popFirstParent"), "mnuChangeParent1")->isEnabled());
  ChooserScript chooser;
  auto* page = static_cast<gui::FamilyTreePage*>(h.Window().PageOf(QStringLiteral("btnFamilyTies")));
  // If the dialog did open, this script would choose Bob and press OK, so a change would follow
  // and the last check would notice it.
  page->SetChooserRun(chooser.Choose(QStringLiteral("Bob Stone")));
  page->OnChangeParent1Triggered();  // even when reached, nothing is stored
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
}

// The test object lives on the stack for the whole run, and the result of ExecTest is handed back
// unchanged.
int RunRelationsPagesTests(int argc, char** argv) {
  RelationsPagesTest test;
  return vandrel::test::ExecTest(&test, argc, argv);
}

#include "RelationsPagesTest.moc"
