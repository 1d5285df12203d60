# The Windows packages, made by the default build next to the program:
#   division-table-<version>-windows-x64.zip    the portable program and a read-me
#   division-table-<version>-setup.exe          the per-user installer (NSIS)
#   division-table-<version>-x64.msi            the per-machine package, for schools
# All carry the stripped .exe, the program's LICENSE.txt and the notices of the
# libraries linked into it (THIRD-PARTY-NOTICES.txt, see ../notices), and are
# byte-for-byte the same on every build of one commit: their times are
# SOURCE_DATE_EPOCH, the commit's time when unset.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(MAKENSIS makensis REQUIRED)
find_program(WIXL wixl REQUIRED)
# Debian's own, which has the libmsi bindings (gir1.2-libmsi-1.0).
find_program(DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

# What the installers say of the program, in one place.
set(WINDOWS_PRODUCT "Таблица деления")
set(WINDOWS_PUBLISHER "Division table maintainers")
set(windows_icon ${PROJECT_SOURCE_DIR}/app/icon/division-table.ico)
set(windows_product_nsh ${CMAKE_BINARY_DIR}/product.nsh)
set(windows_wxs ${CMAKE_BINARY_DIR}/division-table.wxs)
configure_file(${CMAKE_CURRENT_LIST_DIR}/product.nsh.in ${windows_product_nsh} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/division-table.wxs.in ${windows_wxs} @ONLY)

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

# Which library each prefix of the toolchain holds, and its source package
# (scripts/windows/toolchain.sh says): Qt is used under the LGPL, version 3;
# libjpeg-turbo keeps its licences in files of its own.
set(WINDOWS_DEPS_SOURCES "" CACHE STRING "NAME=PREFIX=SOURCE.dsc of each library the toolchain built")
include(${CMAKE_CURRENT_LIST_DIR}/../notices/third_party_notices.cmake)
third_party_sources(notice_sources "${WINDOWS_DEPS_SOURCES}" LGPL-3.0-only scripts/build-windows.sh)
add_third_party_notices(division-table DIRECTORY ${package_dir}
    SOURCES ${notice_sources}
    LICENCE_FILES libjpeg-turbo=LICENSE.md,README.ijg
    PLATFORM_HEADERS QtCore/qglobal.h QtGui/qtguiglobal.h QtWidgets/qtwidgetsglobal.h)
set(windows_licence ${division-table_LICENCE})
set(windows_notices ${division-table_NOTICES})
set(windows_zip ${CMAKE_BINARY_DIR}/division-table-${PROJECT_VERSION}-windows-x64.zip)
set(windows_installer ${CMAKE_BINARY_DIR}/division-table-${PROJECT_VERSION}-setup.exe)
set(windows_msi ${CMAKE_BINARY_DIR}/division-table-${PROJECT_VERSION}-x64.msi)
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
            division-table/LICENSE.txt=${windows_licence}
            division-table/THIRD-PARTY-NOTICES.txt=${windows_notices}
    DEPENDS ${stripped_exe} ${windows_readme} ${windows_licence} ${windows_notices} ${CMAKE_CURRENT_LIST_DIR}/make_zip.py
    COMMENT "Packing the portable Windows .zip")

# The installer states the program's size in the list of installed programs.
add_custom_command(OUTPUT ${windows_installer}
    COMMAND ${CMAKE_COMMAND} -DMAKENSIS=${MAKENSIS} -DNSI=${windows_nsi} -DEXE=${stripped_exe}
            -DICON=${windows_icon} -DOUTFILE=${windows_installer} -DPRODUCT_INFO=${windows_product_nsh}
            -DVERSION=${PROJECT_VERSION} -DEPOCH=${package_epoch}
            -DLICENCE=${windows_licence} -DNOTICES=${windows_notices}
            -P ${CMAKE_CURRENT_LIST_DIR}/run_makensis.cmake
    DEPENDS ${stripped_exe} ${windows_nsi} ${windows_product_nsh} ${CMAKE_CURRENT_LIST_DIR}/run_makensis.cmake
            ${windows_icon} ${windows_licence} ${windows_notices}
    COMMENT "Building the Windows installer")

# The Windows Installer package: what goes in, and how, is in run_wixl.cmake.
set(windows_msi_command ${CMAKE_COMMAND} -DWIXL=${WIXL} -DPYTHON=${DEBIAN_PYTHON}
    -DFINISH=${CMAKE_CURRENT_LIST_DIR}/finish_msi.py -DWXS=${windows_wxs} -DICON=${windows_icon}
    -DEPOCH=${package_epoch} -DLICENCE=${windows_licence} -DNOTICES=${windows_notices})
set(run_wixl -P ${CMAKE_CURRENT_LIST_DIR}/run_wixl.cmake)
add_custom_command(OUTPUT ${windows_msi}
    COMMAND ${windows_msi_command} -DEXE=${stripped_exe} -DVERSION=${PROJECT_VERSION} -DOUTFILE=${windows_msi}
            ${run_wixl}
    DEPENDS ${stripped_exe} ${windows_wxs} ${windows_icon} ${CMAKE_CURRENT_LIST_DIR}/run_wixl.cmake
            ${CMAKE_CURRENT_LIST_DIR}/finish_msi.py ${windows_licence} ${windows_notices}
    COMMENT "Building the Windows Installer package")

add_custom_target(windows_packages ALL DEPENDS ${windows_zip} ${windows_installer} ${windows_msi})
