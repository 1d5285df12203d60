# Makes the static web site from the built program (cmake -P, run by the
# "site" target in cmake/web.cmake):
#   index.html, page.js, page.css     the page, with no inline script
#   qtloader.js, <program>.js/.wasm   Qt's loader, the emscripten glue, the program
#   service-worker.js                 the offline cache, named after the site's version
#   manifest.webmanifest, icon*       for home screens and tabs
#   version.json                      the version, for whoever serves or checks it
#   LICENSE.txt, THIRD-PARTY-NOTICES.txt   the program's licence, and the notices
#                                     of all that is linked or built into it
# and beside each text file and the module a .gz and, where Debian's brotli is
# installed, a .br, for servers that send pre-compressed files. Every file gets
# the commit's time (SOURCE_DATE_EPOCH), so two builds of one commit are the
# same bytes and the same listing.
# Input: SOURCE_DIR, BINARY_DIR, SITE_DIR, PROGRAM, VERSION; LICENCE and NOTICES
# (none for the benchmark's floor).

file(REMOVE_RECURSE ${SITE_DIR})
file(MAKE_DIRECTORY ${SITE_DIR})

set(web ${SOURCE_DIR}/packaging/web)
set(icon ${SOURCE_DIR}/app/icon)
file(COPY_FILE ${BINARY_DIR}/${PROGRAM}.wasm ${SITE_DIR}/${PROGRAM}.wasm)
file(CHMOD ${SITE_DIR}/${PROGRAM}.wasm PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(COPY_FILE ${BINARY_DIR}/${PROGRAM}.js ${SITE_DIR}/${PROGRAM}.js)
file(COPY_FILE ${BINARY_DIR}/qtloader.js ${SITE_DIR}/qtloader.js)
file(COPY_FILE ${web}/page.css ${SITE_DIR}/page.css)
file(COPY_FILE ${web}/manifest.webmanifest ${SITE_DIR}/manifest.webmanifest)
file(COPY_FILE ${icon}/division-table.svg ${SITE_DIR}/icon.svg)
foreach(size 48 192 512)
    file(COPY_FILE ${icon}/division-table-${size}.png ${SITE_DIR}/icon-${size}.png)
endforeach()
if(LICENCE)
    file(COPY_FILE ${LICENCE} ${SITE_DIR}/LICENSE.txt)
    file(COPY_FILE ${NOTICES} ${SITE_DIR}/THIRD-PARTY-NOTICES.txt)
endif()

# Qt names the module's entry function after the program (Qt6WasmMacros.cmake).
string(REGEX REPLACE "[^a-zA-Z0-9_]" "_" ENTRY "${PROGRAM}")
set(ENTRY "${ENTRY}_entry")
file(SIZE ${SITE_DIR}/${PROGRAM}.wasm WASM_BYTES)
configure_file(${web}/index.html ${SITE_DIR}/index.html @ONLY)

# The version is the site's content: any change to any file makes a new cache.
# page.js and service-worker.js carry it, so their templates count instead.
file(GLOB site_files RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
list(SORT site_files)
set(digest_input "${VERSION}\n${WASM_BYTES}\n")
foreach(name IN ITEMS page.js service-worker.js)
    file(SHA256 ${web}/${name} hash)
    string(APPEND digest_input "${hash}  template ${name}\n")
endforeach()
foreach(name IN LISTS site_files)
    file(SHA256 ${SITE_DIR}/${name} hash)
    string(APPEND digest_input "${hash}  ${name}\n")
endforeach()
string(SHA256 digest "${digest_input}")
string(SUBSTRING ${digest} 0 16 digest)
set(VERSION "${VERSION}-${digest}")
file(WRITE ${SITE_DIR}/version.json "{\"version\": \"${VERSION}\"}\n")
list(APPEND site_files page.js version.json)
list(SORT site_files)
# The offline cache holds what the program needs to start; the licence texts,
# a few hundred kilobytes no child waits for, come from the server when opened.
set(FILES "'./'")
foreach(name IN LISTS site_files)
    if(NOT name MATCHES "\\.txt$")
        string(APPEND FILES ", '${name}'")
    endif()
endforeach()
configure_file(${web}/page.js ${SITE_DIR}/page.js @ONLY)
configure_file(${web}/service-worker.js ${SITE_DIR}/service-worker.js @ONLY)
list(APPEND site_files service-worker.js)
list(SORT site_files)

# Pre-compressed copies: gzip without a name or time in its header (-n);
# brotli's output depends on the input alone.
find_program(GZIP gzip REQUIRED)
find_program(BROTLI brotli)
set(compressed)
foreach(name IN LISTS site_files)
    if(name MATCHES "\\.png$")
        continue() # compressed already
    endif()
    execute_process(COMMAND ${GZIP} -n -9 -k -f ${SITE_DIR}/${name} COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND compressed ${name}.gz)
    if(BROTLI)
        execute_process(COMMAND ${BROTLI} -q 11 -k -f ${SITE_DIR}/${name} COMMAND_ERROR_IS_FATAL ANY)
        list(APPEND compressed ${name}.br)
    endif()
endforeach()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(files ${site_files} ${compressed})
    list(TRANSFORM files PREPEND ${SITE_DIR}/)
    execute_process(COMMAND touch -h -d @$ENV{SOURCE_DATE_EPOCH} ${files} ${SITE_DIR} COMMAND_ERROR_IS_FATAL ANY)
endif()
message(STATUS "Web site version ${VERSION}: ${SITE_DIR}")
