# Builds for WebAssembly (wasm32, single-threaded) with Debian 13's emscripten,
# against the Qt and libjpeg-turbo that scripts/web/toolchain.sh built. Qt's own
# toolchain file chains on to emscripten's and adds Qt to the search roots.
set(WEB_QT_PREFIX "" CACHE PATH "Prefix of the WebAssembly Qt")
set(WEB_JPEG_PREFIX "" CACHE PATH "Prefix of the WebAssembly libjpeg-turbo")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WEB_QT_PREFIX WEB_JPEG_PREFIX)
if(NOT WEB_QT_PREFIX OR NOT EXISTS ${WEB_QT_PREFIX}/lib/cmake/Qt6/qt.toolchain.cmake)
    message(FATAL_ERROR "WEB_QT_PREFIX names no Qt for WebAssembly: run scripts/build-web.sh")
endif()
# Qt reads emscripten's version through EMSDK, at every configure (the one a
# build starts when a CMakeLists.txt changed included): Debian's emscripten.
if(NOT DEFINED ENV{EMSDK})
    set(ENV{EMSDK} /usr/share/emscripten)
endif()
include(${WEB_QT_PREFIX}/lib/cmake/Qt6/qt.toolchain.cmake)

# Headers, libraries and packages only from emscripten's sysroot and the two
# prefixes, never from the build machine's /usr (emscripten's own rule).
list(APPEND CMAKE_FIND_ROOT_PATH ${WEB_JPEG_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${WEB_JPEG_PREFIX})
