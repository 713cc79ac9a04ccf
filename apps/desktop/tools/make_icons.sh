#!/bin/sh
# Draws the product mark and writes the tray icon and the packaging icons into config/icons.
# Needs ImageMagick (convert) and icnsutils (png2icns). Run from anywhere; output is
# deterministic (no time chunks), so re-running leaves the files unchanged.
set -eu
out="$(cd "$(dirname "$0")/.." && pwd)/config/icons"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
png="-strip -define png:exclude-chunks=date,time,tIME"

# The mark on a 256-pixel canvas (4x the tray size, for smooth edges): a K of three round-capped
# strokes, the arm and the leg meeting the stem at its middle.
mark() {
  convert -size 256x256 xc:none -fill none -stroke white -strokewidth 46 \
    -draw "stroke-linecap round line 78,52 78,204" \
    -draw "stroke-linecap round line 92,128 180,52" \
    -draw "stroke-linecap round line 112,122 182,204" \
    "$1"
}
mark "$tmp/mark.png"

# Tray: white on transparency; the colour channels are forced to white so that every
# visible pixel is exactly (255, 255, 255) and only alpha carries the shape.
convert "$tmp/mark.png" -filter Box -resize 64x64 -channel RGB -evaluate set 100% +channel \
  $png PNG32:"$out/tray.png"

# App icons: the mark at 60 % on a dark rounded square.
app() {
  size=$1
  convert -size 1024x1024 xc:none -fill "rgb(24,24,32)" -draw "roundrectangle 0,0 1023,1023 224,224" \
    \( "$tmp/mark.png" -resize 600x600 \) -gravity center -composite \
    -filter Lanczos -resize "${size}x${size}" $png PNG32:"$2"
}
app 32 "$out/32x32.png"
app 128 "$out/128x128.png"
app 256 "$out/128x128@2x.png"
app 16 "$tmp/16.png"
app 48 "$tmp/48.png"
app 512 "$tmp/512.png"

png2icns "$out/icon.icns" "$tmp/16.png" "$out/32x32.png" "$tmp/48.png" "$out/128x128.png" \
  "$out/128x128@2x.png" "$tmp/512.png" >/dev/null
convert "$tmp/16.png" "$out/32x32.png" "$tmp/48.png" "$out/128x128@2x.png" $png "$out/icon.ico"
