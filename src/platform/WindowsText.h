// UTF-8 <-> UTF-16 for the Windows API calls of the platform backends. Windows only.
#pragma once
#ifdef _WIN32
#include <windows.h>

#include <string>
#include <string_view>

namespace vandrel {

inline std::wstring Widen(std::string_view text) {
  // The API treats a zero length as an error, so empty text returns early.
  if (text.empty()) return {};
  // The first call measures and the second writes. Passing an explicit length keeps a terminator
  // out of the count, so n is exactly the string's size.
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

inline std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  // Measured and filled as in Widen. For CP_UTF8 the last two arguments must be null.
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace vandrel
#endif
