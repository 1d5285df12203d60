# The Windows program: one self-contained .exe (Qt, libjpeg-turbo and the C++
# runtime linked in statically; only DLLs that come with Windows are loaded),
# with its icon, version sheet and manifest. Included from the top-level
# CMakeLists.txt when cross-building for Windows.

set(DIVISION_TABLE_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
string(REPLACE "." "," DIVISION_TABLE_VERSION_COMMAS ${DIVISION_TABLE_VERSION_QUAD})
set(DIVISION_TABLE_ICON ${PROJECT_SOURCE_DIR}/app/icon/division-table.ico)
set(DIVISION_TABLE_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/division-table.manifest)
configure_file(app/windows/division-table.manifest.in ${DIVISION_TABLE_MANIFEST} @ONLY)
configure_file(app/windows/division-table.rc.in ${CMAKE_CURRENT_BINARY_DIR}/division-table.rc @ONLY)
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/division-table.rc APPEND PROPERTY
             OBJECT_DEPENDS ${DIVISION_TABLE_ICON} ${DIVISION_TABLE_MANIFEST})
target_sources(division-table PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/division-table.rc)

set_target_properties(division-table PROPERTIES WIN32_EXECUTABLE ON)
# The sheets are drawn in the Fusion style, which is part of Qt Widgets: the
# style plugins a static Qt would otherwise link in are left out.
qt_import_plugins(division-table EXCLUDE_BY_TYPE styles)

include(${PROJECT_SOURCE_DIR}/packaging/windows/packages.cmake)
