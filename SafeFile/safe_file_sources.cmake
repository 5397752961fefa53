# The sources of the file layer, shared by its library and the fuzz targets
# (which build them themselves, with the fuzzer's instrumentation). Each
# system's own calls are in the *Posix.cpp or *Windows.cpp files, of which
# the one for the system built for is taken.
set(SAFE_FILE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AtomicFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditedFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileOps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileStatus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuardedOpen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PathNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PathWalk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PositionalFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegularFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SharedFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TempNames.cpp
)
if(WIN32)
  set(SAFE_FILE_SYSTEM Windows)
  list(APPEND SAFE_FILE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/WidePath.cpp)
else()
  set(SAFE_FILE_SYSTEM Posix)
  # The ACL and extended attributes a save copies (Windows's replace keeps them).
  list(APPEND SAFE_FILE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/KeptAttributesPosix.cpp)
endif()
foreach(part CommandLine ConsoleText FileAccess FileOps GuardedOpen PathNames)
  list(APPEND SAFE_FILE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${part}${SAFE_FILE_SYSTEM}.cpp)
endforeach()
set(SAFE_FILE_DIR ${CMAKE_CURRENT_LIST_DIR})
