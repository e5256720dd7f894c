/*
 * Builds the invented neighborhoods of the demo game as plain plan data: texts, households,
 * characters, relationships and family ties. One function makes each plan, and DemoNeighborhoods
 * returns them together; nothing is written to disk here. Inside a plan the records refer to each
 * other by number only: a character's familyNumber names a household row, and relations and ties
 * name characters by instance. Those numbers start again in each neighborhood, so a renumbered
 * character must be followed through all the tables of its own plan.
 */
#include "demo/DemoCast.h"

namespace vandrel::demo {

namespace {

// Fills a gene set from eight texts. All parameters have the same type, so swapped arguments still
// compile; the parents' hair colors come before their skin tones, father ahead of mother in both
// pairs. Key4, Key5 and Key268435460 get the same fixed values in every call, so the sets differ
// only in the arguments.
DnaGenes Genes(const char* skin, const char* recSkin, const char* fatherHair, const char* motherHair,
               const char* fatherSkin, const char* motherSkin, const char* domEye, const char* recEye) {
  DnaGenes g;
  g.SkinTone = skin;
  g.RecSkinTone = recSkin;
  g.FatherHairColor = fatherHair;
  g.MotherHairColor = motherHair;
  g.FatherSkinTone = fatherSkin;
  g.MotherSkinTone = motherSkin;
  g.DomEyeColor = domEye;
  g.RecEyeColor = recEye;
  // Facial genes the program carries without showing them.
  g.Key4 = "a1b2c3d4-0001-4000-8000-00000000f4c3";
  g.Key5 = "a1b2c3d4-0002-4000-8000-00000000f4c3";
  g.Key268435460 = "a1b2c3d4-0003-4000-8000-00000000f4c3";
  return g;
}

// A shared palette for the clothes and background colors, which tell the characters' pictures
// apart.
constexpr Rgb kBlue{70, 110, 170}, kGreen{80, 140, 90}, kRed{170, 70, 70}, kPurple{120, 80, 150}, kOrange{210, 130, 60},
    kTeal{60, 150, 150}, kGrey{120, 120, 125}, kYellow{220, 190, 80}, kBrown{130, 95, 60}, kPink{215, 130, 160};

// The largest plan, meant to cover many cases at once: several life stages, a dog, a university
// student, retired elders, a lodger with another surname, and a character without body or
// household.
NeighborhoodPlan Harrowmere() {
  NeighborhoodPlan n;
  n.folder = "N001";
  n.name = "Harrowmere";
  n.description = "A river town of old mills and new money, where three families share one long summer.";
  n.version0 = "1.17.0.66";
  n.version1 = "Sims2 EP9";
  n.sky = {120, 170, 230};
  n.land = {90, 150, 80};
  // Set for the neighborhood as a whole; single characters carry a compressed setting of their
  // own, so both forms can occur among the characters of one plan.
  n.compressed = true;
  // The rows are positional, so their order of values matters. The first value is the number that
  // a character's familyNumber refers to.
  n.households = {
      {1, 85, "Vantreese", "Aldous and Mirela, their two children and a dog called Biscuit.", 21, 48250, 7},
      {2, 81, "Pellinore", "Two retired sweethearts and their daughter, home from university.", 22, 12900, 3},
      {3, 79, "Quillfeather", "An engaged couple, their toddler and a lodger who runs a shop.", 23, 3175, 2},
  };
  // Names the empty flag byte in the relation rows below, where a bare 0 would be hard to tell
  // from the scores.
  const std::uint8_t none = 0;

  // One variable serves for the whole cast. It is reset with {} before each character because most
  // fields are set only where they differ from the default: without the reset Tobin would inherit
  // kFemale, the career and the compressed setting from Mirela.
  CharacterPlan c;
  // Household 1: a married couple, their son and daughter, and the dog.
  c = {};
  // The instance is the number that the relation and tie rows use for this character, and
  // familyNumber 1 puts him in the first household row.
  c.instance = 1; c.firstName = "Aldous"; c.lastName = "Vantreese"; c.version = 51; c.familyNumber = 1;
  c.biography = "Runs the family mill and never misses a regatta.";
  c.skin = kMoonpaleSkin; c.hair = kBlackHair; c.eyes = kGrayEyes;
  c.genes = Genes(kMoonpaleSkin, kLightSkin, kBlackHair, kBrownHair, kLightSkin, kMoonpaleSkin, kGrayEyes, kBrownEyes);
  // The aspiration is given as a bit, not as an index: 1 << 2 stores 4.
  c.career = "55651945"; c.jobLevel = 6; c.aspiration = 1 << 2; c.zodiac = 4; c.talent = 207;
  c.clothes = kBlue; c.background = kTeal;
  // push_back stores a copy, which is what allows c to be reused for the next character.
  n.cast.push_back(c);

  c = {};
  c.instance = 2; c.firstName = "Mirela"; c.lastName = "Vantreese"; c.version = 51; c.familyNumber = 1; c.gender = kFemale;
  c.biography = "Surgeon, gardener, and the only one who can calm the dog.";
  c.skin = kTanSkin; c.hair = kCopperglowHair; c.eyes = kSeaglassEyes;
  c.genes = Genes(kTanSkin, kMediumSkin, kRedHair, kCopperglowHair, kTanSkin, kMediumSkin, kSeaglassEyes, kGreenEyes);
  c.career = "FD61770C"; c.jobLevel = 8; c.aspiration = 1 << 1; c.zodiac = 9; c.talent = 209;
  c.compressed = true; c.clothes = kGreen; c.background = kPink;
  n.cast.push_back(c);

  c = {};
  // A teen has a school and a grade where the adults have a career and a job level; the fields
  // left out keep their defaults.
  c.instance = 3; c.firstName = "Tobin"; c.lastName = "Vantreese"; c.version = 47; c.familyNumber = 1; c.lifeStage = kTeen;
  c.biography = "Builds radios out of anything.";
  c.skin = kTanSkin; c.hair = kBlackHair; c.eyes = kGrayEyes;
  // The parent arguments follow the cast: black hair and moonpale skin are Aldous's, copperglow
  // hair and tan skin Mirela's. If a parent's looks change, the genes of Tobin and Junie have to
  // be changed with them.
  c.genes = Genes(kTanSkin, kMoonpaleSkin, kBlackHair, kCopperglowHair, kMoonpaleSkin, kTanSkin, kGrayEyes, kSeaglassEyes);
  c.school = "B58867D0"; c.grade = 10; c.aspiration = 1 << 5; c.zodiac = 11;
  c.clothes = kOrange; c.background = kBlue;
  n.cast.push_back(c);

  c = {};
  c.instance = 4; c.firstName = "Junie"; c.lastName = "Vantreese"; c.version = 46; c.familyNumber = 1; c.lifeStage = kChild;
  c.gender = kFemale; c.biography = "Collects beetles and secrets.";
  c.skin = kMoonpaleSkin; c.hair = kCopperglowHair; c.eyes = kSeaglassEyes;
  c.genes = Genes(kMoonpaleSkin, kTanSkin, kBlackHair, kCopperglowHair, kMoonpaleSkin, kTanSkin, kSeaglassEyes, kGrayEyes);
  c.school = "114C8FCC"; c.grade = 4; c.aspiration = 1 << 1; c.zodiac = 2; c.compressed = true;
  c.clothes = kYellow; c.background = kPurple;
  n.cast.push_back(c);

  c = {};
  // The dog differs by its species and has no gene set, which makes it a case of a character with
  // a career but no genes.
  c.instance = 5; c.firstName = "Biscuit"; c.lastName = "Vantreese"; c.version = 51; c.familyNumber = 1;
  c.species = kLargeDog; c.biography = "A good dog.";
  c.skin = kBrownHair; c.hair = kBrownHair; c.eyes = kBrownEyes;
  c.career = "00A488D1"; c.jobLevel = 2; c.zodiac = 6;
  c.clothes = {150, 100, 60}; c.background = kGreen;
  n.cast.push_back(c);

  // Household 2: the older married couple and their daughter at university.
  c = {};
  c.instance = 6; c.firstName = "Corwin"; c.lastName = "Pellinore"; c.version = 42; c.familyNumber = 2;
  c.lifeStage = kElder; c.biography = "Flew cargo planes for thirty years.";
  c.skin = kDarkSkin; c.hair = kBrownHair; c.eyes = kDarkBlueEyes;
  c.genes = Genes(kDarkSkin, kMediumSkin, kBrownHair, kBlackHair, kDarkSkin, kMediumSkin, kDarkBlueEyes, kBrownEyes);
  // Retirement is described by its own career, level and pension fields; the current career stays
  // unset.
  c.retiredCareer = "32BD9E6C"; c.retiredLevel = 9; c.pension = 450; c.aspiration = 1 << 0; c.zodiac = 12;
  c.clothes = kGrey; c.background = kOrange;
  n.cast.push_back(c);

  c = {};
  c.instance = 7; c.firstName = "Hesper"; c.lastName = "Pellinore"; c.version = 44; c.familyNumber = 2;
  c.lifeStage = kElder; c.gender = kFemale; c.biography = "Kept a restaurant by the weir until the flood.";
  c.skin = kMediumSkin; c.hair = kBlondeHair; c.eyes = kBrownEyes;
  c.genes = Genes(kMediumSkin, kDarkSkin, kBlondeHair, kBrownHair, kMediumSkin, kDarkSkin, kBrownEyes, kDarkBlueEyes);
  c.retiredCareer = "5FBD9EEC"; c.retiredLevel = 7; c.pension = 380; c.aspiration = 1 << 1; c.zodiac = 3;
  c.compressed = true; c.clothes = kPurple; c.background = kYellow;
  n.cast.push_back(c);

  c = {};
  c.instance = 8; c.firstName = "Ysolde"; c.lastName = "Pellinore"; c.version = 41; c.familyNumber = 2;
  // A student has a major and a university year in place of a career, and still belongs to her
  // parents' household through familyNumber 2.
  c.gender = kFemale; c.atUniversity = true; c.biography = "Second year of physics and first year of everything else.";
  c.skin = kMediumSkin; c.hair = kBrownHair; c.eyes = kStormEyes;
  c.genes = Genes(kMediumSkin, kDarkSkin, kBrownHair, kBlondeHair, kDarkSkin, kMediumSkin, kStormEyes, kDarkBlueEyes);
  c.major = "63F09CAE"; c.universityYear = 2; c.aspiration = 1 << 5; c.zodiac = 7;
  c.clothes = kRed; c.background = kTeal;
  n.cast.push_back(c);

  // Household 3: an engaged couple, their toddler and a lodger.
  c = {};
  c.instance = 9; c.firstName = "Ravi"; c.lastName = "Quillfeather"; c.version = 34; c.familyNumber = 3;
  c.biography = "Measures everything twice.";
  c.skin = kDarkSkin; c.hair = kBlackHair; c.eyes = kBrownEyes;
  c.genes = Genes(kDarkSkin, kTanSkin, kBlackHair, kBlackHair, kDarkSkin, kTanSkin, kBrownEyes, kBrownEyes);
  c.career = "47BD9E0C"; c.jobLevel = 4; c.aspiration = 1 << 5; c.zodiac = 10; c.compressed = true;
  c.clothes = kTeal; c.background = kRed;
  n.cast.push_back(c);

  c = {};
  // No genes are set for her, so the plan has a human character without a gene set too, although
  // Pim's genes below name her red hair and light skin as the mother's.
  c.instance = 10; c.firstName = "Nell"; c.lastName = "Quillfeather"; c.version = 32; c.familyNumber = 3; c.gender = kFemale;
  c.biography = "Plays bass in three bands, none of them good.";
  c.skin = kLightSkin; c.hair = kRedHair; c.eyes = kLightBlueEyes;
  c.career = "0B6277EC"; c.jobLevel = 3; c.aspiration = 1 << 7; c.zodiac = 5;
  c.clothes = kBrown; c.background = kGreen;
  n.cast.push_back(c);

  c = {};
  c.instance = 11; c.firstName = "Pim"; c.lastName = "Quillfeather"; c.version = 54; c.familyNumber = 3;
  c.lifeStage = kToddler; c.biography = "Says \"no\" in four voices.";
  // One of the special thumbnail kinds. Odo below has None and Nico in Lanternside has NotJfif;
  // the others keep the default.
  c.skin = kTanSkin; c.hair = kRedHair; c.eyes = kBrownEyes; c.thumbnail = ThumbnailKind::WithZeroLowByte;
  c.genes = Genes(kTanSkin, kLightSkin, kBlackHair, kRedHair, kDarkSkin, kLightSkin, kBrownEyes, kLightBlueEyes);
  c.aspiration = 1 << 6; c.zodiac = 8; c.clothes = kPink; c.background = kBlue;
  n.cast.push_back(c);

  c = {};
  // Her surname differs from the household's. Only familyNumber decides who lives where, so she
  // counts as a Quillfeather resident.
  c.instance = 12; c.firstName = "Sable"; c.lastName = "Ashgrove"; c.version = 51; c.familyNumber = 3; c.gender = kFemale;
  c.biography = "Owns the tea shop on Mill Lane and the grudge across the road.";
  c.skin = kAlienSkin; c.hair = kBlackHair; c.eyes = kAlienEyes;
  c.genes = Genes(kAlienSkin, kLightSkin, kBlackHair, kBlondeHair, kAlienSkin, kLightSkin, kAlienEyes, kGreenEyes);
  c.career = "0A408FD0"; c.jobLevel = 1; c.lotJobValue1 = 3; c.lotJobValue2 = 250; c.aspiration = 1 << 4;
  c.zodiac = 1; c.talent = 204; c.clothes = kPurple; c.background = kGrey;
  n.cast.push_back(c);

  // Someone who lives on only in the others' memories: no body, no household.
  c = {};
  // familyNumber 0 matches no household row, since those start at 1. The instance 0x8001 is 32769
  // in decimal, which is how the command line shows it as an id; relations and ties below refer to
  // him by it.
  c.instance = 0x8001; c.firstName = "Odo"; c.lastName = "Marrowby"; c.version = 51; c.familyNumber = 0;
  c.lifeStage = kElder; c.biography = "Founded the mill. Remembered fondly, mostly.";
  c.skin = kLightSkin; c.hair = kBrownHair; c.eyes = kGrayEyes; c.hasBody = false; c.thumbnail = ThumbnailKind::None;
  c.zodiac = 2;
  n.cast.push_back(c);

  // Each row holds one direction: owner, target, short-term and long-term score, then two flag
  // bytes. The two directions are separate rows and may disagree: 1 to 2 has 85 and 95 with
  // kBestFriend, 2 to 1 has 80 and 92 without it. Pim's row to Junie, like Odo's to Aldous, stands
  // without a reverse.
  n.relations = {
      {1, 2, 85, 95, kLove | kMarried | kFriend | kBestFriend, none},
      {2, 1, 80, 92, kLove | kMarried | kFriend, none},
      {1, 3, 40, 60, kFriend, none},
      {3, 1, 25, 55, kFriend, none},
      {2, 4, 70, 80, kFriend | kBestFriend, none},
      {4, 2, 75, 85, kFriend | kBestFriend, none},
      {3, 4, -20, 30, kEnemy, kAcquaintance},
      {4, 3, 10, 45, none, kAcquaintance | 0x05},  // low bits of the second byte are carried
      {4, 5, 90, 100, kFriend | kBestFriend, none},
      {5, 4, 100, 100, kFriend | kBestFriend, none},
      {6, 7, 60, 90, kLove | kMarried, none},
      {7, 6, 65, 88, kLove | kMarried, none},
      {8, 12, 55, 40, kCrush | kLove | kSteady, none},
      {12, 8, 50, 35, kLove | kSteady, none},
      {9, 10, 70, 75, kLove | kEngaged, none},
      {10, 9, 72, 70, kLove | kEngaged, none},
      {12, 1, -60, -45, kEnemy, kAcquaintance},
      {1, 12, -55, -40, kEnemy, kAcquaintance},
      {0x8001, 7, 30, 70, kFriend, none},
      {7, 0x8001, 0, 65, none, kUnavailable | kAcquaintance},
      {0x8001, 1, 40, 80, kFriend, none},  // no reverse record
      {11, 4, 150, 20, none, kAcquaintance},  // a short-term value beyond the editor's range is carried
  };
  // Each row reads owner, kind, other. Every tie is entered from both sides: {1, kTieChild, 3} has
  // its counterpart in {3, kTieSecondParent, 1}. A tie added on one side only would break that.
  // Ravi and Nell are engaged, not married, so they share a child but have no spouse rows.
  n.ties = {
      {1, kTieFirstParent, 0x8001}, {1, kTieSpouse, 2}, {1, kTieChild, 3}, {1, kTieChild, 4},
      {2, kTieSpouse, 1}, {2, kTieChild, 3}, {2, kTieChild, 4},
      {3, kTieFirstParent, 2}, {3, kTieSecondParent, 1}, {3, kTieSibling, 4},
      {4, kTieFirstParent, 2}, {4, kTieSecondParent, 1}, {4, kTieSibling, 3},
      {0x8001, kTieChild, 1},
      {6, kTieSpouse, 7}, {6, kTieChild, 8},
      {7, kTieSpouse, 6}, {7, kTieChild, 8},
      {8, kTieFirstParent, 7}, {8, kTieSecondParent, 6},
      {9, kTieChild, 11}, {10, kTieChild, 11},
      {11, kTieFirstParent, 10}, {11, kTieSecondParent, 9},
  };
  return n;
}

// A smaller plan for the cases Harrowmere lacks: texts in a second language, another entry size
// and a house that nobody lives in.
NeighborhoodPlan Brackenfold() {
  NeighborhoodPlan n;
  n.folder = "N002";
  n.name = "Brackenfold";
  n.description = "A hill village with more sheep than people.";
  // The name in French too: the game's language decides which one is shown.
  n.texts = {{kUsEnglish, n.name, ""}, {kUsEnglish, n.description, ""}, {3, "Brackenfold-le-Vieux", ""}, {3, "", ""}};
  // The only plan that sets an entry size; the others keep the default.
  n.entrySize = 20;
  n.version0 = "1.2.0.144";
  n.version1 = "Sims2 EP1";
  n.sky = {150, 180, 210};
  n.land = {110, 130, 70};
  n.households = {
      {1, 84, "Tallow", "Shepherds, mostly.", 31, 20500, 4},
      {2, 78, "", "", 32, 0, 0, false},  // an empty house: no members and no name
  };
  CharacterPlan c;
  c = {};
  c.instance = 1; c.firstName = "Fenwick"; c.lastName = "Tallow"; c.version = 51; c.familyNumber = 1;
  c.biography = "Knows every ewe by name.";
  c.skin = kLightSkin; c.hair = kBlondeHair; c.eyes = kGreenEyes;
  c.genes = Genes(kLightSkin, kLightSkin, kBlondeHair, kBlondeHair, kLightSkin, kLightSkin, kGreenEyes, kGreenEyes);
  c.career = "5FE9892C"; c.jobLevel = 2; c.zodiac = 6; c.clothes = kGreen; c.background = kBrown;
  n.cast.push_back(c);
  c = {};
  c.instance = 2; c.firstName = "Orla"; c.lastName = "Tallow"; c.version = 51; c.familyNumber = 1; c.gender = kFemale;
  c.biography = "Writes the parish newsletter.";
  // Gives the text table entry by entry: first name, biography, last name, once per language. That
  // order differs from the order of the fields above, so a row put in the wrong place would show
  // up as the wrong text. The escapes \xC3\xA9 are the UTF-8 bytes of an accented e; the second
  // one ends before the "l" because that is no hex digit.
  c.texts = {{kUsEnglish, "Orla", ""}, {kUsEnglish, "Writes the parish newsletter.", ""}, {kUsEnglish, "Tallow", ""},
             {3, "Aur\xC3\xA9lie", ""}, {3, "", ""}, {3, "Tallow", ""}};
  c.skin = kTanSkin; c.hair = kRedHair; c.eyes = kLightBlueEyes;
  c.genes = Genes(kTanSkin, kLightSkin, kRedHair, kBrownHair, kTanSkin, kLightSkin, kLightBlueEyes, kGreenEyes);
  c.career = "44D94072"; c.jobLevel = 5; c.zodiac = 9; c.clothes = kBlue; c.background = kYellow;
  n.cast.push_back(c);
  c = {};
  c.instance = 3; c.firstName = "Wren"; c.lastName = "Tallow"; c.version = 47; c.familyNumber = 1; c.lifeStage = kChild;
  c.gender = kFemale; c.biography = "Wants a pony. Has sheep.";
  c.skin = kLightSkin; c.hair = kRedHair; c.eyes = kGreenEyes;
  // As in Harrowmere the parent arguments match the cast: blonde hair and light skin from Fenwick,
  // red hair and tan skin from Orla.
  c.genes = Genes(kLightSkin, kTanSkin, kBlondeHair, kRedHair, kLightSkin, kTanSkin, kGreenEyes, kLightBlueEyes);
  c.school = "B58867D0"; c.grade = 7; c.zodiac = 4; c.clothes = kPink; c.background = kTeal;
  n.cast.push_back(c);
  c = {};
  // familyNumber 0 again means no household, but unlike Odo he keeps the default body, so the two
  // properties are shown to be independent.
  c.instance = 4; c.firstName = "Gideon"; c.lastName = "Ferrow"; c.version = 44; c.familyNumber = 0;
  c.biography = "Delivers the post, eventually.";
  c.skin = kMediumSkin; c.hair = kBrownHair; c.eyes = kBrownEyes; c.zodiac = 10;
  c.clothes = kRed; c.background = kGrey;
  n.cast.push_back(c);
  // Every pair here has both directions, though Fenwick and Wren have no relation row at all while
  // their family ties exist: the two tables do not depend on each other.
  n.relations = {
      {1, 2, 80, 90, kLove | kMarried | kFriend, 0}, {2, 1, 78, 91, kLove | kMarried | kFriend, 0},
      {2, 3, 60, 70, kFriend, 0},                     {3, 2, 65, 75, kFriend, 0},
      {4, 2, 20, 15, 0, kAcquaintance},               {2, 4, 15, 10, 0, kAcquaintance},
  };
  n.ties = {{1, kTieSpouse, 2}, {1, kTieChild, 3}, {2, kTieSpouse, 1}, {2, kTieChild, 3},
            {3, kTieFirstParent, 2}, {3, kTieSecondParent, 1}};
  return n;
}

// A third compact plan, with a folder name that starts with G instead of N and a single household.
NeighborhoodPlan Lanternside() {
  NeighborhoodPlan n;
  n.folder = "G001";
  n.name = "Lanternside";
  n.description = "The old harbour quarter, lit all night.";
  n.version0 = "1.7.0.29";
  n.version1 = "Sims2 EP2";
  n.sky = {40, 50, 110};
  n.land = {70, 70, 90};
  n.compressed = true;
  n.households = {{1, 85, "Quaymont", "They own half the waterfront and want the other half.", 41, 187000, 12}};
  CharacterPlan c;
  c = {};
  c.instance = 1; c.firstName = "Dario"; c.lastName = "Quaymont"; c.version = 51; c.familyNumber = 1;
  c.biography = "Buys boats he never sails.";
  c.skin = kMediumSkin; c.hair = kBlackHair; c.eyes = kDarkBlueEyes;
  c.genes = Genes(kMediumSkin, kMediumSkin, kBlackHair, kBlackHair, kMediumSkin, kMediumSkin, kDarkBlueEyes, kBrownEyes);
  c.career = "145B942C"; c.jobLevel = 9; c.zodiac = 8; c.compressed = true; c.clothes = kGrey; c.background = kPurple;
  n.cast.push_back(c);
  c = {};
  c.instance = 2; c.firstName = "Lisette"; c.lastName = "Quaymont"; c.version = 51; c.familyNumber = 1; c.gender = kFemale;
  c.biography = "Runs the lantern festival with an iron hand.";
  c.skin = kLightSkin; c.hair = kBlondeHair; c.eyes = kStormEyes;
  c.genes = Genes(kLightSkin, kMediumSkin, kBlondeHair, kBrownHair, kLightSkin, kMediumSkin, kStormEyes, kGrayEyes);
  c.career = "0C8B42B2"; c.jobLevel = 7; c.zodiac = 2; c.compressed = true; c.clothes = kRed; c.background = kYellow;
  n.cast.push_back(c);
  c = {};
  c.instance = 3; c.firstName = "Nico"; c.lastName = "Vell"; c.version = 47; c.familyNumber = 0;
  c.biography = "Lamplighter.";
  // He combines an unusual thumbnail kind with having neither a household nor genes.
  c.skin = kTanSkin; c.hair = kBrownHair; c.eyes = kBrownEyes; c.thumbnail = ThumbnailKind::NotJfif; c.zodiac = 11;
  c.clothes = kOrange; c.background = kBlue;
  n.cast.push_back(c);
  // The last row has no reverse: he has a record for Lisette, but she has none for him.
  n.relations = {{1, 2, 45, 60, kLove | kMarried, 0}, {2, 1, 30, 55, kLove | kMarried, 0}, {3, 2, 10, 5, 0, kAcquaintance}};
  n.ties = {{1, kTieSpouse, 2}, {2, kTieSpouse, 1}};
  return n;
}

// The examples of data this program cannot show, kept apart from the neighborhoods that show
// everything: a description of a version it does not know, no picture, no version text.
NeighborhoodPlan NewerGameData() {
  // No relations are given, only sibling ties, so this plan also stands for a neighborhood whose
  // relationship list is empty.
  NeighborhoodPlan n;
  n.folder = "F001";
  n.name = "Newer Game Data";
  n.description = "Saved by a newer game than this program knows: one description it cannot read, no picture, "
                  "no version.";
  n.version0 = "1.0.0.0";  // no property "1": the version text stays empty
  n.picture = false;
  n.households = {{1, 85, "Emberly", "A brother, a sister and a forge.", 51, 9000, 1}};
  CharacterPlan c;
  c = {};
  c.instance = 1; c.firstName = "Tamsin"; c.lastName = "Emberly"; c.version = 51; c.familyNumber = 1; c.gender = kFemale;
  c.biography = "Blacksmith.";
  c.skin = kDarkSkin; c.hair = kBlackHair; c.eyes = kBrownEyes; c.zodiac = 5;
  c.clothes = kBrown; c.background = kOrange;
  n.cast.push_back(c);
  c = {};
  c.instance = 2; c.firstName = "Bram"; c.lastName = "Emberly"; c.version = 51; c.familyNumber = 1;
  c.biography = "His description was written by a version of the game this program does not know.";
  c.skin = kDarkSkin; c.hair = kBrownHair; c.eyes = kBrownEyes; c.zodiac = 7;
  c.clothes = kTeal; c.background = kRed;
  n.cast.push_back(c);
  // Refers to Bram by his instance in this plan. His version field above is still 51, so this line
  // alone marks his description as the unknown one; if he is renumbered, it must change too.
  n.unknownVersionFor = 2;
  n.ties = {{1, kTieSibling, 2}, {2, kTieSibling, 1}};
  return n;
}

}  // namespace

// Builds all plans anew on each call and returns them by value, in the order N001, N002, G001,
// F001, so a caller can change its copy freely.
std::vector<NeighborhoodPlan> DemoNeighborhoods() { return {Harrowmere(), Brackenfold(), Lanternside(), NewerGameData()}; }

}  // namespace vandrel::demo
