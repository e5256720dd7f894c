#include "environment/SteamLibraries.h"

#include <algorithm>
#include <cctype>

#include "platform/FileIo.h"

namespace vandrel {
namespace fs = std::filesystem;

namespace {

// A libraryfolders.vdf is a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kLargestVdfFile = 4 * 1024 * 1024;

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

class VdfReader {
 public:
  explicit VdfReader(std::string_view text) : text_(text) {}

  // Reads pairs into `block` until its closing brace (depth > 0) or the end of the text. Returns
  // false when reading must stop: damage, or a block nested too deeply.
  bool ReadBlock(VdfNode& block, int depth) {
    for (;;) {
      Token key = Next();
      if (key.kind == Kind::End) return depth == 0;  // a block left open is damage
      if (key.kind == Kind::Close) return depth > 0;
      if (key.kind != Kind::Text) return false;
      Token value = Next();
      VdfNode node;
      node.Key = std::move(key.text);
      if (value.kind == Kind::Text) {
        node.Value = std::move(value.text);
        block.Children.push_back(std::move(node));
      } else if (value.kind == Kind::Open) {
        if (depth + 1 >= kVdfMaxDepth) return false;
        node.IsBlock = true;
        bool whole = ReadBlock(node, depth + 1);
        block.Children.push_back(std::move(node));
        if (!whole) return false;
      } else {
        return false;
      }
    }
  }

 private:
  enum class Kind { Text, Open, Close, End, Bad };
  struct Token {
    Kind kind;
    std::string text;
  };

  Token Next() {
    for (;;) {
      while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      if (pos_ + 1 < text_.size() && text_[pos_] == '/' && text_[pos_ + 1] == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        continue;
      }
      break;
    }
    if (pos_ >= text_.size()) return {Kind::End, {}};
    char c = text_[pos_];
    if (c == '{') return ++pos_, Token{Kind::Open, {}};
    if (c == '}') return ++pos_, Token{Kind::Close, {}};
    std::string out;
    if (c == '"') {
      ++pos_;
      while (pos_ < text_.size()) {
        char d = text_[pos_++];
        if (d == '"') return {Kind::Text, std::move(out)};
        if (d == '\\' && pos_ < text_.size()) {
          char e = text_[pos_++];
          switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            default: out += e;  // "\\", "\"" and anything else: the character itself
          }
          continue;
        }
        out += d;
      }
      return {Kind::Bad, {}};  // the text ends inside a quoted token
    }
    // A bare token runs to blank space, a brace or a quote.
    while (pos_ < text_.size()) {
      char d = text_[pos_];
      if (std::isspace(static_cast<unsigned char>(d)) || d == '{' || d == '}' || d == '"') break;
      out += d;
      ++pos_;
    }
    return {Kind::Text, std::move(out)};
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

bool IsNumber(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ReadSmallFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {};
  auto size = fs::file_size(path, ec);
  if (ec || size > kLargestVdfFile) return {};
  auto data = ReadWholeFile(path);
  return data ? std::string(data->begin(), data->end()) : std::string();
}

}  // namespace

const VdfNode* VdfNode::Find(std::string_view key) const {
  for (const VdfNode& child : Children)
    if (SameText(child.Key, key)) return &child;
  return nullptr;
}

VdfNode ParseVdf(std::string_view text) {
  VdfNode root;
  root.IsBlock = true;
  VdfReader(text).ReadBlock(root, 0);
  return root;
}

std::vector<fs::path> LibraryFoldersOf(std::string_view libraryFoldersVdf) {
  std::vector<fs::path> out;
  VdfNode root = ParseVdf(libraryFoldersVdf);
  const VdfNode* list = root.Find("libraryfolders");
  if (!list || !list->IsBlock) return out;
  for (const VdfNode& entry : list->Children) {
    if (!IsNumber(entry.Key)) continue;  // "contentstatsid", "TimeNextStatsReport", ...
    std::string path;
    if (entry.IsBlock) {
      if (const VdfNode* p = entry.Find("path"); p && !p->IsBlock) path = p->Value;
    } else {
      path = entry.Value;
    }
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) continue;
    out.emplace_back(path);
  }
  return out;
}

std::vector<fs::path> SteamLibraryFolders(const fs::path& steamRoot) {
  std::vector<fs::path> candidates{steamRoot};
  for (const char* folder : {"steamapps", "config"}) {
    auto listed = LibraryFoldersOf(ReadSmallFile(steamRoot / folder / "libraryfolders.vdf"));
    candidates.insert(candidates.end(), listed.begin(), listed.end());
  }
  std::vector<fs::path> out;
  std::vector<fs::path> seen;
  for (const fs::path& folder : candidates) {
    std::error_code ec;
    fs::path real = fs::canonical(folder, ec);  // a link loop or a missing folder fails here
    if (ec || !fs::is_directory(real, ec)) continue;
    if (std::find(seen.begin(), seen.end(), real) != seen.end()) continue;
    seen.push_back(real);
    out.push_back(folder);
  }
  return out;
}

}  // namespace vandrel
