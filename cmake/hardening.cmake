# The hardening flags Debian builds its packages with (`dpkg-buildflags --get` CPPFLAGS, CXXFLAGS
# and LDFLAGS with DEB_BUILD_MAINT_OPTIONS=hardening=+all), for every target configured after
# this file. Read-only relocations bound at start-up cost nothing at any optimisation, so every
# build links so. Fortified functions need the optimiser, so they and the stack protector are an
# option, on by default where the build optimises (the sanitizer and fuzz builds are Debug).
# Debian's g++ and clang++ build position-independent executables by default.
add_link_options(-Wl,-z,relro -Wl,-z,now)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(hardening_default ON)
else()
  set(hardening_default OFF)
endif()
option(ASTABLE_HARDENING "Build with fortified functions and the stack protector" ${hardening_default})
if(ASTABLE_HARDENING)
  add_compile_definitions(_FORTIFY_SOURCE=2)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
endif()
