# Optimised builds get the hardening Debian builds its own packages with:
# fortified libc calls, stack protector, position-independent executables and
# full RELRO. Sanitizer and fuzz builds bring their own instrumentation.
option(NIMBREL_HARDEN "Harden optimised builds (fortify, stack protector, PIE, relro/now)" ON)
if(NIMBREL_HARDEN AND NOT NIMBREL_SANITIZE AND NOT NIMBREL_FUZZ)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  # Fortification needs the optimiser, so Debug builds go without it.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>" -fstack-protector-strong)
  add_link_options(LINKER:-z,relro,-z,now)
endif()
