# tools_link_static_pie(<program> <result-variable> [<library>...])
#
# Links a console program as a static PIE: a short run then spends no time
# in the dynamic loader bringing in libstdc++, libm and libgcc_s, and the
# program keeps address space layout randomisation. The program's own
# libraries, named after it, are built as position-independent code for it.
# Not on Windows, and not with the sanitizers, whose run-time libraries are
# shared; where the linker cannot make a static PIE, the C++ run-time alone
# is linked in. <result-variable> is set in the caller's scope to ON when the
# program is a static PIE, OFF otherwise.
include(CheckLinkerFlag)
function(tools_link_static_pie program result)
  set(static OFF)
  if(NOT WIN32 AND NOT TOOLS_SANITIZE)
    check_linker_flag(CXX -static-pie TOOLS_STATIC_PIE_WORKS)
    if(TOOLS_STATIC_PIE_WORKS)
      set_target_properties(${program} ${ARGN} PROPERTIES POSITION_INDEPENDENT_CODE ON)
      target_link_options(${program} PRIVATE -static-pie)
      set(static ON)
    else()
      target_link_options(${program} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
  endif()
  set(${result} ${static} PARENT_SCOPE)
endfunction()
