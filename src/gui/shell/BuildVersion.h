// The program's own version, as the About page shows it.
#pragma once

#include <string>

namespace vandrel::gui {

struct BuildVersion {
  int major = 0;
  int minor = 0;
  int release = 0;
  int build = 0;
};

// The version this program was built as (the project version and the build number).
BuildVersion ProgramVersion();

// "major.minor.release  (Build n)": two blanks before the parenthesis.
std::string FileVersionText(const BuildVersion& version);

}  // namespace vandrel::gui
