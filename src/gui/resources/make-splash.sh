#!/usr/bin/env bash
# Draws the program folder's splash picture (349 x 235, 24-bit BMP) with
# ImageMagick. The bottom strip stays plain: the program writes the copyright
# line there at start.
set -euo pipefail
out="${1:-$(dirname "$0")/../../../data/program/splash.bmp}"
convert -size 349x235 gradient:'#e9f3e1'-'#b9d6ee' \
  -fill '#ffffff80' -draw "rectangle 0,196 349,235" \
  -fill '#6aa84f' -stroke '#2f6a1f' -strokewidth 3 -draw "path 'M 40,150 C 40,80 90,40 160,40 C 160,110 120,150 40,150 Z'" \
  -stroke '#2f6a1f' -strokewidth 3 -draw "line 46,144 130,70" \
  -stroke none -fill '#1f3f75' -font DejaVu-Sans-Bold -pointsize 44 -annotate +175+105 'Folivo' \
  -fill '#3a5a8c' -font DejaVu-Sans -pointsize 15 -annotate +178+130 'e-book compiler' \
  -fill '#d95200' -font DejaVu-Sans-Bold -pointsize 13 -annotate +178+160 'Version 2.1' \
  -type TrueColor BMP3:"$out"
