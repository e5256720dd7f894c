#include "base/MessageSink.h"

#include <cstdio>

namespace vandrel {

void StderrMessageSink::Show(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace vandrel
