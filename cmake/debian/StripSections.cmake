# Run by cpack on the package's staging folder (CPACK_PRE_BUILD_SCRIPTS),
# after CPACK_STRIP_FILES has stripped the programs: removes the .comment
# and .note sections from every ELF file, as Debian's own packaging does
# (they hold the compiler's and linker's names, nothing a program runs on).
# .note.gnu.build-id and the other named notes stay.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  execute_process(
    COMMAND "${CPACK_QUILLET_STRIP}" --remove-section=.comment --remove-section=.note "${file}"
    RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot remove the .comment and .note sections of ${file}: ${error}")
  endif()
endforeach()
