#!/usr/bin/env bash
# Renders the program's hand-drawn SVG artwork into the raster files it loads.
#
#   catalogue/pictures/src/*.svg  ->  catalogue/pictures/<name>.jpg
#       Each picture is rasterised at its exact pixel size, flattened onto an
#       opaque white background (RGB, no alpha) and encoded as a JPEG (no
#       chroma subsampling, so coloured outlines stay crisp), either
#       baseline or progressive as listed in the table below.
#   app/icon/division-table.svg   ->  app/icon/division-table-48.png
#                                     app/icon/division-table-192.png, -512.png (web)
#                                     app/icon/division-table-32.png
#       48x48 in full colour with alpha; 32x32 reduced (without dithering) to
#       the classic 16-colour VGA/Windows palette, with 1-bit transparency.
#                                     app/icon/division-table.ico
#       The Windows icon: 16 to 256 px, the 32x32 member being the one above.
#
# Needs these Debian packages: librsvg2-bin (rsvg-convert), netpbm (pngtopnm,
# ppmtoppm), libjpeg-turbo-progs (cjpeg), imagemagick (convert) and icoutils (icotool).
#
# Usage: scripts/render-pictures.sh        (works from any directory)
set -euo pipefail

here="$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname -- "$here")"
src="$root/catalogue/pictures/src"
out="$root/catalogue/pictures"
icon="$root/app/icon"
quality=88

for tool in rsvg-convert pngtopnm ppmtoppm cjpeg convert icotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "render-pictures: '$tool' not found (see the package list at the top of this script)" >&2
        exit 1
    fi
done

tmp="$(mktemp -d)"
trap 'rm -rf -- "$tmp"' EXIT

# render_jpeg NAME WIDTH HEIGHT baseline|progressive
render_jpeg() {
    local name=$1 width=$2 height=$3 mode=$4
    local -a jpeg_opts=(-quality "$quality" -optimize)
    case $mode in
        baseline) jpeg_opts+=(-sample 1x1) ;;
        # Progressive pictures are decoded in several passes over the whole
        # image; the usual 4:2:0 colour sampling halves the work of each pass,
        # and these two are only ever drawn scaled down, where it cannot show.
        progressive) jpeg_opts+=(-sample 2x2 -progressive) ;;
        *) echo "render-pictures: unknown JPEG mode '$mode'" >&2; exit 1 ;;
    esac
    rsvg-convert --width="$width" --height="$height" --background-color=white \
        --format=png --output="$tmp/$name.png" "$src/$name.svg"
    # pngtopnm drops the (now fully opaque) alpha channel; ppmtoppm guarantees
    # three colour components even if a picture happened to be all grey.
    pngtopnm "$tmp/$name.png" | ppmtoppm > "$tmp/$name.ppm"
    cjpeg "${jpeg_opts[@]}" -outfile "$out/$name.jpg" "$tmp/$name.ppm"
    echo "  $name.jpg  ${width}x${height}  $mode"
}

echo "Pictures:"
#           name         width height encoding
render_jpeg backdrop-2     619   464  progressive
render_jpeg backdrop-3    1280   800  baseline
render_jpeg backdrop-4    1280   800  baseline
render_jpeg backdrop-5     720   540  baseline
render_jpeg backdrop-6    1280   800  baseline
render_jpeg backdrop-7    1280   800  baseline
render_jpeg backdrop-8     600   338  baseline
render_jpeg backdrop-9    1920  1200  baseline
render_jpeg success        368   272  baseline
render_jpeg consolation    360   240  progressive

echo "Icon:"
rsvg-convert --width=48 --height=48 --format=png \
    --output="$icon/division-table-48.png" "$icon/division-table.svg"
echo "  division-table-48.png  48x48  full colour"

# The web page's icons for home screens (manifest.webmanifest), full colour.
for size in 192 512; do
    rsvg-convert --width=$size --height=$size --format=png \
        --output="$icon/division-table-$size.png" "$icon/division-table.svg"
    echo "  division-table-$size.png  ${size}x$size  full colour (web)"
done

# The classic 16-colour palette as a 16x1 image to map onto.
palette=(000000 800000 008000 808000 000080 800080 008080 C0C0C0
         808080 FF0000 00FF00 FFFF00 0000FF FF00FF 00FFFF FFFFFF)
convert "${palette[@]/#/xc:#}" +append "$tmp/palette.png"

rsvg-convert --width=32 --height=32 --format=png \
    --output="$tmp/icon-32.png" "$icon/division-table.svg"
# Colours: flatten onto black (the icon's outline colour), then map every pixel
# to its nearest palette colour without dithering. Transparency: the alpha
# channel cut at 50% into fully opaque / fully transparent.
convert "$tmp/icon-32.png" \
    \( -clone 0 -background black -alpha remove -alpha off +dither -remap "$tmp/palette.png" \) \
    \( -clone 0 -alpha extract -threshold 50% \) \
    -delete 0 -alpha off -compose CopyOpacity -composite \
    "$icon/division-table-32.png"
echo "  division-table-32.png  32x32  16-colour palette"

# The Windows icon: every size Explorer, the task bar and the Start menu ask for
# at 100 % to 200 % scaling; 32x32 is the classic 16-colour one above, and
# 256x256 is stored PNG-compressed as Windows expects.
ico_sizes=(16 20 24 40 48 64 128)
ico_members=()
for size in "${ico_sizes[@]}"; do
    rsvg-convert --width="$size" --height="$size" --format=png \
        --output="$tmp/icon-$size.png" "$icon/division-table.svg"
    ico_members+=("$tmp/icon-$size.png")
done
rsvg-convert --width=256 --height=256 --format=png --output="$tmp/icon-256.png" "$icon/division-table.svg"
icotool --create --output="$icon/division-table.ico" \
    "${ico_members[@]}" "$icon/division-table-32.png" --raw="$tmp/icon-256.png"
echo "  division-table.ico     16 to 256 px, for Windows"
