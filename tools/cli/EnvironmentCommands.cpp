// Finding the game and working with its neighborhood folders from the command line: what discovery
// found, the neighborhood catalogue, and the backups (make, list, restore, delete, move).
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Cli.h"
#include "Discovery.h"
#include "Json.h"
#include "base/Prompts.h"
#include "environment/Backups.h"
#include "environment/Catalogue.h"
#include "environment/GameInstall.h"
#include "environment/Prefixes.h"
#include "environment/Settings.h"
#include "formats/Texts.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"

namespace vandrel::cli {
namespace {
namespace fs = std::filesystem;

// The command line cannot ask: a question is answered Yes only when --yes was given, and the
// answer is told on standard error either way.
class CliPrompts final : public Prompts {
 public:
  CliPrompts(std::ostream& err, bool yes, std::optional<fs::path> folder = std::nullopt)
      : err_(err), yes_(yes), folder_(std::move(folder)) {}
  bool AskYesNo(std::string_view text) override { return Answer(text, "Yes", "No"); }
  bool AskOkCancel(std::string_view text) override { return Answer(text, "OK", "Cancel"); }
  std::optional<fs::path> ChooseFolder(const fs::path&) override { return folder_; }

 private:
  bool Answer(std::string_view text, const char* yes, const char* no) {
    std::string question(text);
    for (auto& c : question)
      if (c == '\r' || c == '\n') c = ' ';
    while (!question.empty() && question.back() == ' ') question.pop_back();
    if (yes_) {
      err_ << "vandrel-cli: " << question << " -> " << yes << " (--yes)\n";
    } else {
      err_ << "vandrel-cli: " << question << " -> " << no
           << " (the command line cannot ask; give --yes to answer " << yes << ")\n";
    }
    return yes_;
  }
  std::ostream& err_;
  bool yes_;
  std::optional<fs::path> folder_;
};

std::string PackList(const GameEnvironment& env) {
  const std::pair<bool, const char*> packs[] = {
      {env.HasUniversity, "University"}, {env.HasNightlife, "Nightlife"}, {env.HasBusiness, "Business"},
      {env.HasPets, "Pets"},             {env.HasSeasons, "Seasons"},     {env.HasBonVoyage, "BonVoyage"},
      {env.HasFreeTime, "FreeTime"},
  };
  std::string out;
  for (const auto& [has, name] : packs) {
    if (!has) continue;
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out.empty() ? "none" : out;
}

std::string Shown(const fs::path& p) { return p.empty() ? "(not found)" : p.string(); }

// ---- environment ---------------------------------------------------------------------------

constexpr const char* kEnvironmentUsage =
    "usage: vandrel-cli [--user-data DIR | --wine-prefix DIR] [--language N] environment [--json]\n"
    "\n"
    "Shows what was found of the game: the Wine prefix read (the registry on Windows), the documents\n"
    "folder the game writes into, the game's display name and user-data folder, the installed packs,\n"
    "the language and the window font, and the program's own backup folder and settings file.\n"
    "On Linux it then lists every game found in every prefix: $WINEPREFIX, ~/.wine, Steam's Proton\n"
    "prefixes in every Steam library (native and Flatpak), Bottles (native and Flatpak), the prefixes\n"
    "of Lutris's game configurations and ~/Games/*. The prefix read is --wine-prefix when given, else\n"
    "the game the \"GamePrefix\" setting names, else the first game found.\n"
    "Explicit choices win over discovery: --user-data DIR, and the settings \"UserData\", \"Packs\"\n"
    "and \"Language\" for setups without the game's registry keys.\n";

int RunEnvironment(Context& ctx) {
  if (WantsHelp(ctx, kEnvironmentUsage)) return kExitOk;
  bool json = TakeFlag(ctx.args, "--json");
  if (!ctx.args.empty()) return UsageError(ctx, "unexpected argument '" + ctx.args.front() + "'", kEnvironmentUsage);
  Settings settings = Settings::ForCurrentUser();
  GameEnvironment env = DiscoverGame(settings, DiscoveryOptionsOf(ctx));
  fs::path backups = BackupFolder(settings, env.ProgramDocumentsFolder);
  GameSearch search;
#ifndef _WIN32
  search = FindGames(PrefixSearchForCurrentUser());
#endif
  if (json) {
    JsonWriter w(ctx.out);
    w.BeginObject()
        .Field("WinePrefix", env.WinePrefix.string())
        .Field("Launcher", env.Launcher)
        .Field("RegistryFound", env.RegistryFound)
        .Field("GameDocumentsFolder", env.GameDocumentsFolder.string())
        .Field("DisplayName", env.DisplayName)
        .Field("UserDataFolder", env.UserDataFolder.string())
        .Field("UserDataSource", env.UserDataSource)
        .Field("NeighborhoodsFolder", env.NeighborhoodsFolder.string())
        .Field("HasUniversity", env.HasUniversity)
        .Field("HasNightlife", env.HasNightlife)
        .Field("HasBusiness", env.HasBusiness)
        .Field("HasPets", env.HasPets)
        .Field("HasSeasons", env.HasSeasons)
        .Field("HasBonVoyage", env.HasBonVoyage)
        .Field("HasFreeTime", env.HasFreeTime)
        .Field("PacksSource", env.PacksSource)
        .Field("LanguageName", env.LanguageName)
        .Field("GameLanguage", static_cast<unsigned>(env.GameLanguage))
        .Field("LanguageSource", env.LanguageSource)
        .Field("UiFontName", env.UiFontName)
        .Field("UiCharset", static_cast<unsigned>(env.UiCharset))
        .Field("ColorScheme", env.ColorScheme)
        .Field("NGBD", env.Ngbd)
        .Field("ProgramDocumentsFolder", env.ProgramDocumentsFolder.string())
        .Field("BackupFolder", backups.string())
#ifndef _WIN32
        .Field("SettingsFile", DefaultSettingsFile().string())
#endif
        ;
    w.Key("Games").BeginArray();
    for (const FoundGame& game : search.Games)
      w.BeginObject()
          .Field("Prefix", game.Prefix.string())
          .Field("Launcher", std::string(LauncherName(game.Launcher)))
          .Field("DisplayName", game.DisplayName)
          .Field("FromRegistry", game.FromRegistry)
          .Field("UserDataFolder", game.UserDataFolder.string())
          .EndObject();
    w.EndArray().Key("PrefixProblems").BeginArray();
    for (const PrefixProblem& problem : search.Problems)
      w.BeginObject()
          .Field("Prefix", problem.Prefix.string())
          .Field("Launcher", std::string(LauncherName(problem.Launcher)))
          .Field("Reason", problem.Reason)
          .EndObject();
    w.EndArray().EndObject().Finish();
    return kExitOk;
  }
  auto& o = ctx.out;
  if (!env.WinePrefix.empty())
    o << "Wine prefix:          " << env.WinePrefix.string() << (env.RegistryFound ? "" : " (no registry files found; give --wine-prefix DIR or --user-data DIR)")
      << '\n';
  if (!env.Launcher.empty()) o << "Launcher:             " << env.Launcher << '\n';
  o << "Game documents:       " << Shown(env.GameDocumentsFolder) << '\n';
  o << "Display name:         " << (env.DisplayName.empty() ? "(none)" : env.DisplayName)
    << (env.DisplayName.empty() ? "" : env.DisplayNameFromCurrentUser ? " (HKEY_CURRENT_USER)" : " (HKEY_LOCAL_MACHINE)")
    << '\n';
  o << "User-data folder:     " << Shown(env.UserDataFolder)
    << (env.UserDataSource.empty() ? "" : " (" + env.UserDataSource + ")") << '\n';
  o << "Neighborhoods folder: " << Shown(env.NeighborhoodsFolder) << '\n';
  o << "Packs:                " << PackList(env) << " (" << env.PacksSource << ")\n";
  o << "Language:             " << env.GameLanguage << " (" << env.LanguageSource;
  if (!env.LanguageName.empty()) o << "; the registry names \"" << env.LanguageName << "\"";
  o << ")\n";
  o << "Font:                 " << env.UiFontName << ", charset " << static_cast<unsigned>(env.UiCharset) << '\n';
  o << "Documents:            " << env.ProgramDocumentsFolder.string() << '\n';
  o << "Backup folder:        " << backups.string() << '\n';
#ifndef _WIN32
  o << "Settings file:        " << DefaultSettingsFile().string() << '\n';
  o << "Games found:          " << search.Games.size() << '\n';
  for (const FoundGame& game : search.Games) {
    o << "  " << game.Prefix.string() << " (" << LauncherName(game.Launcher) << ")"
      << (game.Prefix == env.WinePrefix ? " [chosen]" : "") << '\n';
    o << "    user data: " << Shown(game.UserDataFolder) << (game.FromRegistry ? " (registry)" : " (documents)") << '\n';
  }
  for (const PrefixProblem& problem : search.Problems)
    o << "  " << problem.Prefix.string() << " (" << LauncherName(problem.Launcher) << "): not read: " << problem.Reason
      << '\n';
#endif
  return kExitOk;
}

// ---- neighborhoods -------------------------------------------------------------------------

constexpr const char* kNeighborhoodsUsage =
    "usage: vandrel-cli [--user-data DIR | --wine-prefix DIR] [--language N] neighborhoods [--json]\n"
    "\n"
    "Lists the saved neighborhoods of the game's Neighborhoods folder (folders N*, G*, F* with a\n"
    "<folder>_Neighborhood.package), one line each: FolderName : Name, in list order.\n"
    "With --json: FolderName, Name, Description, VersionText, PackagePath of each.\n";

// Discovery and the catalogue; false (with the message shown and `code` set) when it is unusable.
bool LoadCatalogue(Context& ctx, GameEnvironment& env, Catalogue& catalogue, int& code) {
  catalogue = ScanCatalogue(env.NeighborhoodsFolder, env.GameLanguage, ctx.messages);
  if (CatalogueUsable(catalogue, ctx.messages)) return true;
  code = kExitFailure;
  if (env.UserDataFolder.empty())
    ctx.err << "vandrel-cli: the game's display name was not found in the registry; give the user-data folder with "
               "--user-data DIR\n";
  else
    ctx.err << "vandrel-cli: no neighborhood found in " << env.NeighborhoodsFolder.string() << '\n';
  return false;
}

int RunNeighborhoods(Context& ctx) {
  if (WantsHelp(ctx, kNeighborhoodsUsage)) return kExitOk;
  bool json = TakeFlag(ctx.args, "--json");
  if (!ctx.args.empty()) return UsageError(ctx, "unexpected argument '" + ctx.args.front() + "'", kNeighborhoodsUsage);
  Settings settings = Settings::ForCurrentUser();
  GameEnvironment env = DiscoverGame(settings, DiscoveryOptionsOf(ctx));
  Catalogue catalogue;
  int code = kExitOk;
  if (!LoadCatalogue(ctx, env, catalogue, code)) return code;
  if (json) {
    JsonWriter w(ctx.out);
    w.BeginArray();
    for (const Neighborhood& n : catalogue.Items) {
      w.BeginObject()
          .Field("FolderName", n.FolderName)
          .Field("Name", TrimBlanks(Utf8ToText(n.Name)))
          .Field("Description", TrimBlanks(Utf8ToText(n.Description)))
          .Field("VersionText", n.VersionText)
          .Field("PackagePath", n.PackagePath.string())
          .Field("Text", NeighborhoodItemText(n))
          .EndObject();
    }
    w.EndArray().Finish();
    return kExitOk;
  }
  for (const Neighborhood& n : catalogue.Items) ctx.out << NeighborhoodItemText(n) << '\n';
  return kExitOk;
}

// ---- backups -------------------------------------------------------------------------------

constexpr const char* kBackupUsage =
    "usage: vandrel-cli [--user-data DIR | --wine-prefix DIR] backup NGBD\n"
    "\n"
    "Copies the whole folder of neighborhood NGBD (e.g. N001) into the backup folder as\n"
    "\"NGBD mm-dd-yyyy hhnnss\". A backup made in the same second replaces the earlier one, which\n"
    "goes to the trash. The backup folder is the \"ArchiveLoc\" setting when it names an existing\n"
    "folder, else Orrindale/NGBDs in the documents folder (see `backup-location`).\n";

constexpr const char* kBackupsUsage =
    "usage: vandrel-cli [--user-data DIR | --wine-prefix DIR] backups [--json]\n"
    "\n"
    "Lists the stored backups of the backup folder, grouped by neighborhood.\n";

constexpr const char* kRestoreUsage =
    "usage: vandrel-cli [--user-data DIR | --wine-prefix DIR] restore BACKUP [--yes]\n"
    "\n"
    "Restores the backup folder BACKUP (as listed by `backups`) over its neighborhood folder, the\n"
    "one named by its first four characters. The backup is copied completely first; then the\n"
    "neighborhood folder's old contents go to the trash and the copy takes their place.\n"
    "Replacing an existing neighborhood needs --yes; without it nothing is changed.\n";

constexpr const char* kDeleteBackupUsage =
    "usage: vandrel-cli [--user-data DIR | --wine-prefix DIR] delete-backup BACKUP [--yes]\n"
    "\n"
    "Moves the backup folder BACKUP to the trash (from which it can be restored). Needs --yes.\n";

constexpr const char* kBackupLocationUsage =
    "usage: vandrel-cli backup-location [DIR] [--yes]\n"
    "\n"
    "Without DIR: shows the backup folder. With DIR (an existing folder): makes it the backup\n"
    "folder (the \"ArchiveLoc\" setting) and offers each backup of an \"N\" neighborhood in the old\n"
    "folder for moving there; with --yes every offer is accepted, without it none is.\n";

struct BackupSession {
  Settings settings = Settings::ForCurrentUser();
  GameEnvironment env;
};

BackupSession OpenBackupSession(const Context& ctx) {
  BackupSession s;
  s.env = DiscoverGame(s.settings, DiscoveryOptionsOf(ctx));
  return s;
}

// Whether `name` is a stored backup of the backup folder.
bool IsStoredBackup(const fs::path& backupFolder, const std::string& name) {
  for (const BackupGroup& g : ListBackups(backupFolder))
    for (const std::string& b : g.Backups)
      if (b == name) return true;
  return false;
}

int RunBackup(Context& ctx) {
  if (WantsHelp(ctx, kBackupUsage)) return kExitOk;
  if (ctx.args.size() != 1) return UsageError(ctx, "backup needs one neighborhood folder name", kBackupUsage);
  BackupSession s = OpenBackupSession(ctx);
  Catalogue catalogue;
  int code = kExitOk;
  if (!LoadCatalogue(ctx, s.env, catalogue, code)) return code;
  const Neighborhood* open = catalogue.Find(ctx.args[0]);
  if (const SkippedNeighborhood* skipped = catalogue.FindSkipped(ctx.args[0]); !open && skipped)
    return Fail(ctx, skipped->FolderName + ": " + skipped->Reason);
  if (!open) return Fail(ctx, "no neighborhood '" + ctx.args[0] + "' (see `vandrel-cli neighborhoods`)");
  CliPrompts prompts(ctx.err, false);
  BackupContext bc{s.env, s.settings, ctx.messages, prompts};
  BackupOutcome outcome = BackupNeighborhood(bc, *open, LocalTimeNow());
  if (!outcome.Succeeded) return Fail(ctx, "the backup of " + open->FolderName + " was not made");
  ctx.out << "Backed up " << open->FolderName << " to " << outcome.Folder.string() << '\n';
  return kExitOk;
}

int RunBackups(Context& ctx) {
  if (WantsHelp(ctx, kBackupsUsage)) return kExitOk;
  bool json = TakeFlag(ctx.args, "--json");
  if (!ctx.args.empty()) return UsageError(ctx, "unexpected argument '" + ctx.args.front() + "'", kBackupsUsage);
  BackupSession s = OpenBackupSession(ctx);
  fs::path folder = BackupFolder(s.settings, s.env.ProgramDocumentsFolder);
  auto groups = ListBackups(folder);
  if (json) {
    JsonWriter w(ctx.out);
    w.BeginObject().Field("BackupFolder", folder.string()).Key("Groups").BeginArray();
    for (const BackupGroup& g : groups) {
      w.BeginObject().Field("Text", g.Text).Key("Backups").BeginArray();
      for (const std::string& b : g.Backups) w.String(b);
      w.EndArray().EndObject();
    }
    w.EndArray().EndObject().Finish();
    return kExitOk;
  }
  ctx.out << kBackupTreeRootText << " (" << folder.string() << ")\n";
  for (const BackupGroup& g : groups) {
    ctx.out << "  " << g.Text << '\n';
    for (const std::string& b : g.Backups) ctx.out << "    " << b << '\n';
  }
  if (groups.empty()) ctx.out << "  (none)\n";
  return kExitOk;
}

int RunRestore(Context& ctx) {
  if (WantsHelp(ctx, kRestoreUsage)) return kExitOk;
  bool yes = TakeFlag(ctx.args, "--yes");
  if (ctx.args.size() != 1) return UsageError(ctx, "restore needs one backup name", kRestoreUsage);
  BackupSession s = OpenBackupSession(ctx);
  if (s.env.NeighborhoodsFolder.empty())
    return Fail(ctx, "the game's user-data folder was not found; give it with --user-data DIR");
  fs::path folder = BackupFolder(s.settings, s.env.ProgramDocumentsFolder);
  const std::string& name = ctx.args[0];
  if (!IsStoredBackup(folder, name))
    return Fail(ctx, "no backup '" + name + "' in " + folder.string() + " (see `vandrel-cli backups`)");
  // The catalogue as it stands, so a neighborhood new to it is reported as added.
  NullMessageSink quiet;
  Catalogue catalogue = ScanCatalogue(s.env.NeighborhoodsFolder, s.env.GameLanguage, quiet);
  CliPrompts prompts(ctx.err, yes);
  BackupContext bc{s.env, s.settings, ctx.messages, prompts};
  RestoreOutcome outcome = RestoreBackup(bc, BackupNode{kBackupNodeLevel, name}, catalogue, "");
  switch (outcome.Status) {
    case RestoreStatus::Restored:
      ctx.out << "Restored " << name << " into " << outcome.Target.string() << '\n';
      if (outcome.AddedToCatalogue) ctx.out << "Added " << outcome.FolderName << " to the neighborhoods\n";
      return kExitOk;
    case RestoreStatus::Cancelled: return Fail(ctx, "nothing was restored");
    case RestoreStatus::Failed: return Fail(ctx, "the restore of " + name + " did not complete");
    case RestoreStatus::NotABackup: break;
  }
  return Fail(ctx, "nothing was restored");
}

int RunDeleteBackup(Context& ctx) {
  if (WantsHelp(ctx, kDeleteBackupUsage)) return kExitOk;
  bool yes = TakeFlag(ctx.args, "--yes");
  if (ctx.args.size() != 1) return UsageError(ctx, "delete-backup needs one backup name", kDeleteBackupUsage);
  BackupSession s = OpenBackupSession(ctx);
  fs::path folder = BackupFolder(s.settings, s.env.ProgramDocumentsFolder);
  const std::string& name = ctx.args[0];
  if (!IsStoredBackup(folder, name))
    return Fail(ctx, "no backup '" + name + "' in " + folder.string() + " (see `vandrel-cli backups`)");
  CliPrompts prompts(ctx.err, yes);
  BackupContext bc{s.env, s.settings, ctx.messages, prompts};
  BackupNode node{kBackupNodeLevel, name};
  fs::path path = BackupPathOf(bc, node);
  switch (DeleteBackup(bc, node, nullptr)) {
    case DeleteStatus::Deleted: ctx.out << "Moved " << path.string() << " to the trash\n"; return kExitOk;
    case DeleteStatus::Cancelled: return Fail(ctx, "nothing was deleted");
    case DeleteStatus::Failed: return Fail(ctx, "the backup " + name + " was not deleted");
    case DeleteStatus::NotFound:
    case DeleteStatus::NotABackup: break;
  }
  return Fail(ctx, "no backup '" + name + "' in " + folder.string());
}

int RunBackupLocation(Context& ctx) {
  if (WantsHelp(ctx, kBackupLocationUsage)) return kExitOk;
  bool yes = TakeFlag(ctx.args, "--yes");
  if (ctx.args.size() > 1) return UsageError(ctx, "backup-location takes at most one folder", kBackupLocationUsage);
  BackupSession s = OpenBackupSession(ctx);
  if (ctx.args.empty()) {
    ctx.out << BackupFolder(s.settings, s.env.ProgramDocumentsFolder).string() << '\n';
    return kExitOk;
  }
  std::error_code ec;
  fs::path chosen = fs::absolute(PathFromUtf8(ctx.args[0]), ec);
  if (ec || !fs::is_directory(chosen, ec)) return Fail(ctx, "no folder '" + ctx.args[0] + "'");
  chosen = chosen.lexically_normal();
  if (!chosen.has_filename() && chosen.has_parent_path() && chosen != chosen.root_path()) chosen = chosen.parent_path();
  CliPrompts prompts(ctx.err, yes, chosen);
  BackupContext bc{s.env, s.settings, ctx.messages, prompts};
  LocationChange change = ChangeBackupLocation(bc);
  if (!change.Changed) return Fail(ctx, "the backup location was not changed");
  ctx.out << "Backup location set to " << change.NewLocation.string() << '\n';
  for (const std::string& moved : change.Moved) ctx.out << "Moved " << moved << '\n';
  return change.Failed.empty() ? kExitOk : kExitFailure;
}

const CommandRegistration kEnvironment{
    {"environment", "show where the game was found: prefix, user data, packs, language", kEnvironmentUsage,
     RunEnvironment}};
const CommandRegistration kNeighborhoods{
    {"neighborhoods", "list the saved neighborhoods", kNeighborhoodsUsage, RunNeighborhoods}};
const CommandRegistration kBackup{{"backup", "back up a neighborhood folder", kBackupUsage, RunBackup}};
const CommandRegistration kBackups{{"backups", "list the stored backups", kBackupsUsage, RunBackups}};
const CommandRegistration kRestore{{"restore", "restore a backup over its neighborhood", kRestoreUsage, RunRestore}};
const CommandRegistration kDeleteBackup{
    {"delete-backup", "move a backup to the trash", kDeleteBackupUsage, RunDeleteBackup}};
const CommandRegistration kBackupLocation{
    {"backup-location", "show or change the backup folder", kBackupLocationUsage, RunBackupLocation}};

}  // namespace
}  // namespace vandrel::cli
