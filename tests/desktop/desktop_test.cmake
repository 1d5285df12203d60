# desktop_test(NAME name SCRIPT script.py [WINE] [ARGS arguments...])
#
# A test in a private desktop session (see this folder), run with Debian's
# Python. Its script holds its time limit, a line "TIME_LIMIT = SECONDS" that
# it passes to its Session; CTest's TIMEOUT is that limit plus the session's
# ending budget (limits.py here: ENDING, and WINE_ENDING more for a test with
# WINE), so that a test stopped at its limit still ends every process itself.
set(desktop_limits ${CMAKE_CURRENT_LIST_DIR}/limits.py)

function(desktop_seconds file name result)
    file(STRINGS ${file} line REGEX "^${name} = [0-9]+")
    if(NOT line)
        message(FATAL_ERROR "${file} has no line \"${name} = SECONDS\"")
    endif()
    string(REGEX REPLACE "^${name} = ([0-9]+).*" "\\1" seconds "${line}")
    set(${result} ${seconds} PARENT_SCOPE)
endfunction()

function(desktop_test)
    cmake_parse_arguments(PARSE_ARGV 0 test "WINE" "NAME;SCRIPT" "ARGS")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${test_SCRIPT} ${desktop_limits})
    desktop_seconds(${test_SCRIPT} TIME_LIMIT limit)
    desktop_seconds(${desktop_limits} ENDING ending)
    if(test_WINE)
        desktop_seconds(${desktop_limits} WINE_ENDING wine_ending)
        math(EXPR ending "${ending} + ${wine_ending}")
    endif()
    math(EXPR timeout "${limit} + ${ending}")
    add_test(NAME ${test_NAME} COMMAND /usr/bin/python3 ${test_SCRIPT} ${test_ARGS})
    set_tests_properties(${test_NAME} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${timeout})
endfunction()
