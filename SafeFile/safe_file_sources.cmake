# The sources of the file layer, shared by its library and the fuzz targets
# (which build them themselves, with the fuzzer's instrumentation). Each
# system's own calls are in the *Posix.cpp or *Windows.cpp files, of which
# the one for the system built for is taken.
set(SAFE_FILE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AtomicFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuardedOpen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SharedFolder.cpp
)
if(WIN32)
  list(APPEND SAFE_FILE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ConsoleTextWindows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileAccessWindows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PathNamesWindows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WidePath.cpp)
else()
  list(APPEND SAFE_FILE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ConsoleTextPosix.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileAccessPosix.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PathNamesPosix.cpp)
endif()
set(SAFE_FILE_DIR ${CMAKE_CURRENT_LIST_DIR})
