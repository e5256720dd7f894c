#include "workspace/NeighborhoodCheck.h"

#include <algorithm>
#include <map>
#include <set>

#include "environment/Catalogue.h"
#include "formats/FamilyTies.h"
#include "formats/Household.h"
#include "formats/Relationship.h"
#include "package/Package.h"

namespace vandrel {

namespace {

constexpr const char* kDeleteRemedy =
    "Vandrel can delete this character's file with every record naming it (Delete beside the character "
    "list, or vandrel-cli delete).";

std::string NameOf(const Character& c) {
  std::string name = DisplayText(c.FirstName);
  const std::string last = DisplayText(c.LastName);
  if (!last.empty()) name += (name.empty() ? "" : " ") + last;
  return (name.empty() ? c.FileName : name) + " (" + c.FileName + ")";
}

class Checker {
 public:
  Checker(const NeighborhoodData& data, ByteSpan package) : data_(data), package_(package) {
    for (const Character& c : data.Characters)
      if (c.DescriptionFound) byInstance_.emplace(c.InstanceId, &c);
  }

  CheckReport Run() {
    CountFiles();
    CheckCharacters();
    PackageIndex index = ReadPackageIndex(package_);
    if (!index.usable()) {
      Add(FindingKind::UnreadableRecord, "The neighborhood package's index cannot be read, so its records were not checked.");
      return std::move(report_);
    }
    for (const IndexEntry& entry : index.entries) CheckRecord(entry);
    CheckDescriptionIds();
    return std::move(report_);
  }

 private:
  void Add(FindingKind kind, std::string text, std::string remedy = {}) {
    report_.Findings.push_back({kind, std::move(text), std::move(remedy)});
  }

  // The name of the character an id of a relationship or a family tie names; empty when none.
  std::string NameOfId(std::uint16_t id) const {
    auto found = byInstance_.find(id);
    return found == byInstance_.end() ? std::string() : NameOf(*found->second);
  }

  void CountFiles() {
    const auto names = FindEntries(data_.CharactersFolder, "*.package").value_or(std::vector<std::string>{});
    report_.CharacterFiles = names.size();
    for (const std::string& name : names) {
      const bool loaded = std::any_of(data_.Characters.begin(), data_.Characters.end(),
                                      [&](const Character& c) { return c.FileName == name; });
      if (!loaded) Add(FindingKind::UnreadableRecord, "The character file " + name + " cannot be read as a character.");
    }
  }

  void CheckCharacters() {
    std::map<Id4, std::vector<const Character*>> byId;
    for (const Character& c : data_.Characters) {
      byId[c.CharacterId].push_back(&c);
      if (!c.DescriptionFound)
        Add(FindingKind::FileWithoutDescription,
            NameOf(c) + " has a character file but no description in the neighborhood package.", kDeleteRemedy);
    }
    for (const auto& [id, list] : byId) {
      if (list.size() < 2) continue;
      std::string names;
      for (std::size_t i = 0; i < list.size(); ++i) names += (i ? (i + 1 == list.size() ? " and " : ", ") : "") + NameOf(*list[i]);
      Add(FindingKind::DuplicateId, names + " share the character id " + IdText(id) + ".");
    }
  }

  bool Extract(const IndexEntry& entry, const char* what, Bytes& out) {
    CollectingMessageSink ignored;
    if (ExtractResource(package_, entry, out, ignored) == ExtractResult::Ok) return true;
    Add(FindingKind::UnreadableRecord, std::string("The ") + what + " record " + TypeText(entry.InstanceId) +
                                           " cannot be read: its stored data is damaged.");
    return false;
  }

  void CheckRecord(const IndexEntry& entry) {
    Bytes stored;
    switch (entry.TypeId) {
      case kCharacterDescriptionType: {
        if (!Extract(entry, "description", stored)) return;
        auto id = DescriptionCharacterId(stored);
        if (!id) {
          Add(FindingKind::UnreadableRecord, "The description record " + TypeText(entry.InstanceId) +
                                                 " cannot be read whole (its version is unknown or it is too short).");
          return;
        }
        descriptions_[*id].push_back(entry.InstanceId);
        return;
      }
      case kRelationshipType: {
        if (!Extract(entry, "relationship", stored)) return;
        const std::uint16_t owner = RelationOwnerOf(entry.InstanceId), target = RelationTargetOf(entry.InstanceId);
        const std::string ownerName = NameOfId(owner), targetName = NameOfId(target);
        if (stored.size() < kRelationshipFieldsEnd)
          Add(FindingKind::UnreadableRecord, "The relationship record " + TypeText(entry.InstanceId) +
                                                 " is too short to be read whole.");
        if (ownerName.empty() && targetName.empty())
          Add(FindingKind::DanglingRelationship, "A relationship record names " + std::to_string(owner) + " and " +
                                                     std::to_string(target) + ", neither of whom exists.");
        else if (ownerName.empty())
          Add(FindingKind::DanglingRelationship, "A relationship record of " + std::to_string(owner) +
                                                     ", who does not exist, names " + targetName + ".");
        else if (targetName.empty())
          Add(FindingKind::DanglingRelationship, ownerName + " has a relationship record with " +
                                                     std::to_string(target) + ", who does not exist.");
        return;
      }
      case kFamilyTiesType: {
        if (!Extract(entry, "family ties", stored)) return;
        FamilyTiesReadResult ties = ReadFamilyTies(stored);
        if (!ties.complete)
          Add(FindingKind::UnreadableRecord, "The family ties record cannot be read whole; only its first " +
                                                 std::to_string(ties.ties.size()) + " ties were read.");
        for (const FamilyTie& t : ties.ties) {
          const std::string owner = NameOfId(t.OwnerId), other = NameOfId(t.OtherId);
          if (!owner.empty() && !other.empty()) continue;
          const char* kind = TieKindName(t.TieKind);
          const std::string what = *kind ? std::string(kind) : "kind " + std::to_string(t.TieKind);
          Add(FindingKind::DanglingFamilyTie,
              (owner.empty() ? std::to_string(t.OwnerId) + " (who does not exist)" : owner) + " has the family tie " +
                  what + " to " + (other.empty() ? std::to_string(t.OtherId) + ", who does not exist." : other + "."));
        }
        return;
      }
      case kHouseholdType: {
        if (!Extract(entry, "household", stored)) return;
        HouseholdRecord household;
        if (!ReadHousehold(stored, household)) {
          Add(FindingKind::UnreadableRecord, "The household record " + TypeText(entry.InstanceId) +
                                                 " cannot be read whole (it ends before its last member).");
          return;
        }
        const Household* known = nullptr;
        for (const Household& h : data_.Households)
          if (h.InstanceId == entry.InstanceId) known = &h;
        const std::string name = known ? HouseholdListText(*known) : std::to_string(entry.InstanceId);
        for (const Id4& member : household.Members) {
          const bool exists = std::any_of(data_.Characters.begin(), data_.Characters.end(),
                                          [&](const Character& c) { return c.CharacterId == member; });
          if (!exists)
            Add(FindingKind::DanglingMember, "The household " + name + " lists the member " + IdText(member) +
                                                 ", who has no character file.");
        }
        return;
      }
      default: return;
    }
  }

  void CheckDescriptionIds() {
    for (const auto& entry : descriptions_) {
      const auto& id = entry.first;
      const auto& instances = entry.second;
      const bool hasFile = std::any_of(data_.Characters.begin(), data_.Characters.end(),
                                       [&](const Character& c) { return c.CharacterId == id; });
      if (!hasFile)
        Add(FindingKind::DescriptionWithoutFile, "The description " + TypeText(instances.front()) +
                                                     " (character id " + IdText(id) + ") has no character file.");
      if (instances.size() > 1) {
        std::string list;
        for (std::size_t i = 0; i < instances.size(); ++i) list += (i ? ", " : "") + TypeText(instances[i]);
        Add(FindingKind::DuplicateId, "The descriptions " + list + " share the character id " + IdText(id) + ".");
      }
    }
  }

  const NeighborhoodData& data_;
  ByteSpan package_;
  std::map<std::uint32_t, const Character*> byInstance_;
  std::map<Id4, std::vector<std::uint32_t>> descriptions_;
  CheckReport report_;
};

}  // namespace

std::string_view FindingKindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::DanglingRelationship: return "dangling-relationship";
    case FindingKind::DanglingFamilyTie: return "dangling-family-tie";
    case FindingKind::DanglingMember: return "dangling-household-member";
    case FindingKind::DescriptionWithoutFile: return "description-without-file";
    case FindingKind::FileWithoutDescription: return "file-without-description";
    case FindingKind::DuplicateId: return "duplicate-id";
    case FindingKind::UnreadableRecord: return "unreadable-record";
  }
  return "unknown";
}

CheckReport CheckNeighborhood(const NeighborhoodData& data, ByteSpan package) {
  return Checker(data, package).Run();
}

std::string CheckReportText(const CheckReport& report, std::string_view neighborhood) {
  std::string text = std::string(neighborhood) + ": " + std::to_string(report.CharacterFiles) + " character files\n";
  for (const Finding& f : report.Findings) {
    text += "  " + f.Text + "\n";
    if (!f.Remedy.empty()) text += "    " + f.Remedy + "\n";
  }
  text += report.Healthy() ? "No problems found.\n" : std::to_string(report.Findings.size()) + " problem(s) found.\n";
  return text;
}

}  // namespace vandrel
