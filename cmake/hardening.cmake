# The hardening flags Debian builds its packages with (those `dpkg-buildflags --get CPPFLAGS`,
# CXXFLAGS and LDFLAGS give with DEB_BUILD_MAINT_OPTIONS=hardening=+all), for every target
# configured after this file. On by default where the build optimises: _FORTIFY_SOURCE needs the
# optimiser, and the sanitizer and fuzz builds are Debug builds. Debian's g++ and clang++ build
# position-independent executables by default.
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(hardening_default ON)
else()
  set(hardening_default OFF)
endif()
option(ASTABLE_HARDENING "Build with Debian's hardening flags (fortify, stack protector, relro, now)"
  ${hardening_default})
if(ASTABLE_HARDENING)
  add_compile_definitions(_FORTIFY_SOURCE=2)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
