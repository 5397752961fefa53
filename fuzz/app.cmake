# The framework's command-line parser. It is standard-library code, compiled
# here from the Framework folder (a fuzz build lists only this folder): the
# parser is the application side's, its types the core's, and which system it
# runs on the file layer's one answer (ThisSystem.h).
set(AFX_DIR ${PROJECT_SOURCE_DIR}/Framework)
add_fuzz_target(fuzz_app_cmdline
  ${CMAKE_CURRENT_LIST_DIR}/app_cmdline_fuzz.cpp
  ${AFX_DIR}/app/CCommandLineInfo.cpp
  INCLUDES ${AFX_DIR}/app ${AFX_DIR}/core ${PROJECT_SOURCE_DIR}/SafeFile)
