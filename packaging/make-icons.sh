#!/usr/bin/env bash
# Draws the 256 x 256 PNG of the program's icon from its scalable SVG with
# ImageMagick; both go into the hicolor theme when Folivo is installed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
convert -background none -density 96 "$here/icons/example.tarnel.folivo.svg" -resize 256x256 \
  -strip -depth 8 PNG32:"$here/icons/example.tarnel.folivo.png"
