#!/usr/bin/env bash
# Takes the README's screenshot: the main sheet after one wrong check and then
# a perfect one, on a private X server with openbox. Needs xvfb, openbox,
# xdotool and imagemagick; the program must be built (scripts/setup.sh).
# Usage: scripts/screenshot.sh [OUTPUT.png]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
output=$(realpath -m "${1:-docs/screenshot.png}")
program=$PWD/build/default/division-table

if [[ -z "${SCREENSHOT_INNER:-}" ]]; then
    exec env SCREENSHOT_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$output"
fi

openbox >/dev/null 2>&1 &
sleep 1
QT_QPA_PLATFORM=xcb "$program" 2>/dev/null &
app=$!
trap 'kill $app 2>/dev/null || true' EXIT
window=$(xdotool search --sync --name '^Form1$' | head -1)
xdotool windowactivate --sync "$window"
sleep 0.5

# Focus starts on row 1's dividend; sixteen Tabs reach row 1's answer.
xdotool key --delay 20 $(printf 'Tab %.0s' {1..16})
xdotool type 6
xdotool key --delay 20 $(printf 'Tab %.0s' {1..8}) space   # to "Проверить"
xdotool key --delay 20 $(printf 'shift+Tab %.0s' {1..7})   # back to row 2's answer
for answer in 2 5 9 7 4 3 8; do                            # rows 2-6, then 8, then 7
    xdotool type "$answer"
    xdotool key Tab
done
xdotool key space
sleep 0.5
import -window "$(xdotool search --name '^Form1$' | head -1)" -frame "$output" 2>/dev/null \
    || import -window root -crop 880x560+253+144 "$output"
echo "wrote $output"
