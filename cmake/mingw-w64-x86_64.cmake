# Cross-building the whole tree for 64-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-x86-64-posix, binutils-mingw-w64-x86-64):
#   cmake -S . -B build-mingw -G Ninja -DCMAKE_BUILD_TYPE=Release \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DQT_MINGW_PREFIX=<folder holding a Qt 6 built for MinGW-w64>
# QT_MINGW_PREFIX may also come from the environment. Without it only the
# parts that need no Qt build (MemoStore, MemoGenerator, Defshift, Installer).
# The test programs run under Wine through CMAKE_CROSSCOMPILING_EMULATOR
# (set by tools/ci-windows.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: the shared Qt was built with it, and GoogleTest
# needs its std::mutex.
set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)
set(CMAKE_DLLTOOL ${mingw_triplet}-dlltool)
set(CMAKE_OBJDUMP ${mingw_triplet}-objdump)

# The Qt prefix: a cache entry, so that try_compile projects and later
# configure runs see the same one.
if(NOT DEFINED QT_MINGW_PREFIX AND DEFINED ENV{QT_MINGW_PREFIX})
  set(QT_MINGW_PREFIX "$ENV{QT_MINGW_PREFIX}")
endif()
set(QT_MINGW_PREFIX "${QT_MINGW_PREFIX}" CACHE PATH "Qt 6 install prefix built for MinGW-w64")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QT_MINGW_PREFIX)

# Libraries and headers come from the MinGW tree and the Qt prefix only,
# tools (moc, rcc, uic: the host's Qt of the same version) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
if(QT_MINGW_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${QT_MINGW_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${QT_MINGW_PREFIX}")
  if(NOT DEFINED QT_HOST_PATH)
    set(QT_HOST_PATH /usr CACHE PATH "Host Qt with moc, rcc and uic")
  endif()
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The GCC runtime, and the posix thread model's libwinpthread, go into each
# program and DLL, so that Defshift.exe, Installer.exe and INSTAIDE.dll start
# on a Windows machine with no MinGW runtime DLL. Qt's DLLs import
# libwinpthread-1.dll themselves, so Quillet ships it beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
