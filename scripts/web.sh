#!/usr/bin/env bash
# The game in the browser: installs what is missing (Debian's emscripten, chromium for the
# tests, Node and the npm packages of web/package-lock.json), builds build-web/ and serves it
# on http://127.0.0.1:8080/.
#
#   scripts/web.sh [--host ADDR] [--port N]   build, then serve (--host 0.0.0.0 lets a phone on
#                                             the same network open it)
#   scripts/web.sh --build-only               build and stop (scripts/test-web.sh)
#
# Bullet and Dear ImGui come from Debian's source packages at the versions the desktop build
# links, fetched with a sources list of the build folder's own (the machine's apt setup is
# left alone) and compiled once; later builds reuse their objects.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="${AXLE_WEB_BUILD_DIR:-$root/build-web}"
host=127.0.0.1
port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --host) host="$2"; shift 2 ;;
    --port) port="$2"; shift 2 ;;
    --build-only) serve=0; shift ;;
    *) echo "web.sh: unknown option $1 (expected --host ADDR, --port N or --build-only)" >&2; exit 1 ;;
  esac
done

extra=(emscripten chromium dpkg-dev)
command -v node >/dev/null 2>&1 || extra+=(nodejs)
command -v npm >/dev/null 2>&1 || extra+=(npm)
"$root/scripts/install-deps.sh" "${extra[@]}"

# Debian's em++ finds its JavaScript helpers (acorn) among Debian's node modules, which a
# node from elsewhere does not search.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# source_of PACKAGE: the unpacked Debian source of the installed PACKAGE, fetched once.
apt_dir="$out/apt"
source_of() {
  local name version plain dir
  name="$(dpkg-query -W -f='${source:Package}' "$1")"
  version="$(dpkg-query -W -f='${source:Version}' "$1")"
  plain="${version#*:}"  # without the epoch, as in the file names
  dir="$apt_dir/src/$name-${plain%-*}"
  if [ ! -f "$apt_dir/src/.$name-$version.done" ]; then
    local codename apt_options
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/src"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $codename main" \
      > "$apt_dir/sources.list"
    apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/nonexistent
                 -o "Dir::State::Lists=$apt_dir/lists" -o APT::Sandbox::User=root)
    [ -n "$(ls "$apt_dir/lists" 2>/dev/null | grep -v partial)" ] || apt-get "${apt_options[@]}" update -q >&2
    (cd "$apt_dir/src" && apt-get "${apt_options[@]}" source --download-only -q "$name=$version" >&2 &&
       rm -rf "$dir" && dpkg-source -x --no-check "${name}_$plain.dsc" "$dir" >/dev/null)
    touch "$apt_dir/src/.$name-$version.done"
  fi
  echo "$dir"
}
bullet="$(source_of libbullet-dev)"
imgui="$(source_of libimgui-dev)"

jobs=()
[ -n "${AXLE_JOBS:-}" ] && jobs=(--parallel "$AXLE_JOBS")
emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 \
  -DCMAKE_C_FLAGS_RELEASE=-O2 -DAXLE_BULLET_SOURCE="$bullet" -DAXLE_IMGUI_SOURCE="$imgui" >/dev/null
cmake --build "$out" "${jobs[@]}"

# The test driver's packages, pinned by web/package-lock.json, installed when it changes.
npm_dir="$out/npm"
if ! cmp -s "$root/web/package-lock.json" "$npm_dir/package-lock.json"; then
  mkdir -p "$npm_dir"
  cp "$root/web/package.json" "$root/web/package-lock.json" "$npm_dir/"
  (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi

[ "$serve" -eq 1 ] || exit 0
exec python3 "$root/web/serve.py" --root "$out/site" --host "$host" --port "$port"
