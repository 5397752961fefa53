# The sources of the file layer, shared by its library and the fuzz targets
# (which build them themselves, with the fuzzer's instrumentation).
set(SAFE_FILE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AtomicFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuardedOpen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SharedFolder.cpp
)
if(WIN32)
  list(APPEND SAFE_FILE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/WidePath.cpp)
endif()
set(SAFE_FILE_DIR ${CMAKE_CURRENT_LIST_DIR})
