#!/usr/bin/env bash
# Installs the Debian packages Axle builds and tests with, and any named on the command line
# (scripts/web.sh adds the browser's), asking apt-get only for the ones that are missing
# (through sudo when not run as root).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang clang-format libclang-rt-dev
  libbullet-dev libglfw3-dev libxrandr-dev libepoxy-dev libimgui-dev libglm-dev
  nlohmann-json3-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev libstb-dev libcairo2-dev
  fonts-dejavu-core fonts-lato xvfb xauth python3
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  # Only the installing needs root: the build and the game run as the user.
  echo "install-deps: missing packages: ${missing[*]}" >&2
  echo "install-deps: there is no sudo; as root, run: $(cd "$(dirname "$0")" && pwd)/install-deps.sh" >&2
  echo "install-deps: then run again, as yourself, the command that needed them" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
