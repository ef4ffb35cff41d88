# Every external library, found once for the whole tree.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# The C++ libraries are linked in: every shared object costs the program's start its
# mapping and its symbol binding, and these two would also bring in libstdc++'s.
set(Boost_USE_STATIC_LIBS ON)
find_package(Boost 1.74 REQUIRED COMPONENTS system thread)
find_package(pugixml REQUIRED)
set_target_properties(pugixml::pugixml PROPERTIES INTERFACE_LINK_LIBRARIES pugixml::static)

pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo pangoft2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11 xext)
pkg_check_modules(XCURSOR REQUIRED IMPORTED_TARGET xcursor)
pkg_check_modules(XFIXES REQUIRED IMPORTED_TARGET xfixes)
pkg_check_modules(ATK REQUIRED IMPORTED_TARGET atk gio-2.0)
pkg_check_modules(XRANDR REQUIRED IMPORTED_TARGET xrandr)

if(NIMBREL_TESTS)
  find_package(GTest REQUIRED)
endif()
if(NIMBREL_BENCH)
  find_package(benchmark REQUIRED)
endif()
