# Hardening, where DIVISION_TABLE_HARDEN is on and no sanitizer is.
#
# On Linux, what Debian's own packages carry on amd64 (dpkg-buildflags): fortified
# libc calls, stack protector, stack-clash probes, control-flow protection (CET)
# where the compiler offers it, format checks, position-independent executable,
# read-only relocations bound at start-up.
#
# On Windows (MinGW-w64), fortified calls and the stack protector with the
# static libssp, and what Windows itself enforces from the PE header: address-
# space randomisation with 64-bit entropy and a non-executable data segment.
# Windows probes large stack frames itself (__chkstk), and MinGW's GCC 12
# crashes on stack-clash probes with SEH unwinding, so those are Linux only, as
# is CET, which MinGW's linker cannot mark.
if(NOT DIVISION_TABLE_HARDEN OR DIVISION_TABLE_SANITIZE)
    return()
endif()

add_compile_definitions(_FORTIFY_SOURCE=2)
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
if(WIN32)
    # The flag at link time too: MinGW's GCC then links libssp, the checks' runtime.
    add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat)
    return()
endif()

include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "HAVE${flag}" have_flag)
    check_cxx_compiler_flag(${flag} ${have_flag})
    if(${have_flag})
        add_compile_options(${flag})
    endif()
endforeach()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
add_link_options(-Wl,-z,relro -Wl,-z,now)
