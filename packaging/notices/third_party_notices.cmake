# The licence files a package of the program carries beside it:
#   LICENSE.txt                 the program's own licence (LICENSE)
#   THIRD-PARTY-NOTICES.txt     for every library linked into the program its
#                               name, version, copyright lines and licence
# made by third_party_notices.py from what the link really pulled in (the
# linker's map of the program) and the libraries' own attribution files, so
# that every package made from one program carries the same notices, and a
# library added to the link or dropped from it changes them by itself.
#
#   add_third_party_notices(<target> DIRECTORY <dir>
#       SOURCES <name>=<prefix>=<source.dsc>[=<licence id>] ...
#       [LICENCE_FILES <name>=<file>,<file> ...]
#       [PLATFORM_HEADERS <header> ...]
#       [EMBEDDED <file> ...])
# SOURCES: each library built here from a Debian source package, the prefix it
# is installed in, and the licence it is used under where it offers a choice
# (its text is read from the source's LICENSES/ folder; "LGPL-3.0-only" adds
# how to relink the program, "GPL-3.0-only" where its source is).
# LICENCE_FILES: a library's licence files in its source, where it keeps no
# qt_attribution.json. Everything else the link pulls in must be a file of an
# installed Debian package (the compiler's runtime libraries), whose copyright
# file is its notice; anything else stops the build.
# PLATFORM_HEADERS: headers whose macros, as the compiler sees them for the
# target's platform, decide which #if branches of a library's sources count
# (Qt's: which platform, which features), so that code for other platforms
# brings in no notice.
# EMBEDDED: files of Debian packages built into the program as data (faces),
# named by their package's copyright file.
# Sets <target>_LICENCE and <target>_NOTICES to the two files, and the target
# <target>_notices that makes them.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(DPKG_SOURCE dpkg-source REQUIRED)
set(third_party_notices_script ${CMAKE_CURRENT_LIST_DIR}/third_party_notices.py)

# The SOURCES of add_third_party_notices() from a toolchain's list of what it
# built (NAME=PREFIX=SOURCE.dsc;...), Qt with the licence it is used under.
#   third_party_sources(<out> "<list>" <Qt's licence id> <the script that makes the list>)
function(third_party_sources out sources qt_licence script)
    if(NOT sources)
        message(FATAL_ERROR "No list of the toolchain's source packages: run ${script}, which reads it from the toolchain")
    endif()
    list(TRANSFORM sources APPEND =${qt_licence} REGEX "^Qt=")
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

function(add_third_party_notices target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIRECTORY" "SOURCES;LICENCE_FILES;PLATFORM_HEADERS;EMBEDDED")
    set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
    target_link_options(${target} PRIVATE "LINKER:-Map=${map}")

    set(macros ${CMAKE_CURRENT_BINARY_DIR}/${target}-macros.h)
    set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    list(TRANSFORM arg_PLATFORM_HEADERS PREPEND "-include;" OUTPUT_VARIABLE include_headers)
    add_custom_command(OUTPUT ${macros}
        COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -dM -E -x c++ "-I$<JOIN:${includes},;-I>"
                ${include_headers} -o ${macros} /dev/null
        DEPENDS ${target}
        COMMENT "Listing the platform's macros for ${target}'s notices" COMMAND_EXPAND_LISTS VERBATIM)

    set(source_args)
    set(trees)
    foreach(item IN LISTS arg_SOURCES)
        string(REPLACE "=" ";" parts "${item}")
        list(GET parts 0 name)
        list(GET parts 1 prefix)
        list(GET parts 2 dsc)
        if(NOT EXISTS "${dsc}" OR NOT IS_DIRECTORY "${prefix}")
            message(FATAL_ERROR "${name}: no source package ${dsc} or prefix ${prefix}")
        endif()
        get_filename_component(stem "${dsc}" NAME)
        string(REGEX REPLACE "\\.dsc$" "" stem "${stem}")
        # The source as it was built, Debian's patches applied; once per version.
        set(tree ${CMAKE_BINARY_DIR}/notices/${stem})
        add_custom_command(OUTPUT ${tree}/.unpacked
            COMMAND ${CMAKE_COMMAND} -E rm -rf ${tree}
            COMMAND ${DPKG_SOURCE} --no-check --no-copy -x ${dsc} ${tree}
            COMMAND ${CMAKE_COMMAND} -E rm -rf ${tree}/tests ${tree}/examples ${tree}/doc
            COMMAND ${CMAKE_COMMAND} -E touch ${tree}/.unpacked
            DEPENDS ${dsc}
            COMMENT "Unpacking ${stem} for its attribution files" VERBATIM)
        list(APPEND trees ${tree}/.unpacked)
        list(REMOVE_AT parts 2)
        list(INSERT parts 2 ${tree} ${dsc})
        list(JOIN parts "=" joined)
        list(APPEND source_args --source ${joined})
        set_property(GLOBAL APPEND PROPERTY third_party_trees ${name}=${tree})
    endforeach()
    foreach(item IN LISTS arg_LICENCE_FILES)
        list(APPEND source_args --licence-files ${item})
    endforeach()
    foreach(file IN LISTS arg_EMBEDDED)
        list(APPEND source_args --embedded ${file})
    endforeach()

    set(licence ${arg_DIRECTORY}/LICENSE.txt)
    set(notices ${arg_DIRECTORY}/THIRD-PARTY-NOTICES.txt)
    add_custom_command(OUTPUT ${licence} ${notices}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${arg_DIRECTORY}
        COMMAND ${Python3_EXECUTABLE} ${third_party_notices_script} --map ${map}
                --program-tree ${CMAKE_BINARY_DIR} --program-tree ${PROJECT_SOURCE_DIR}
                ${source_args} --program-name "${PROJECT_NAME} ${PROJECT_VERSION}"
                --program-source ${DIVISION_TABLE_SOURCE_URL}
                --licence ${PROJECT_SOURCE_DIR}/LICENSE --licence-out ${licence} --out ${notices}
                --macros ${macros}
        DEPENDS ${target} ${trees} ${macros} ${third_party_notices_script} ${PROJECT_SOURCE_DIR}/LICENSE
                ${arg_EMBEDDED}
        COMMENT "Writing the licence and third-party notices of ${target}" VERBATIM)
    add_custom_target(${target}_notices DEPENDS ${licence} ${notices})
    set(${target}_LICENCE ${licence} PARENT_SCOPE)
    set(${target}_NOTICES ${notices} PARENT_SCOPE)
    set(${target}_MAP ${map} PARENT_SCOPE)
endfunction()
