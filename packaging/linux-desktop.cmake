# Included from the top-level CMakeLists.txt on Linux.
# Installed where a desktop looks: the program, its desktop entry, AppStream
# metadata and icons (all named by the desktop id).
set(DESKTOP_ID org.tablicadelenia.division_table)
include(GNUInstallDirs)
install(TARGETS division-table RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES app/desktop/${DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES app/desktop/${DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES app/icon/division-table.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${DESKTOP_ID}.svg)
install(FILES app/icon/division-table-48.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME ${DESKTOP_ID}.png)
install(FILES app/icon/division-table-32.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME ${DESKTOP_ID}.png)
include(${CMAKE_CURRENT_LIST_DIR}/debian/debian-docs.cmake)

# cpack -G DEB: a Debian package whose library dependencies dpkg-shlibdeps works out.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME division-table)
set(CPACK_PACKAGE_VENDOR "Division table maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drill of the division table for primary-school children")
set(CPACK_PACKAGE_DESCRIPTION "Eight exercise sheets, one for each divisor from 2 to 9. The child\n\
 types the quotients, presses the check button and gets a score, a message\n\
 and a picture. The texts are in Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The package's own revision of the release (its changelog.Debian.gz names it).
set(CPACK_DEBIAN_PACKAGE_RELEASE ${DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Division table maintainers <maintainers@tablicadelenia.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The faces that stand in for the sheets' designed fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-urw-base35")
set(CPACK_STRIP_FILES ON)
# Reproducible: member times from the commit (see packaging/source_date_epoch.cmake).
set(CPACK_DIVISION_TABLE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/source_date_epoch.cmake)
include(CPack)
