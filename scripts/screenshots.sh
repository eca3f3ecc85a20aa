#!/bin/sh
# Saves pictures of the demo module's session for review: the main screen, the wizard and the progress
# window of the read, as PNG files in the folder given (default: ./screenshots).
# Usage: scripts/screenshots.sh [FOLDER] [BUILD_DIR]
set -eu
folder=${1:-screenshots}
build=${2:-build/release}
loader="$build/bin/qrl-loader"
if [ ! -x "$loader" ]; then
    echo "no $loader: build the program first (or give the build folder as second argument)" >&2
    exit 1
fi
mkdir -p "$folder"
# The pictures come from the windows themselves (QWidget::grab), so no display is needed.
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$loader" --demo --screenshot "$folder"
ls -l "$folder"/*.png
