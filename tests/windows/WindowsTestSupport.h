// Helpers of the Windows tests: processes to look at, the recycle bin's contents, file
// attributes, and the switches by which the test script tells what this run may do.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vandrel::test {

// The id of a process that has ended (started and waited for), or 0 when none could be started.
long EndedProcessId();

// A process that runs (suspended) while the object lives.
class RunningProcess {
 public:
  RunningProcess();
  ~RunningProcess();
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;
  long id() const { return id_; }

 private:
  void* process_ = nullptr;
  long id_ = 0;
};

// Points the user's "Personal" shell folder (the documents folder) at `folder` while it lives and
// then puts the old setting back.
class PersonalFolderSetting {
 public:
  explicit PersonalFolderSetting(const std::filesystem::path& folder);
  ~PersonalFolderSetting();
  PersonalFolderSetting(const PersonalFolderSetting&) = delete;
  PersonalFolderSetting& operator=(const PersonalFolderSetting&) = delete;
  bool set() const { return set_; }

 private:
  void* key_ = nullptr;
  unsigned long oldType_ = 0;
  std::vector<unsigned char> old_;
  bool hadOld_ = false;
  bool set_ = false;
};

// Items in the recycle bin, or nullopt when there is no recycle bin.
std::optional<long long> RecycleBinItemCount();

bool IsReadOnly(const std::filesystem::path& item);
void SetReadOnly(const std::filesystem::path& item, bool readOnly);

// True when the environment variable `name` is "1". The test script sets these for a throwaway
// Wine prefix: VANDREL_DISPOSABLE_REGISTRY (the tests may write test keys and the documents folder
// setting), VANDREL_NO_RECYCLE_BIN (this run has no recycle bin).
bool Switch(const char* name);

// A folder on another volume than the temporary folders (VANDREL_OTHER_VOLUME_DIR), or nullopt.
std::optional<std::filesystem::path> OtherVolumeFolder();

// Names with characters outside every 8-bit code page, so that a path that passes through a narrow
// string anywhere comes out changed.
inline const std::wstring kWideName = L"Nachbarschaft \u015C\u00DF \u30B7\u30E0\u30BA";
inline const std::string kWideNameUtf8 = "Nachbarschaft \xC5\x9C\xC3\x9F \xE3\x82\xB7\xE3\x83\xA0\xE3\x82\xBA";

}  // namespace vandrel::test
