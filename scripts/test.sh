#!/usr/bin/env bash
# Installs what the build and the tests need, builds everything with warnings as errors and
# runs every test. Run as root on Debian 12 from anywhere inside the checkout.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make qt6-base-dev qt6-5compat-dev zlib1g-dev
          xvfb xauth xdotool fonts-noto-cjk libgl-dev)
bash scripts/install-packages.sh "${packages[@]}"

build=build-test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNVIK_WERROR=ON
cmake --build "$build" -j"$(nproc)"
# The tests that start the real programs need a display; the others run offscreen. Without
# -noreset the server resets when its last client leaves and refuses the next one meanwhile
# (the updater starts just as the client ends).
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j"$(nproc)"
