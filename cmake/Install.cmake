# Installing Folivo (cmake --install) and its Debian package (cpack).
#
# The program folder stays one folder, as the build lays it out: the programs
# find every file beside their real path, so bin/ holds links into it.
include(GNUInstallDirs)

set(FOLIVO_INSTALL_PROGRAMDIR "lib/folivo" CACHE STRING "The program folder, relative to the install prefix")
if(IS_ABSOLUTE "${FOLIVO_INSTALL_PROGRAMDIR}")
  message(FATAL_ERROR "FOLIVO_INSTALL_PROGRAMDIR names a folder below the install prefix, without a leading /")
endif()
set(folivo_id example.tarnel.folivo)
set(folivo_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/folivo)
set(packaging_dir ${CMAKE_SOURCE_DIR}/packaging)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)

# The installed program knows its folder, so it keeps its trace log out of
# it even when it could write there (run by root).
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/core/io/Paths.cpp DIRECTORY ${CMAKE_SOURCE_DIR}/src/core/io
  APPEND PROPERTY COMPILE_DEFINITIONS
  FOLIVO_INSTALLED_PROGRAM_DIR="${CMAKE_INSTALL_PREFIX}/${FOLIVO_INSTALL_PROGRAMDIR}/")

# The program folder.
foreach(program folivo_app folivo-cli interface)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${FOLIVO_INSTALL_PROGRAMDIR})
  endif()
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/program/ DESTINATION ${FOLIVO_INSTALL_PROGRAMDIR}
  PATTERN ".git*" EXCLUDE)
# The manual, when this build compiles it.
if(TARGET folivo_help)
  install(PROGRAMS ${FOLIVO_PROGRAM_DIR}/docs/help.exe DESTINATION ${FOLIVO_INSTALL_PROGRAMDIR}/docs)
endif()

# bin/folivo and bin/folivo-cli: relative links, so the tree can be moved
# (DESTDIR, the package's staging folder) and still point home.
file(RELATIVE_PATH link_to_programs /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${FOLIVO_INSTALL_PROGRAMDIR})
set(linked_programs)
if(TARGET folivo_app)
  list(APPEND linked_programs folivo)
endif()
if(TARGET folivo-cli)
  list(APPEND linked_programs folivo-cli)
endif()
foreach(program ${linked_programs})
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
    message(STATUS \"Installing: \${link} -> ${link_to_programs}/${program}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"${link_to_programs}/${program}\" \"\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")")
endforeach()

# The desktop: menu entry, project file type, icons, software-centre data.
if(TARGET folivo_app)
  install(FILES ${packaging_dir}/${folivo_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${packaging_dir}/folivo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  install(FILES ${packaging_dir}/icons/${folivo_id}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${packaging_dir}/icons/${folivo_id}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
  install(FILES ${packaging_dir}/${folivo_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# Documents Debian asks for: copyright, changelog and manual pages, the last
# two compressed as its policy wants (gzip -9n: no name, no time stamp).
set(compressed ${packaging_out}/changelog.Debian.gz)
add_custom_command(OUTPUT ${packaging_out}/changelog.Debian.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}
  COMMAND gzip -9n -c ${packaging_dir}/changelog > ${packaging_out}/changelog.Debian.gz
  DEPENDS ${packaging_dir}/changelog VERBATIM)
install(FILES ${packaging_dir}/copyright ${packaging_out}/changelog.Debian.gz DESTINATION ${folivo_docdir})
install(FILES ${packaging_dir}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME folivo)
foreach(page ${FOLIVO_MAN_PAGES})
  get_filename_component(name ${page} NAME)
  add_custom_command(OUTPUT ${packaging_out}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}
    COMMAND gzip -9n -c ${page} > ${packaging_out}/${name}.gz
    DEPENDS ${page} VERBATIM)
  list(APPEND compressed ${packaging_out}/${name}.gz)
  install(FILES ${packaging_out}/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# Everything the install takes, so a package needs only this target built.
add_custom_target(folivo_install_files ALL DEPENDS ${compressed})
foreach(target folivo_app folivo-cli interface folivo_data folivo_help)
  if(TARGET ${target})
    add_dependencies(folivo_install_files ${target})
  endif()
endforeach()

# A program started through a link finds its folder.
if(FOLIVO_BUILD_TESTS AND TARGET folivo-cli AND TARGET interface)
  add_test(NAME program_dir_through_link
    COMMAND ${packaging_dir}/test-program-dir-link.sh $<TARGET_FILE:folivo-cli> ${CMAKE_SOURCE_DIR}/samples/book)
endif()

# The Debian package: cpack (or the `package` target) writes
# package/folivo_VERSION-1_ARCH.deb. Configure with -DCMAKE_INSTALL_PREFIX=/usr.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(STATUS "A Debian package installs below /usr: configure with -DCMAKE_INSTALL_PREFIX=/usr before cpack")
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME folivo)
set(CPACK_PACKAGE_VENDOR "Tarnel Software")
set(CPACK_PACKAGE_CONTACT "Tarnel Software <support@tarnel.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tarnel.example/folivo/")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "compile a folder of HTML pages into an e-book program
Folivo turns a folder of HTML pages, pictures, style sheets and scripts into
one standalone e-book program: a reader window with a table of contents,
full-text search and bookmarks, with the book compressed inside it.
.
Authors choose the files, the start page, the table of contents, the reader
window's look and what readers may print or copy. folivo-cli does the same
without a window and checks a book for broken links.")
# Library dependencies come from what the programs really link
# (dpkg-shlibdeps; Qt WebEngine's brings its helper process along); the SVG
# picture plugin the toolbar's icons need is loaded at run time, so it is
# named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
