# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): the time every
# file in the package carries. The same commit packed twice must give the
# same bytes, so the time is the last commit's (SOURCE_DATE_EPOCH, which
# CPack's DEB generator uses for every file it packs), unless the caller has
# set SOURCE_DATE_EPOCH already. Outside a git checkout the files keep the
# build's times, and cpack says so.
if(NOT CPACK_GENERATOR STREQUAL "DEB" OR DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
find_program(pack_time_git git)
set(pack_time_epoch "")
if(pack_time_git)
  execute_process(
    COMMAND "${pack_time_git}" -C "${CPACK_QUILLET_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE pack_time_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
    RESULT_VARIABLE pack_time_result)
endif()
if(pack_time_epoch MATCHES "^[0-9]+$")
  set(ENV{SOURCE_DATE_EPOCH} "${pack_time_epoch}")
else()
  message(WARNING "no git commit time for ${CPACK_QUILLET_SOURCE_DIR}: set SOURCE_DATE_EPOCH "
                  "for a package whose bytes do not depend on the build's time")
endif()
