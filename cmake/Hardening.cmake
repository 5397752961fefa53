# The distribution's hardening, in every build of ours (the normal one, the
# packages', the sanitizer and fuzz builds), as Debian's dpkg-buildflags
# with hardening=+all asks of a package:
#  - stack protector (-fstack-protector-strong) and format checks
#    (-Wformat -Werror=format-security);
#  - checked string and memory functions (_FORTIFY_SOURCE=2), where the
#    compiler optimises (they need it) and no sanitizer watches the same
#    calls;
#  - position-independent executables (PIE), so every program is loaded at a
#    random address;
#  - full RELRO and bind-now (-z relro -z now): every import is bound at
#    start-up and its table made read-only.
# On Windows (MinGW's PE files) the linker's own defaults give the programs
# ASLR and DEP; RELRO and bind-now are ELF's alone, and the stack protector
# and fortified functions would need libssp there, so only the format
# checks apply.
# Position-independent code in every compile. The link flag is ours, below,
# not CMake's (check_pie_supported), which it would put after each target's
# own options, where it overrode the console tools' -static-pie.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(MSVC)
  return()
endif()
add_compile_options(-Wformat -Werror=format-security)
# No folder name of this machine in the programs (debug data, __FILE__), as
# dpkg-buildflags maps them: one commit built in two folders gives the same
# bytes, the build ID (a hash over the debug data) included.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
if(WIN32)
  return()
endif()
add_compile_options(-fstack-protector-strong)
if(NOT TOOLS_SANITIZE AND NOT TOOLS_FUZZ)
  # Only in the build types that optimise; a compiler that defines its own
  # level is told ours.
  set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  add_compile_options($<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
endif()
add_link_options(-Wl,-z,relro -Wl,-z,now $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-pie>)
