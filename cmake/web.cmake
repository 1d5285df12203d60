# The web program: division-table.wasm with its emscripten glue, Qt for
# WebAssembly, libjpeg-turbo and the sheets' faces linked in; and the static
# site around it (packaging/web/). Included from the top-level CMakeLists.txt
# when building with emscripten (scripts/build-web.sh).

# The faces the Linux build draws the sheets in (see sheet/sheet_fonts.cpp), in
# the styles the sheets use, from Debian's font packages; a page has no others.
set(DIVISION_TABLE_FACES
    truetype/liberation/LiberationSans-Regular.ttf
    truetype/liberation/LiberationSans-Bold.ttf
    truetype/liberation/LiberationSans-BoldItalic.ttf
    truetype/liberation/LiberationSerif-BoldItalic.ttf
    opentype/urw-base35/P052-Bold.otf
    opentype/urw-base35/P052-BoldItalic.otf)
set(DIVISION_TABLE_FONT_DIR /usr/share/fonts CACHE PATH "Where Debian's font packages install their faces")
# Each face cut down to what the sheets show and a child types on a Latin or
# Cyrillic keyboard (Latin with its European letters, Russian, Ukrainian and
# Belarusian Cyrillic, punctuation, the signs of arithmetic), with all its
# kerning and hinting: a third of the bytes. Anything else falls back, as on a
# desktop, to DejaVu Sans, which Qt for WebAssembly carries whole.
set(DIVISION_TABLE_FACE_CHARACTERS
    "U+0020-007E,U+00A0-017F,U+0400-045F,U+0490-0491,U+2010-2027,U+2030-203A,U+20AC,U+2116,U+2122,U+2212")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(face_files)
set(face_sources)
foreach(face IN LISTS DIVISION_TABLE_FACES)
    set(file ${DIVISION_TABLE_FONT_DIR}/${face})
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} is missing: install fonts-liberation and fonts-urw-base35")
    endif()
    get_filename_component(name ${face} NAME)
    set(subset ${CMAKE_CURRENT_BINARY_DIR}/faces/${name})
    add_custom_command(OUTPUT ${subset}
        COMMAND ${Python3_EXECUTABLE} -m fontTools.subset ${file}
            --unicodes=${DIVISION_TABLE_FACE_CHARACTERS} --layout-features=*
            --output-file=${subset}
        DEPENDS ${file}
        COMMENT "Cutting ${name} down to the sheets' characters"
        VERBATIM)
    set_source_files_properties(${subset} PROPERTIES QT_RESOURCE_ALIAS ${name} GENERATED ON)
    list(APPEND face_files ${subset})
    list(APPEND face_sources ${file})
endforeach()
# Stored uncompressed: the whole .wasm travels compressed, and a face compressed
# twice only grows.
qt_add_resources(division_table_core faces
    PREFIX /faces
    OPTIONS -no-compress
    FILES ${face_files})

# No eval or new Function anywhere in the glue, so that the page runs under a
# Content-Security-Policy allowing only its own scripts and WebAssembly.
# The exit status reaches the page when the main sheet closes (app/program_end_web.cpp).
target_link_options(division-table PRIVATE
    "SHELL:-s DYNAMIC_EXECUTION=0"
    "SHELL:-s EXIT_RUNTIME=1")
# The sheets are drawn in the Fusion style, which is part of Qt Widgets.
qt_import_plugins(division-table EXCLUDE_BY_TYPE styles)

# The site's licence and notices: the program's LICENSE, and for everything
# linked or built into the module (Qt, libjpeg-turbo, emscripten's libraries,
# the faces) its copyright lines and licence. Qt for WebAssembly is used under
# the GPL, version 3, and so is the site's program as a whole.
set(WEB_DEPS_SOURCES "" CACHE STRING "NAME=PREFIX=SOURCE.dsc of each library the web toolchain built")
include(${PROJECT_SOURCE_DIR}/packaging/notices/third_party_notices.cmake)
third_party_sources(notice_sources "${WEB_DEPS_SOURCES}" GPL-3.0-only scripts/build-web.sh)
add_third_party_notices(division-table DIRECTORY ${CMAKE_BINARY_DIR}/site-notices
    SOURCES ${notice_sources}
    LICENCE_FILES libjpeg-turbo=LICENSE.md,README.ijg
    PLATFORM_HEADERS QtCore/qglobal.h QtGui/qtguiglobal.h QtWidgets/qtwidgetsglobal.h
    EMBEDDED ${face_sources})

# --- the site: build/web (DIVISION_TABLE_SITE_DIR); and, for the benchmark
# only, the same page around a bare Qt window (scripts/bench-web.mjs)
set(DIVISION_TABLE_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the static web site is made")
set(site_sources
    packaging/web/index.html
    packaging/web/page.css
    packaging/web/page.js
    packaging/web/service-worker.js
    packaging/web/manifest.webmanifest
    packaging/web/make_site.cmake
    app/icon/division-table.svg
    app/icon/division-table-48.png
    app/icon/division-table-192.png
    app/icon/division-table-512.png)
list(TRANSFORM site_sources PREPEND ${PROJECT_SOURCE_DIR}/)
function(division_table_site target all program site_dir)
    add_custom_target(${target} ${all}
        COMMAND ${CMAKE_COMMAND}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DBINARY_DIR=${CMAKE_BINARY_DIR}
            -DSITE_DIR=${site_dir}
            -DPROGRAM=$<TARGET_FILE_BASE_NAME:${program}>
            -DVERSION=${PROJECT_VERSION}
            -DLICENCE=${${program}_LICENCE}
            -DNOTICES=${${program}_NOTICES}
            -P ${PROJECT_SOURCE_DIR}/packaging/web/make_site.cmake
        DEPENDS ${program} ${site_sources} ${${program}_LICENCE} ${${program}_NOTICES}
        COMMENT "Making the web site in ${site_dir}"
        VERBATIM)
endfunction()
division_table_site(site ALL division-table ${DIVISION_TABLE_SITE_DIR})

qt_add_executable(floor-window bench/floor_window.cpp bench/floor_window_show_web.cpp)
set_target_properties(floor-window PROPERTIES EXCLUDE_FROM_ALL ON)
target_link_libraries(floor-window PRIVATE Qt6::Widgets)
target_link_options(floor-window PRIVATE "SHELL:-s DYNAMIC_EXECUTION=0")
qt_import_plugins(floor-window EXCLUDE_BY_TYPE styles)
division_table_site(floor-site "" floor-window ${CMAKE_BINARY_DIR}/floor-site)
