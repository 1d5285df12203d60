# What Debian's policy asks of every package in /usr/share/doc/<package>/,
# and the manual page every program in /usr/bin has: included from
# linux-desktop.cmake, so that `cmake --install` puts them in place too.
#   copyright            machine-readable (DEP-5), its licence text read from LICENSE
#   changelog.Debian.gz  from packaging/debian/changelog, whose newest entry
#                        names the release and the package's revision of it
# The compressed files carry no name or time of their own (gzip -n), so that
# two builds of one commit give the same package.
find_program(GZIP gzip REQUIRED)
set(debian_dir ${CMAKE_CURRENT_LIST_DIR})
set(debian_out ${CMAKE_BINARY_DIR}/debian)

file(STRINGS ${debian_dir}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^${PROJECT_NAME} \\(([^)-]+)-([^)]+)\\) ")
    message(FATAL_ERROR "packaging/debian/changelog does not start with an entry '${PROJECT_NAME} (VERSION-REVISION)'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/debian/changelog's newest entry is for ${CMAKE_MATCH_1}, "
                        "the program is ${PROJECT_VERSION}: add an entry for it")
endif()
set(DEBIAN_REVISION ${CMAKE_MATCH_2})

# The licence as LICENSE states it: its copyright line, and its text from the
# grant on, indented as a DEP-5 paragraph (an empty line is " .").
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${licence}")
set(DEBIAN_COPYRIGHT ${CMAKE_MATCH_1})
string(FIND "${licence}" "Permission is hereby granted" grant)
string(SUBSTRING "${licence}" ${grant} -1 grant_text)
string(STRIP "${grant_text}" grant_text)
string(REPLACE "\n\n" "\n.\n" grant_text "${grant_text}")
string(REPLACE "\n" "\n " DEBIAN_LICENSE_TEXT " ${grant_text}")
configure_file(${debian_dir}/copyright.in ${debian_out}/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian_dir}/changelog ${PROJECT_SOURCE_DIR}/LICENSE)

configure_file(${PROJECT_SOURCE_DIR}/docs/division-table.1.in ${debian_out}/division-table.1 @ONLY)
add_custom_command(OUTPUT ${debian_out}/changelog.Debian.gz
    COMMAND ${GZIP} -9 -n -c ${debian_dir}/changelog > ${debian_out}/changelog.Debian.gz
    DEPENDS ${debian_dir}/changelog VERBATIM)
add_custom_command(OUTPUT ${debian_out}/division-table.1.gz
    COMMAND ${GZIP} -9 -n -c ${debian_out}/division-table.1 > ${debian_out}/division-table.1.gz
    DEPENDS ${debian_out}/division-table.1 VERBATIM)
add_custom_target(debian_docs ALL DEPENDS ${debian_out}/changelog.Debian.gz ${debian_out}/division-table.1.gz)

install(FILES ${debian_out}/copyright ${debian_out}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${debian_out}/division-table.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# lintian's notes that do not apply to this package, each with its reason.
install(FILES ${debian_dir}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME ${PROJECT_NAME})

# A stripped program keeps the compilers' .comment notes, which say nothing at
# run time: strip them too, as Debian's own packages do (dh_strip).
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/division-table\"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
