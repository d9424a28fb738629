#!/usr/bin/env bash
# Renders the icon drawings (icons/**/*.svg) into the PNGs the program and the
# package ship; run after changing a drawing and commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")/../icons"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p app/$size
  rsvg-convert -w $size -h $size app/helvara9.svg -o app/$size/helvara9.png
done
for svg in toolbar/*.svg; do
  name=$(basename "$svg" .svg)
  for size in 16 24 32 48; do
    mkdir -p toolbar/$size
    rsvg-convert -w $size -h $size "$svg" -o toolbar/$size/$name.png
  done
done
