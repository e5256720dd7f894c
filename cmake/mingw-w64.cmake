# Cross build for 64-bit Windows with the MinGW-w64 compilers (Debian: g++-mingw-w64-x86-64).
# Test programs run through Wine when it is installed (CMake's cross-compiling emulator).
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DVANDREL_WINDOWS_PREFIX=$(scripts/windows-qt.sh --path)
#
# VANDREL_WINDOWS_PREFIX names the folder scripts/windows-qt.sh builds: Qt for Windows, the picture
# libraries and the compiler's runtime DLLs. With it the whole program is built; without it only
# the layers that need no image library (see VANDREL_LOWER_LAYERS_ONLY).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VANDREL_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${VANDREL_MINGW_TRIPLE}-gcc-posix ${VANDREL_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${VANDREL_MINGW_TRIPLE}-g++-posix ${VANDREL_MINGW_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${VANDREL_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VANDREL_MINGW_TRIPLE})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VANDREL_WINDOWS_PREFIX)
if(VANDREL_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${VANDREL_WINDOWS_PREFIX})
  list(APPEND CMAKE_PREFIX_PATH ${VANDREL_WINDOWS_PREFIX})
  # Qt for Windows runs the host's moc, rcc and uic.
  # zlib from Debian's MinGW package, linked in: one DLL fewer to ship.
  set(ZLIB_USE_STATIC_LIBS ON)
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
  if(NOT QT_HOST_PATH_CMAKE_DIR OR NOT IS_DIRECTORY ${QT_HOST_PATH_CMAKE_DIR}/Qt6HostInfo)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
  endif()
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT VANDREL_WINDOWS_PREFIX)
  # Self-contained programs: no compiler runtime DLLs to carry around or to put on Wine's path. With
  # Qt, the programs share the compiler's runtime DLLs with Qt's own.
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()

find_program(VANDREL_WINE NAMES wine)
if(VANDREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VANDREL_WINE})
endif()
