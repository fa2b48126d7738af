#!/usr/bin/env bash
# The hostile-book test under Xvfb: the driver compiles its crafted books with
# folivo-cli and opens them in reader windows.
#
#   run_hostile.sh FOLIVO_CLI INTERFACE_DLL DRIVER WORK_FOLDER
set -euo pipefail
cli=$1 stub=$2 driver=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
export FOLIVO_CLI="$cli" FOLIVO_STUB="$stub" FOLIVO_E2E_SHOTS="$work"
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
xvfb-run -a -s "-screen 0 1280x860x24" "$driver"
