# Runs makensis for installer.nsi (see packages.cmake): works out the program's
# size for the list of installed programs and keeps makensis's report quiet.
file(SIZE "${EXE}" exe_bytes)
file(SIZE "${LICENCE}" licence_bytes)
file(SIZE "${NOTICES}" notices_bytes)
math(EXPR size_kb "(${exe_bytes} + ${licence_bytes} + ${notices_bytes} + 1023) / 1024")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${EPOCH} LC_ALL=C.UTF-8
            "${MAKENSIS}" -V2 -WX -INPUTCHARSET UTF8
            "-DVERSION=${VERSION}" "-DEXE=${EXE}" "-DICON=${ICON}" "-DOUTFILE=${OUTFILE}"
            "-DSIZE_KB=${size_kb}" "-DPRODUCT_INFO=${PRODUCT_INFO}" "-DLICENCE=${LICENCE}" "-DNOTICES=${NOTICES}"
            "${NSI}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "makensis failed (${status})")
endif()
