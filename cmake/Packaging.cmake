# Installation and the Debian package (cmake --build build --target package).
#
# The program finds its user guide, report files and user-function libraries in
# its own folder (the folder of the real executable), so the whole program
# folder is installed as one tree under /usr/lib/helvara9 and /usr/bin holds
# links to it. A copy run from the build folder finds the same files there.
set(HV_PROGRAM_DIR lib/helvara9)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS helvara9 helvara9-newdb helvara9-copydb helvara9-sampledata RUNTIME DESTINATION ${HV_PROGRAM_DIR})
install(TARGETS juldate helvara9sqlite LIBRARY DESTINATION ${HV_PROGRAM_DIR})
install(FILES ${CMAKE_BINARY_DIR}/helvara9-help.md DESTINATION ${HV_PROGRAM_DIR})
# The report files, when the tree has them.
if(EXISTS ${PROJECT_SOURCE_DIR}/reports)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/reports/ DESTINATION ${HV_PROGRAM_DIR}/reports)
endif()

# /usr/bin links; the program resolves them to find its folder.
set(HV_LINK_DIR ${CMAKE_BINARY_DIR}/packaging/bin)
file(MAKE_DIRECTORY ${HV_LINK_DIR})
foreach(program helvara9 helvara9-newdb helvara9-copydb)
  file(CREATE_LINK ../${HV_PROGRAM_DIR}/${program} ${HV_LINK_DIR}/${program} SYMBOLIC)
  install(FILES ${HV_LINK_DIR}/${program} DESTINATION bin)
endforeach()

# Desktop entry and the application icon in the hicolor theme.
install(FILES packaging/helvara9.desktop DESTINATION share/applications)
install(FILES icons/app/helvara9.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES icons/app/${size}/helvara9.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages and the changelog, compressed the way Debian expects.
find_program(HV_GZIP gzip REQUIRED)
set(HV_GZIPPED)
foreach(source man/helvara9.1 man/helvara9-newdb.1 man/helvara9-copydb.1 packaging/changelog)
  get_filename_component(name ${source} NAME)
  set(out ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${HV_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/${source} > ${out}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND HV_GZIPPED ${out})
endforeach()
add_custom_target(helvara9_gzipped ALL DEPENDS ${HV_GZIPPED})
install(FILES ${CMAKE_BINARY_DIR}/packaging/helvara9.1.gz
              ${CMAKE_BINARY_DIR}/packaging/helvara9-newdb.1.gz
              ${CMAKE_BINARY_DIR}/packaging/helvara9-copydb.1.gz
        DESTINATION share/man/man1)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz packaging/copyright
        DESTINATION share/doc/helvara9)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME helvara9)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Helvara developers <helvara@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "help-desk call tracking for a local network")
# CPack puts the summary above this text and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Helvara lets the staff of a help desk log incoming calls, update, close,
follow up, escalate and search them, keep a knowledge base of solved calls
and run reports. Several workstations share two SQLite database files, or
two databases on a PostgreSQL server.

The package also holds helvara9-newdb, which makes a workstation's
databases from the command line, helvara9-copydb, which copies a database
between a file and a PostgreSQL server, and a SQLite extension with the
databases' text collation for the sqlite3 program.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://helvara.example.org/")
# Libraries the programs link are found by dpkg-shlibdeps; the Qt plugins
# loaded at run time (the SQLite driver, the window-system platforms) are not.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins")
# A server database needs Qt's PostgreSQL driver on every workstation, and the
# server's client programs (pg_dump) for the maintenance switches' backups.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "sqlite3, postgresql-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# No maintainer scripts of ours: removing the package leaves every user's
# databases and settings where they are. (CPack writes a postinst and a postrm
# that run ldconfig, for the shared objects under /usr/lib; lintian notes them
# as maintscript-calls-ldconfig. They touch nothing else.)
include(CPack)
