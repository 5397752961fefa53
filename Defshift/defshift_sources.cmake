# The sources of Defshift's core, shared by the program and the fuzz target
# (which builds them itself, with the fuzzer's instrumentation).
set(DEFSHIFT_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DefshiftArguments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChangeConstant.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DefinitionEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DefinitionFinder.cpp
)
set(DEFSHIFT_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
# 64-bit file offsets on 32-bit POSIX systems too: headers may be large.
set(DEFSHIFT_CORE_DEFINITIONS $<$<NOT:$<BOOL:${WIN32}>>:_FILE_OFFSET_BITS=64>)
