# Read by cpack before it writes a package (CPACK_PROJECT_CONFIG_FILE). The
# package's member times come from SOURCE_DATE_EPOCH; when the caller has not
# set it, it is the time of the commit the package is built from, so that two
# builds of one commit give identical packages. Outside a git checkout cpack
# falls back to the clock.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C "${CPACK_DIVISION_TABLE_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
        set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
    endif()
endif()
