/*
 * Gives the tests temporary folders, a private home, changes to the environment that undo
 * themselves, and a way to run programs and capture what they print. Temporary folders and homes
 * sit under one root that an environment variable can move. RunProgram exists once for Windows and
 * once for POSIX; both send the program's output to files in a TempDir, wait for it to end, then
 * read the files back. The environment functions also come in two forms, and ScopedEnv is built on
 * them.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <random>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#include <process.h>

#include "platform/WindowsText.h"
#else
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; RunProgram copies the child's environment from it.
extern char** environ;
#endif

namespace vandrel::test {
namespace fs = std::filesystem;

namespace {
// An unset and an empty VANDREL_TEST_TMP both fall back to the system's temporary folder. The root
// is created here because TempDir makes only one folder level and would retry forever without a
// parent.
fs::path TestTmpRoot() {
  const char* env = std::getenv("VANDREL_TEST_TMP");
  fs::path root = env && *env ? fs::path(env) : fs::temp_directory_path() / "vandrel-tests";
  fs::create_directories(root);
  return root;
}

// A file that cannot be opened reads as "". RunProgram relies on this when the reader is gone and
// no output file was made.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

TempDir::TempDir() {
  static std::mt19937_64 rng{std::random_device{}()};
  for (;;) {
    path_ = TestTmpRoot() / ("t" + std::to_string(::getpid()) + "-" + std::to_string(rng() % 1000000000));
    std::error_code ec;
    // create_directory returns false for a folder that already exists, so a name already taken
    // leads to another draw and two TempDir objects never share a folder.
    if (fs::create_directory(path_, ec)) break;
  }
}

TempDir::~TempDir() {
  // The error-code overloads are used throughout because a destructor must not throw; what cannot
  // be removed is left behind.
  std::error_code ec;
  // Make everything writable again first, so tests that remove write bits clean up too.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // The rights are added before the iterator moves on, so a folder that was closed to its owner
    // can be entered by the next increment.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

// The process id keeps test programs that run side by side apart: "home" in process 1234 becomes
// "home-1234". The same name in the same process gives the same folder again. The caller has to
// remove it.
fs::path IsolateHome(const std::string& name) {
  const fs::path home = TestTmpRoot() / (name + "-" + std::to_string(::getpid()));
  auto set = [](const char* variable, const fs::path& p) {
    fs::create_directories(p);
    SetEnv(variable, Utf8(p));
  };
#ifdef _WIN32
  // The Unix variables are left alone here: under Wine they name host folders (its recycle bin is
  // the host's trash), which the test script points at a throwaway home.
  set("USERPROFILE", home);
  set("APPDATA", home / "AppData" / "Roaming");
  set("LOCALAPPDATA", home / "AppData" / "Local");
#else
  set("HOME", home);
  set("XDG_CONFIG_HOME", home / ".config");
  set("XDG_DATA_HOME", home / ".local/share");
  set("XDG_CACHE_HOME", home / ".cache");
  set("XDG_DOCUMENTS_DIR", home / "Documents");
  set("XDG_RUNTIME_DIR", home / "runtime");
  set("WINEPREFIX", home / ".wine");
  fs::permissions(home / "runtime", fs::perms::owner_all);  // as a runtime folder must be
#endif
  return home;
}

std::optional<fs::path> CorpusDir() {
  fs::path p = VANDREL_CORPUS_DIR;
  std::error_code ec;
  if (fs::is_directory(p, ec)) return p;
  return std::nullopt;
}

std::vector<fs::path> CorpusPackages() {
  std::vector<fs::path> out;
  auto dir = CorpusDir();
  if (!dir) return out;
  for (const auto& e : fs::directory_iterator(*dir))
    if (e.path().extension() == ".package") out.push_back(e.path());
  // Directory iteration has no fixed order; sorting makes each run visit the packages in the same
  // sequence.
  std::sort(out.begin(), out.end());
  return out;
}

Bytes ReadFileOrDie(const fs::path& path) {
  // This stream is opened only to detect failure, because Slurp returns the same empty text for an
  // unreadable file and an empty one.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::string s = Slurp(path);
  return Bytes(s.begin(), s.end());
}

void WriteFileOrDie(const fs::path& path, ByteSpan data) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string Utf8(const fs::path& path) {
#ifdef _WIN32
  // A Windows path holds wide characters, so the conversion starts from those and not from a code
  // page version of the name.
  return Narrow(path.wstring());
#else
  return path.string();
#endif
}

#ifdef _WIN32

std::optional<std::string> GetEnv(const std::string& name) {
  const wchar_t* value = ::_wgetenv(Widen(name).c_str());
  if (!value) return std::nullopt;
  return Narrow(value);
}

// Both copies of the environment change: the C runtime's (getenv) and the system's, which child
// processes inherit.
void SetEnv(const std::string& name, const std::string& value) {
  const std::wstring wideName = Widen(name), wideValue = Widen(value);
  ::SetEnvironmentVariableW(wideName.c_str(), wideValue.c_str());
  ::_wputenv_s(wideName.c_str(), wideValue.c_str());
}

void UnsetEnv(const std::string& name) {
  const std::wstring wideName = Widen(name);
  ::SetEnvironmentVariableW(wideName.c_str(), nullptr);
  ::_wputenv_s(wideName.c_str(), L"");  // an empty value removes the variable
}

#else

// An unset variable gives nullopt and one set to nothing gives "". ScopedEnv needs the difference
// to decide between setting and removing when it restores.
std::optional<std::string> GetEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

void SetEnv(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }

void UnsetEnv(const std::string& name) { ::unsetenv(name.c_str()); }

#endif

ScopedEnv::ScopedEnv(const EnvChanges& changes) {
  for (const auto& [name, value] : changes) {
    // The old value is read just before each change. With A=1 and the changes A=2, A=3, the saved
    // values are 1 and 2, and undoing them backwards ends at 1.
    saved_.emplace_back(name, GetEnv(name));
    if (value) SetEnv(name, *value);
    else UnsetEnv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  // Backwards, so that a variable named twice ends as it was before the first change.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second) SetEnv(it->first, *it->second);
    else UnsetEnv(it->first);
  }
}

#ifdef _WIN32

namespace {

// One argument quoted as the C runtime's command-line parser reads it back.
std::wstring QuoteArgument(const std::wstring& arg) {
  // An empty argument still needs quotes, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only in front of a quote. One backslash before a quote becomes three
    // and the quote, while one before a letter stays single.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  // The closing quote follows, so backslashes at the end are doubled; otherwise the last one would
  // escape that quote and the argument would run on into the next.
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

bool SameName(const std::wstring& a, const std::wstring& b) { return ::_wcsicmp(a.c_str(), b.c_str()) == 0; }

// This process's environment with `changes` made, as the block CreateProcessW takes: sorted by name
// without regard to case, each entry ended by a null and the whole by one more.
std::wstring EnvironmentBlock(const EnvChanges& changes) {
  std::vector<std::wstring> entries;
  if (wchar_t* block = ::GetEnvironmentStringsW()) {
    for (const wchar_t* e = block; *e; e += std::wcslen(e) + 1) entries.emplace_back(e);
    ::FreeEnvironmentStringsW(block);
  }
  // Names may start with '=' (the current folder of each drive), so the separator is searched after it.
  auto nameOf = [](const std::wstring& entry) { return entry.substr(0, entry.find(L'=', 1)); };
  for (const auto& [name, value] : changes) {
    const std::wstring wideName = Widen(name);
    // Windows ignores case in variable names, so a change to "PATH" must also drop an inherited
    // "Path". A change without a value stops here, which removes the variable.
    std::erase_if(entries, [&](const std::wstring& e) { return SameName(nameOf(e), wideName); });
    if (value) entries.push_back(wideName + L"=" + Widen(*value));
  }
  std::stable_sort(entries.begin(), entries.end(), [&](const std::wstring& a, const std::wstring& b) {
    return ::_wcsicmp(nameOf(a).c_str(), nameOf(b).c_str()) < 0;
  });
  std::wstring out;
  for (const std::wstring& e : entries) {
    out += e;
    out.push_back(L'\0');
  }
  out.push_back(L'\0');
  return out;
}

// The TRUE in the attributes lets the child inherit the handle. Failure gives
// INVALID_HANDLE_VALUE, not null, and RunProgram tests for that.
HANDLE InheritableFile(const fs::path& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// Output goes to files instead of pipes that this process would have to drain, so a program that
// prints a lot cannot block while the test waits for it.
ProcessResult RunProgram(const fs::path& program, const std::vector<std::string>& args, const RunOptions& options) {
  TempDir capture;
  const fs::path outPath = capture / "out", errPath = capture / "err";
  // CreateProcessW is given no separate program name and takes it from the start of this line, so
  // the path needs its quotes and backslashes.
  std::wstring commandLine = QuoteArgument(fs::path(program).make_preferred().wstring());
  for (const std::string& arg : args) commandLine += L" " + QuoteArgument(Widen(arg));
  std::wstring environment = EnvironmentBlock(options.env);

  ProcessResult result;
  HANDLE in = InheritableFile(L"NUL", false);
  HANDLE out = INVALID_HANDLE_VALUE;
  if (options.output == Output::ReaderGone) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE reader = nullptr, writer = nullptr;
    // The reading end is closed before the program starts, so already its first write meets a
    // broken pipe.
    if (::CreatePipe(&reader, &writer, &inherit, 0)) {
      ::CloseHandle(reader);
      out = writer;
    }
  } else {
    out = InheritableFile(outPath, true);
  }
  HANDLE err = InheritableFile(errPath, true);
  // The memory limit is a job's: the program starts suspended, joins the job, then runs.
  HANDLE job = nullptr;
  if (options.memoryLimit > 0) {
    job = ::CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
    // Closing the job's handle also ends any process of the job that is still running.
    limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    limit.ProcessMemoryLimit = options.memoryLimit;
    if (job && !::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limit, sizeof limit)) {
      ::CloseHandle(job);
      job = nullptr;
    }
  }
  // A limit that was asked for but could not be set leaves job null and stops the launch, so the
  // program never runs without it.
  const bool ready = in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                     (options.memoryLimit == 0 || job);
  std::string launchFailure;
  if (!ready) launchFailure = "its standard handles or its job could not be made (error " +
                              std::to_string(::GetLastError()) + ")";
  if (ready) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // The environment block is made of wide characters, which CreateProcessW has to be told.
    const DWORD flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | (job ? CREATE_SUSPENDED : 0);
    // Under Wine a start now and then fails while the server still tears down the last process;
    // a few tries a moment apart ride that out, and a start that keeps failing says why.
    bool started = false;
    DWORD startError = 0;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
      if (attempt > 0) ::Sleep(200);
      // CreateProcessW may write into the command line, so it gets the string's own buffer. TRUE
      // is needed for the child to receive the three standard handles.
      started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags, environment.data(),
                                 nullptr, &startup, &process);
      if (!started) startError = ::GetLastError();
    }
    if (!started) launchFailure = "CreateProcess failed with error " + std::to_string(startError);
    if (started) {
      // The program is still suspended here. If it cannot join the job it is ended before running
      // any of its code, and the result carries 126.
      if (job && !::AssignProcessToJobObject(job, process.hProcess)) ::TerminateProcess(process.hProcess, 126);
      if (job) ::ResumeThread(process.hThread);
      ::WaitForSingleObject(process.hProcess, INFINITE);
      DWORD code = 0;
      ::GetExitCodeProcess(process.hProcess, &code);
      // An exception code such as 0xC0000005 turns negative as an int, so the test for a crash
      // below uses the unsigned code.
      result.exitCode = static_cast<int>(code);
      // An abort ends with 3; a crash with an exception code (0xC...).
      result.exited = code != 3 && code < 0xC0000000u;
      ::CloseHandle(process.hThread);
      ::CloseHandle(process.hProcess);
    }
  }
  for (HANDLE h : {in, out, err})
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  if (job) ::CloseHandle(job);
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  if (!launchFailure.empty()) result.err += "[the test could not start the program: " + launchFailure + "]\n";
  return result;
}

#else

ProcessResult RunProgram(const fs::path& program, const std::vector<std::string>& args, const RunOptions& options) {
  TempDir capture;
  const fs::path outPath = capture / "out", errPath = capture / "err";
  std::vector<std::string> argvStore{program.string()};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  // These pointers refer to the strings in argvStore, which must not grow or change once they are
  // taken. The same holds for envp and envStore below.
  std::vector<char*> argv;
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    const std::string_view name = entry.substr(0, entry.find('='));
    // Each variable named in a change is left out here, and those with a value are added again
    // afterwards, so no name appears twice and one without a value is gone.
    if (std::none_of(options.env.begin(), options.env.end(), [&](const auto& change) { return change.first == name; }))
      envStore.emplace_back(entry);
  }
  for (const auto& [name, value] : options.env)
    if (value) envStore.push_back(name + "=" + *value);
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  // Everything the child needs is made before the fork: after it, the child only opens, limits
  // and starts the program.
  int ends[2] = {-1, -1};
  if (options.output == Output::ReaderGone && ::pipe(ends) == 0) ::close(ends[0]);
  // The soft and hard limits are equal, so the program gains nothing by raising its soft limit.
  const rlimit limit{options.memoryLimit, options.memoryLimit};
  std::fflush(nullptr);
  ProcessResult result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Shells use the same number for a command that was not found. It covers each failure between
    // the fork and the program's start, so a program that itself ends with 127 looks alike.
    constexpr int kCannotStart = 127;
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ends[1] >= 0 ? ends[1] : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(kCannotStart);
    // The limit is set in the child, so it does not touch the test process, and it stays in force
    // across the exec.
    if (options.memoryLimit > 0 && ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(kCannotStart);
    // A name without a folder is looked up on the search path, as the shell would.
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(kCannotStart);
  }
  if (ends[1] >= 0) ::close(ends[1]);
  int status = 0;
  // If the fork failed, pid is -1 and the result keeps its initial state with nothing captured.
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
    result.exited = WIFEXITED(status);
    // A signal is reported the way shells do it: a program killed by signal 9 gives 128 + 9 = 137,
    // with exited false.
    result.exitCode = result.exited ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  return result;
}

#endif

#ifdef VANDREL_CLI_PATH
CliResult RunCli(const std::vector<std::string>& args, const RunOptions& options) {
  return RunProgram(VANDREL_CLI_PATH, args, options);
}
#endif

// Looks through all subfolders for names like ".a.tmp". The size check leaves out a file called
// just ".tmp", and a folder that cannot be read gives an empty list.
std::vector<fs::path> StrayTemporaryFiles(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() > 4 && name[0] == '.' && name.ends_with(".tmp")) out.push_back(it->path());
  }
  return out;
}

#ifdef _WIN32
std::optional<int> RunAsUnprivilegedUser(const std::function<int()>&) { return std::nullopt; }
#else
// Runs the body in a forked child, so what it changes in memory does not reach the caller; only
// its return value does, as an exit status. It should stay within 0 to 255 and avoid 125, which
// means the rights could not be dropped. A nullopt tells the caller that the body gave no result.
std::optional<int> RunAsUnprivilegedUser(const std::function<int()>& body) {
  constexpr int kCannotDrop = 125;
  constexpr uid_t kNobody = 65534;
  // Text still waiting in the buffers would be copied into the child and could be printed twice.
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    // The user id goes last, because after giving up root the process may no longer change its
    // groups. A process that is not root to begin with runs the body as it is.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(kCannotDrop);
    if (::geteuid() == 0) ::_exit(kCannotDrop);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return std::nullopt;
  if (!WIFEXITED(status)) return 128 + WTERMSIG(status);  // a crash is a result, not a skip
  if (WEXITSTATUS(status) == kCannotDrop) return std::nullopt;
  return WEXITSTATUS(status);
}
#endif

}  // namespace vandrel::test
