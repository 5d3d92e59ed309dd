# SPDX-License-Identifier: GPL-3.0-or-later
# What the package carries besides the programs and their data: the user manual, the man pages,
# the licence and changelog where Debian looks for them, the AppStream metadata and lintian's
# overrides. Included by the top CMakeLists.txt once the programs' targets exist.
set(KAVELO_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/kavelo)

# The user manual, one HTML file a language, its pictures in pictures/ beside it: copied to doc/
# in the executables' folder, installed to <prefix>/share/doc/kavelo/, so the program finds it
# in the same place relative to each layout.
file(GLOB KAVELO_MANUALS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/manual/manual-*.html)
file(GLOB KAVELO_MANUAL_PICTURES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.png)
set(manual_dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/doc)
set(manual_outputs)
foreach(file IN LISTS KAVELO_MANUALS)
  get_filename_component(name ${file} NAME)
  list(APPEND manual_outputs ${manual_dir}/${name})
endforeach()
foreach(file IN LISTS KAVELO_MANUAL_PICTURES)
  get_filename_component(name ${file} NAME)
  list(APPEND manual_outputs ${manual_dir}/pictures/${name})
endforeach()
add_custom_command(OUTPUT ${manual_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${manual_dir}/pictures
  COMMAND ${CMAKE_COMMAND} -E copy ${KAVELO_MANUALS} ${manual_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${KAVELO_MANUAL_PICTURES} ${manual_dir}/pictures
  DEPENDS ${KAVELO_MANUALS} ${KAVELO_MANUAL_PICTURES}
  COMMENT "Copying the manual next to the executables")
add_custom_target(kavelo_manual ALL DEPENDS ${manual_outputs})
install(FILES ${KAVELO_MANUALS} DESTINATION ${KAVELO_DOCDIR})
install(FILES ${KAVELO_MANUAL_PICTURES} DESTINATION ${KAVELO_DOCDIR}/pictures)

# The rest belongs to the Debian package; a Windows build ships the manual alone, beside the
# program (scripts/windows.sh).
if(WIN32)
  return()
endif()

# Man pages, made by help2man from each program's --help and --version (the program runs at
# build time, which needs no display) with the sections of docs/man/<program>.h2m, gzipped as
# Debian wants them. In a sanitizer build a leak report at the exit would fail help2man; the
# tests look for leaks, the man page does not.
find_program(HELP2MAN help2man)
find_program(GZIP gzip)
if(HELP2MAN AND GZIP)
  set(man_pages)
  foreach(program kavelo kavelo-probe probe-sim)
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
        ${HELP2MAN} --no-info --section=1 --include=${PROJECT_SOURCE_DIR}/docs/man/${program}.h2m
        --output=${page} $<TARGET_FILE:${program}>
      COMMAND ${GZIP} -9nf ${page}
      DEPENDS ${program} ${PROJECT_SOURCE_DIR}/docs/man/${program}.h2m
      COMMENT "Writing the man page of ${program}")
    list(APPEND man_pages ${page}.gz)
  endforeach()
  add_custom_target(kavelo_man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "help2man or gzip not found: no man pages (scripts/install-deps.sh installs them)")
endif()

# The licence in Debian's machine-readable form, the changelog gzipped as Debian wants it, and
# the written reasons for what lintian is told to let pass.
# Both name the publisher of cmake/publisher.cmake.
configure_file(${PROJECT_SOURCE_DIR}/debian/copyright.in ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/debian/copyright DESTINATION ${KAVELO_DOCDIR})
configure_file(${PROJECT_SOURCE_DIR}/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
  COMMAND ${GZIP} -9nkf ${CMAKE_BINARY_DIR}/debian/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
  COMMENT "Compressing the changelog")
add_custom_target(kavelo_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${KAVELO_DOCDIR})
# The manual registered with doc-base, so documentation browsers list it.
install(FILES ${PROJECT_SOURCE_DIR}/debian/kavelo.doc-base DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base
  RENAME kavelo-manual)
install(FILES ${PROJECT_SOURCE_DIR}/debian/kavelo.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kavelo)

# The menu entry under the application's id, and the AppStream metadata that software centres
# list it by, with the publisher's addresses filled in.
set(KAVELO_APP_ID io.kavelo.Kavelo)
if(NOT KAVELO_MAINTAINER MATCHES "^([^<>]*[^<> ]) *<([^<> ]+@[^<> ]+)>$")
  message(FATAL_ERROR "KAVELO_MAINTAINER \"${KAVELO_MAINTAINER}\" is not of the form \"Name <address>\"")
endif()
set(KAVELO_MAINTAINER_NAME ${CMAKE_MATCH_1})
set(KAVELO_MAINTAINER_ADDRESS ${CMAKE_MATCH_2})
install(FILES ${PROJECT_SOURCE_DIR}/tools/desktop/${KAVELO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/share/metainfo/${KAVELO_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/metainfo/${KAVELO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/metainfo/${KAVELO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
