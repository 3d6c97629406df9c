#!/usr/bin/env bash
# Try the client: installs what the build needs, builds 客户端, 升级 and the server double, starts
# the double on 127.0.0.1:18981 with its demo data, and starts the client from a program folder
# of its own that points at it. The double stops when the client ends.
# Run as root on Debian 12 from anywhere inside the checkout, in a desktop session (the client
# is a window on the screen).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

packages=(cmake g++ make qt6-base-dev qt6-5compat-dev qt6-translations-l10n zlib1g-dev libgl-dev fonts-noto-cjk)
bash scripts/install-packages.sh "${packages[@]}"

build="$repo/build-demo"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)" --target client_program updater_program docserver_program

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-demo: no display; start this from a desktop session (or set DISPLAY)." >&2
  exit 1
fi

# The program folder: the two programs, the background picture, TEMP for downloads, and
# sys1.ini (GBK) with the double's address.
demo="$build/demo"
program="$demo/program"
mkdir -p "$program/pic" "$program/TEMP" "$demo/data"
cp -f "$build/src/app/客户端" "$program/"
if [ -f "$build/src/updater/升级" ]; then
  cp -f "$build/src/updater/升级" "$program/"
fi
cp -f "$repo/src/app/pic/tp.jpg" "$program/pic/tp.jpg"
printf '[服务器]\r\n服务器IP=127.0.0.1\r\n' | iconv -f UTF-8 -t GBK > "$program/sys1.ini"

port=18981
"$build/tests/docserver/docserver" --port "$port" --data "$demo/data" > "$demo/docserver.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT

for _ in $(seq 1 100); do
  if grep -q "listening" "$demo/docserver.log" 2>/dev/null; then
    break
  fi
  if ! kill -0 "$server" 2>/dev/null; then
    echo "run-demo: the server double did not start:" >&2
    cat "$demo/docserver.log" >&2
    exit 1
  fi
  sleep 0.1
done
if ! grep -q "listening" "$demo/docserver.log"; then
  echo "run-demo: the server double did not start listening on port $port." >&2
  exit 1
fi

cat <<TEXT
Server double on 127.0.0.1:$port (log: $demo/docserver.log, files: $demo/data).
Demo users, all with the password 123456:
  admin (submit, review at both levels), 张老师 / 刘老师 (submit), 李主任 (first-level review),
  王校长 (second-level review), 赵老师 (submit, first-level review).
Starting the client from $program; close it to stop the server double.
TEXT

cd "$program"
"$program/客户端" || true
