# The Windows packages, made by the default build next to the program:
#   division-table-<version>-windows-x64.zip    the portable program and a read-me
#   division-table-<version>-setup.exe          the per-user installer (NSIS)
# Both carry the stripped .exe and are byte-for-byte the same on every build of
# one commit: their times are SOURCE_DATE_EPOCH, the commit's time when unset.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(MAKENSIS makensis REQUIRED)

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(package_epoch $ENV{SOURCE_DATE_EPOCH})
else()
    execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE package_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT package_epoch MATCHES "^[0-9]+$")
        set(package_epoch 0)
    endif()
endif()

set(package_dir ${CMAKE_BINARY_DIR}/package)
set(stripped_exe ${package_dir}/division-table.exe)
set(windows_zip ${CMAKE_BINARY_DIR}/division-table-${PROJECT_VERSION}-windows-x64.zip)
set(windows_installer ${CMAKE_BINARY_DIR}/division-table-${PROJECT_VERSION}-setup.exe)
set(windows_readme ${CMAKE_CURRENT_LIST_DIR}/README.txt)
set(windows_nsi ${CMAKE_CURRENT_LIST_DIR}/installer.nsi)

add_custom_command(OUTPUT ${stripped_exe}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${package_dir}
    COMMAND ${CMAKE_STRIP} --strip-all -o ${stripped_exe} $<TARGET_FILE:division-table>
    DEPENDS division-table
    COMMENT "Stripping the Windows program for its packages")

add_custom_command(OUTPUT ${windows_zip}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${package_epoch}
            ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/make_zip.py ${windows_zip}
            division-table/division-table.exe=${stripped_exe}
            division-table/README.txt=${windows_readme}
    DEPENDS ${stripped_exe} ${windows_readme} ${CMAKE_CURRENT_LIST_DIR}/make_zip.py
    COMMENT "Packing the portable Windows .zip")

# The installer states the program's size in the list of installed programs.
add_custom_command(OUTPUT ${windows_installer}
    COMMAND ${CMAKE_COMMAND} -DMAKENSIS=${MAKENSIS} -DNSI=${windows_nsi} -DEXE=${stripped_exe}
            -DICON=${PROJECT_SOURCE_DIR}/app/icon/division-table.ico -DOUTFILE=${windows_installer}
            -DVERSION=${PROJECT_VERSION} -DEPOCH=${package_epoch}
            -P ${CMAKE_CURRENT_LIST_DIR}/run_makensis.cmake
    DEPENDS ${stripped_exe} ${windows_nsi} ${CMAKE_CURRENT_LIST_DIR}/run_makensis.cmake
            ${PROJECT_SOURCE_DIR}/app/icon/division-table.ico
    COMMENT "Building the Windows installer")

add_custom_target(windows_packages ALL DEPENDS ${windows_zip} ${windows_installer})
