# Builds the per-machine .msi from the configured division-table.wxs (see
# packages.cmake) with wixl, then finishes it with finish_msi.py.
# -D: WIXL PYTHON FINISH WXS EXE ICON LICENCE NOTICES OUTFILE VERSION EPOCH
#
# The product code is the version's own (a new version is a new product, which
# the fixed upgrade code lets replace the old one); the package code follows
# the version and every byte that goes in. wixl takes its files by names
# relative to where it runs, and the cabinet in the package keeps their times:
# it runs in a folder of copies dated SOURCE_DATE_EPOCH.
set(namespace 5f0d8c4e-3a7b-4b1e-9d62-8e1f7a2c4b90)
file(SHA256 "${EXE}" exe_hash)
file(SHA256 "${WXS}" wxs_hash)
file(SHA256 "${ICON}" icon_hash)
file(SHA256 "${LICENCE}" licence_hash)
file(SHA256 "${NOTICES}" notices_hash)
string(UUID product_code NAMESPACE ${namespace} NAME "product ${VERSION}" TYPE SHA1 UPPER)
string(UUID package_code NAMESPACE ${namespace}
       NAME "package ${VERSION} ${exe_hash} ${wxs_hash} ${icon_hash} ${licence_hash} ${notices_hash}" TYPE SHA1 UPPER)
file(SIZE "${EXE}" exe_bytes)
file(SIZE "${LICENCE}" licence_bytes)
file(SIZE "${NOTICES}" notices_bytes)
math(EXPR size_kb "(${exe_bytes} + ${licence_bytes} + ${notices_bytes} + 1023) / 1024")
get_filename_component(folder "${OUTFILE}" DIRECTORY)
set(folder "${folder}/msi-files")
file(REMOVE_RECURSE "${folder}")
file(MAKE_DIRECTORY "${folder}")
file(COPY_FILE "${EXE}" "${folder}/division-table.exe")
file(COPY_FILE "${ICON}" "${folder}/division-table.ico")
file(COPY_FILE "${LICENCE}" "${folder}/LICENSE.txt")
file(COPY_FILE "${NOTICES}" "${folder}/THIRD-PARTY-NOTICES.txt")
execute_process(COMMAND touch -d @${EPOCH} "${folder}/division-table.exe" "${folder}/division-table.ico"
                        "${folder}/LICENSE.txt" "${folder}/THIRD-PARTY-NOTICES.txt"
                COMMAND_ERROR_IS_FATAL ANY)
# The strings go into the package in the code page of WINDOWS_LANGUAGE's language.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env WINDOWS_LANGUAGE=ru
            "${WIXL}" -a x64 -D Version=${VERSION} -D ProductCode=${product_code}
            -D Exe=division-table.exe -D Icon=division-table.ico -D Licence=LICENSE.txt
            -D Notices=THIRD-PARTY-NOTICES.txt -D SizeKb=${size_kb} -o "${OUTFILE}" "${WXS}"
    WORKING_DIRECTORY "${folder}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "wixl failed (${status})")
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env WINDOWS_LANGUAGE=ru
            "${PYTHON}" "${FINISH}" "${OUTFILE}" "{${package_code}}" ${EPOCH}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE "${OUTFILE}")
    message(FATAL_ERROR "finishing the .msi failed (${status})")
endif()
