// The Genetics page driven as a person drives it: the scan of the download folders (off the
// window's thread, once per program run), the lists it fills, and a choice saved to disk.
#include <algorithm>

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "GuiHarness.h"
#include "GuiPageHelpers.h"
#include "demo/DemoCast.h"
#include "formats/Dna.h"
#include "formats/PropertySet.h"
#include "formats/ResourceTypes.h"
#include "gui/pages/GeneticsPage.h"
#include "workspace/Editor.h"

using namespace vandrel;
using namespace vandrel::test;
namespace fs = std::filesystem;

namespace {

const char* kGrayEyes = "0758508c-7111-40f9-b33b-706464626ac9";
const char* kAlienEyes = "12d4f3e1-fdbe-4fe7-ace3-46dd9ff52b51";

const QStringList kHairHead = {"NA", "Black Hair", "Brown Hair", "Blonde Hair", "Red Hair"};
const QStringList kSkinHead = {"NA", "Light Skin", "Tan Skin", "Medium Skin", "Dark Skin", "Alien Skin"};
const QStringList kEyeHead = {"NA",          "Brown Eyes",    "Green Eyes",   "Gray Eyes",
                              "Lt. Blue Eyes", "Dk. Blue Eyes", "Alien Eyes"};

gui::GeneticsPage* Page(GuiHarness& h) { return static_cast<gui::GeneticsPage*>(h.Window().PageOf("btnGenetics")); }

}  // namespace

class GeneticsPageTest : public QObject {
  Q_OBJECT

 private slots:
  void scanOfTheDemoDownloadsFillsEveryListOfItsKindOnce();
  void aScanThatFindsNothingIsNotRepeated();
  void closingTheWindowDoesNotWaitForTheScan();
  void choosingAnEyeColourIsSavedAndKeepsWhatNoListShowed();
};

void GeneticsPageTest::scanOfTheDemoDownloadsFillsEveryListOfItsKindOnce() {
  GuiHarness h;
  WriteDemoUserData(h);
  h.Config().SetNgbd("N001").IgnoreError();
  h.Start();
  h.messages.messages.clear();  // the reminder that the neighborhood has no backup
  auto* bar = h.Find<QProgressBar>("pbLoading");
  QList<QPair<int, int>> shown;  // (value, maximum) as the bar showed them
  QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int value) { shown << qMakePair(value, bar->maximum()); });

  QTest::mouseClick(h.Window().PageButton("btnGenetics"), Qt::LeftButton);
  // The scan runs on another thread and the window stays usable meanwhile.
  QVERIFY(Page(h)->Scanning());
  QVERIFY(!h.Window().Busy());
  QVERIFY(h.Find<QWidget>("pnlTop")->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(!Page(h)->Scanning(), 20000);
  QVERIFY(h.WaitIdle());  // the bar's last move is a queued event
  QVERIFY(h.Find<QComboBox>("cbEyeColor")->isEnabled());
  // The bar ran over the seven packages and went back to 0 of 100.
  QVERIFY2(shown.contains(qMakePair(7, 7)), qPrintable(QString::number(shown.size())));
  QCOMPARE(bar->maximum(), 100);
  QCOMPARE(bar->value(), 0);

  // One exact message for the damaged package; the wrong-subtype eye gene is absent.
  const std::string damaged = (h.UserData() / "Downloads" / "DamagedHair.package").string();
  QCOMPARE(h.messages.messages,
           std::vector<std::string>{"Data Read Error Found in:\r\n\"" + damaged + "\"\r\nThis file will be ignored."});
  const QStringList hair = kHairHead + QStringList{"* Copperglow Hair"};
  const QStringList skin = kSkinHead + QStringList{"* Moonpale Skin"};
  const QStringList eyes = kEyeHead + QStringList{"* SeaglassEyes", "* Storm Grey Eyes"};
  for (const char* name : {"cbHairColor", "cbFatherHairColor", "cbMotherHairColor"})
    QCOMPARE(Items(h.Find<QComboBox>(name)), hair);
  for (const char* name : {"cbSkinTone", "cbRecSkinTone", "cbFatherSkinTone", "cbMotherSkinTone"})
    QCOMPARE(Items(h.Find<QComboBox>(name)), skin);
  for (const char* name : {"cbEyeColor", "cbDomEyeColor", "cbRecEyeColor"}) QCOMPARE(Items(h.Find<QComboBox>(name)), eyes);

  // Aldous: his own colours and genes, the custom skin gene by its entry.
  QCOMPARE(h.Find<QComboBox>("cbUserName")->currentText(), QStringLiteral("Aldous Vantreese : N001_User00000"));
  QCOMPARE(h.Find<QComboBox>("cbHairColor")->currentText(), QStringLiteral("Black Hair"));
  QCOMPARE(h.Find<QComboBox>("cbEyeColor")->currentText(), QStringLiteral("Gray Eyes"));
  QCOMPARE(h.Find<QComboBox>("cbSkinTone")->currentText(), QStringLiteral("* Moonpale Skin"));
  QCOMPARE(h.Find<QComboBox>("cbMotherSkinTone")->currentText(), QStringLiteral("* Moonpale Skin"));
  QCOMPARE(h.Find<QComboBox>("cbMotherHairColor")->currentText(), QStringLiteral("Brown Hair"));
  QCOMPARE(h.Find<QComboBox>("cbRecEyeColor")->currentText(), QStringLiteral("Brown Eyes"));
  QCOMPARE(h.Find<QLineEdit>("edtSkinTone")->text(), QString::fromLatin1(demo::kMoonpaleSkin));
  // Mirela's eyes are a custom gene of the second kind's entries.
  SelectCharacterNamed(h, "Mirela");
  QCOMPARE(h.Find<QComboBox>("cbEyeColor")->currentText(), QStringLiteral("* SeaglassEyes"));
  QCOMPARE(h.Find<QComboBox>("cbMotherHairColor")->currentText(), QStringLiteral("* Copperglow Hair"));

  // No second scan: not on another visit, another character or another neighborhood.
  h.Click("btnHouseHolds");
  QTest::mouseClick(h.Window().PageButton("btnGenetics"), Qt::LeftButton);
  QVERIFY(!h.Window().Busy());
  SelectCharacterNamed(h, "Tobin");
  auto* hoods = h.Find<QComboBox>("cbNeighborhood");
  ChooseWithKeys(hoods, hoods->currentIndex() == 0 ? 1 : 0);
  QVERIFY(h.WaitIdle());
  QTest::mouseClick(h.Window().PageButton("btnGenetics"), Qt::LeftButton);
  QVERIFY(!h.Window().Busy());
  QCOMPARE(std::count_if(h.messages.messages.begin(), h.messages.messages.end(),
                         [](const std::string& m) { return m.rfind("Data Read Error", 0) == 0; }),
           std::ptrdiff_t{1});
  QCOMPARE(Items(h.Find<QComboBox>("cbEyeColor")), eyes);
  // Looking marked nothing.
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
  QVERIFY(!h.Find<QPushButton>("btnSave")->isVisible());
}

void GeneticsPageTest::aScanThatFindsNothingIsNotRepeated() {
  GuiHarness h;
  h.Write(TypicalNeighborhood());
  h.Start();
  h.Click("btnGenetics");
  QTRY_VERIFY_WITH_TIMEOUT(h.Window().editor().GenesScanned(), 20000);
  QCOMPARE(Items(h.Find<QComboBox>("cbHairColor")), kHairHead);
  // A gene that arrives later is not looked for again in this run.
  fs::create_directories(h.UserData() / "Downloads");
  fs::copy_file(DemoFile(h, "Downloads/CopperglowHair.package"), h.UserData() / "Downloads" / "CopperglowHair.package");
  h.Click("btnHouseHolds");
  QTest::mouseClick(h.Window().PageButton("btnGenetics"), Qt::LeftButton);
  QVERIFY(!h.Window().Busy());
  QCOMPARE(Items(h.Find<QComboBox>("cbHairColor")), kHairHead);
}

void GeneticsPageTest::closingTheWindowDoesNotWaitForTheScan() {
  GuiHarness h;
  WriteDemoUserData(h);
  h.Config().SetNgbd("N001").IgnoreError();
  h.Start();
  QTest::mouseClick(h.Window().PageButton("btnGenetics"), Qt::LeftButton);
  QVERIFY(Page(h)->Scanning());
  // The scan's result can only arrive through the event loop, so it is still running here.
  QVERIFY(h.Window().close());
}

void GeneticsPageTest::choosingAnEyeColourIsSavedAndKeepsWhatNoListShowed() {
  GuiHarness h;
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.characters[0].eye = std::string(36, 'q');  // Ann's eye colour: named by no entry
  plan.genes[0].second.RecEyeColor = "not-a-colour";
  const fs::path hood = h.Write(plan);
  const fs::path annFile = h.Neighborhoods() / "N001" / "Characters" / "N001_User00003.package";
  const DnaGenes before = ReadDna(*StoredResource(ReadFileOrDie(hood), kGenePropertySetType, 3));
  h.Start();
  h.Click("btnGenetics");
  QTRY_VERIFY_WITH_TIMEOUT(!Page(h)->Scanning(), 20000);
  QCOMPARE(h.Find<QComboBox>("cbUserName")->currentText(), QStringLiteral("Ann Lee : N001_User00003"));
  auto* eye = h.Find<QComboBox>("cbEyeColor");
  auto* dom = h.Find<QComboBox>("cbDomEyeColor");
  QCOMPARE(eye->currentText(), QStringLiteral("NA"));  // unmatched: shown as NA, the stored text kept aside
  QCOMPARE(h.Find<QLineEdit>("edtEyeColor")->text(), QString(36, QLatin1Char('q')));
  QCOMPARE(h.Find<QComboBox>("cbRecEyeColor")->currentText(), QStringLiteral("NA"));
  QCOMPARE(h.Find<QComboBox>("cbSkinTone")->currentText(), QStringLiteral("Light Skin"));
  QCOMPARE(eye->accessibleName(), QStringLiteral("Eye Color:"));
  QCOMPARE(dom->accessibleName(), QStringLiteral("Parent Eye Color (Dominant):"));
  QVERIFY(!h.Window().editor().HasUnsavedChanges());

  ChooseWithKeys(eye, 3);  // Gray Eyes
  ChooseWithKeys(dom, 6);  // Alien Eyes
  QCOMPARE(eye->currentText(), QStringLiteral("Gray Eyes"));
  QVERIFY(h.Find<QPushButton>("btnSave")->isVisible());
  const Character* ann = h.Window().editor().FindCharacter({"N001_User00003.package"});
  QVERIFY(ann->ThumbnailStale);
  h.Click("btnSave");
  QVERIFY(!h.Find<QPushButton>("btnSave")->isVisible());

  // On disk: the colour text in Ann's package, the gene in her gene set, everything else as it was.
  const Bytes annBytes = ReadFileOrDie(annFile);
  CharacterProperties props;
  ReadCharacterProperties(*StoredResource(annBytes, kCharacterPropertiesType), props);
  QCOMPARE(props.EyeColor, std::string(kGrayEyes));
  QCOMPARE(props.HairColor, std::string(36, 'h'));
  QVERIFY(!StoredResource(annBytes, kThumbnailTypeId));  // the stale thumbnail was dropped
  DnaGenes expected = before;
  expected.DomEyeColor = kAlienEyes;
  const DnaGenes after = ReadDna(*StoredResource(ReadFileOrDie(hood), kGenePropertySetType, 3));
  for (const GeneField& g : GeneFields()) QCOMPARE(after.*(g.Value), expected.*(g.Value));
  QCOMPARE(after.RecEyeColor, std::string("not-a-colour"));

  // Cid has no gene set: his gene lists show NA and are off, his own colours can be chosen.
  SelectCharacterNamed(h, "Cid");
  QVERIFY(h.Find<QComboBox>("cbHairColor")->isEnabled());
  QVERIFY(h.Find<QComboBox>("cbEyeColor")->isEnabled());
  for (const char* name : {"cbSkinTone", "cbRecSkinTone", "cbFatherHairColor", "cbMotherHairColor", "cbFatherSkinTone",
                           "cbMotherSkinTone", "cbDomEyeColor", "cbRecEyeColor"}) {
    QVERIFY2(!h.Find<QComboBox>(name)->isEnabled(), name);
    QCOMPARE(h.Find<QComboBox>(name)->currentIndex(), 0);
  }
  QVERIFY(!h.Window().editor().HasUnsavedChanges());
}

int RunGeneticsPageTests(int argc, char** argv) {
  GeneticsPageTest test;
  return vandrel::test::ExecTest(&test, argc, argv);
}

#include "GeneticsPageTest.moc"
