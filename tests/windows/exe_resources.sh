#!/usr/bin/env bash
# Checks the Windows program as Windows sees the file, without running it:
#   - self-contained: it loads only DLLs that come with Windows 10 and 11;
#   - its icon carries every size from 16 to 256 px;
#   - its version sheet names the program and its version;
#   - its manifest asks for per-monitor DPI awareness (v2) and no elevation.
# Usage: exe_resources.sh PROGRAM.exe VERSION
# Exit status 77 (skipped, reason printed) where objdump or icoutils is missing.
set -euo pipefail
exe=$1 version=$2
objdump=x86_64-w64-mingw32-objdump
command -v $objdump >/dev/null || { echo "SKIP: $objdump not installed (binutils-mingw-w64-x86-64)"; exit 77; }
command -v wrestool >/dev/null || { echo "SKIP: wrestool not installed (icoutils)"; exit 77; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Part of every Windows 10 and 11 installation (System32), in lower case.
windows_dlls=" advapi32.dll authz.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll d2d1.dll
 d3d11.dll d3d12.dll d3d9.dll dwmapi.dll dwrite.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll
 mpr.dll msvcrt.dll netapi32.dll ole32.dll oleacc.dll oleaut32.dll rpcrt4.dll setupapi.dll
 shcore.dll shell32.dll shlwapi.dll uiautomationcore.dll user32.dll userenv.dll uxtheme.dll
 version.dll winmm.dll winspool.drv ws2_32.dll wtsapi32.dll"
windows_dlls=" $(echo $windows_dlls) "   # one space between names, and around them
dlls=$($objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
echo "DLLs loaded:" $dlls
for dll in $dlls; do
    [[ "$windows_dlls" == *" $dll "* || $dll == api-ms-win-* ]] || fail "$dll does not come with Windows"
done

scratch=$(mktemp -d); trap 'rm -rf "$scratch"' EXIT
sizes=$(wrestool --list --type=icon "$exe" | wc -l)
wrestool --extract --raw --type=group_icon "$exe" >"$scratch/group" 2>/dev/null || true
widths=$(python3 - "$scratch/group" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
count = struct.unpack_from("<H", data, 4)[0]
print(" ".join(str(data[6 + 14 * i] or 256) for i in range(count)))
PY
)
echo "icon sizes: $widths ($sizes images)"
for size in 16 24 32 48 256; do
    [[ " $widths " == *" $size "* ]] || fail "the icon has no ${size} px image"
done

wrestool --extract --raw --type=version "$exe" >"$scratch/version"
version_text=$(iconv -f UTF-16LE -t UTF-8 "$scratch/version" 2>/dev/null | tr -d '\0' || true)
for expected in "Таблица деления" "$version" "division-table.exe"; do
    [[ "$version_text" == *"$expected"* ]] || fail "the version sheet does not say \"$expected\""
done

wrestool --extract --raw --type=24 "$exe" >"$scratch/manifest"
for expected in "<dpiAwareness" ">PerMonitorV2<" 'level="asInvoker"' "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"; do
    grep -qF -- "$expected" "$scratch/manifest" || fail "the manifest lacks $expected"
done

((failures == 0)) && echo "the .exe is self-contained, with its icon, version sheet and manifest"
exit $((failures > 0))
