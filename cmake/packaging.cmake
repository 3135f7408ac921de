# The documentation, the shell completion and the Debian packages. `cmake --install` and `cpack`
# install the same files: the packages' are the install's under /usr. The package astable holds
# the terminal tool and the command line; astable-window (the component window) only the window
# front end, so that the terminal tool does not pull SDL and the libraries under it.

# The man page and the changelog go compressed, as Debian keeps them; gzip -n leaves out the
# name and time, so the same text always gives the same file.
find_program(GZIP gzip REQUIRED)
function(astable_gzip source output)
  get_filename_component(copy ${output} NAME_WLE)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/packaging/${copy})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${GZIP} -9nf ${copy}
    DEPENDS ${source}
    COMMENT "Compressing ${source}")
endfunction()

set(packaging_dir ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(man_page ${packaging_dir}/astable.1.gz)
set(changelog ${packaging_dir}/changelog.gz)
astable_gzip(${PROJECT_SOURCE_DIR}/doc/astable.1 ${man_page})
astable_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${changelog})
add_custom_target(compressed_documents ALL DEPENDS ${man_page} ${changelog})

# The changelog's newest entry names the version being built.
file(STRINGS packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^astable \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is not version ${PROJECT_VERSION}: "
    "${changelog_top}")
endif()

install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md ${changelog} packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES completion/astable
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME astable)
if(ASTABLE_WINDOW)
  # The window's package shares astable's documentation, as Debian allows a package that depends
  # on the exact version of another from the same source.
  file(MAKE_DIRECTORY ${packaging_dir}/window)
  file(CREATE_LINK astable ${packaging_dir}/window/astable-window SYMBOLIC)
  install(FILES ${packaging_dir}/window/astable-window DESTINATION ${CMAKE_INSTALL_DATADIR}/doc
    COMPONENT window)
  install(FILES packaging/lintian-overrides-window
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME astable-window COMPONENT window)
endif()

# `cpack` makes a .deb of each component installing to /usr, whose dependencies dpkg-shlibdeps
# finds from the libraries the installed binaries link. The terminal database the program reads
# at run time is a package of its own, an essential one, so named with the version of ncurses
# built against. The simulation and the plots run ngspice and gnuplot when they are there.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME astable)
set(CPACK_PACKAGE_CONTACT "astable maintainers <maintainers@users.noreply.c-seed-0c1ba716.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_ASTABLE_PACKAGE_NAME astable)
# Each description follows the project's one-line summary, which CPack puts first in both.
set(CPACK_COMPONENT_ASTABLE_DESCRIPTION "Checks the frequency, output swing and supply of a square-wave oscillator
around one op-amp, computes its capacitor and resistors, rounds them to
standard values and draws the circuit, full screen in a terminal; designs,
sweeps and compares from the command line.")
string(REGEX MATCH "^[0-9]+\\.[0-9]+" ncurses_version ${NCURSESW_VERSION})
set(CPACK_DEBIAN_ASTABLE_PACKAGE_DEPENDS "ncurses-base (>= ${ncurses_version})")
set(CPACK_DEBIAN_ASTABLE_PACKAGE_RECOMMENDS "ngspice, gnuplot-nox")
set(CPACK_COMPONENTS_ALL astable)

if(ASTABLE_WINDOW)
  set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME astable-window)
  set(CPACK_COMPONENT_WINDOW_DESCRIPTION "The window front end: the designer of the package astable in a window of
its own (SDL2), which astable --window opens, with the same screens pixel for
pixel.")
  set(CPACK_COMPONENT_WINDOW_DEPENDS astable)
  list(APPEND CPACK_COMPONENTS_ALL window)
endif()
include(CPack)
