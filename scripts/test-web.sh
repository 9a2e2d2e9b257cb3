#!/usr/bin/env bash
# The browser test: builds the game for the browser (scripts/web.sh --build-only, into
# build-web/), serves it on 127.0.0.1 and drives Debian's Chromium headless with a phone's
# viewport and touch (web/test/browser_test.cjs). Leaves build-web/race.png, a race in
# progress, and prints the figures it measured (frame rate, download, first frame).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="${AXLE_WEB_BUILD_DIR:-$root/build-web}"

"$root/scripts/web.sh" --build-only

echo "== float conversions of the browser's C++ library"
node "$out/axle_web_charconv_test.js"

log="$(mktemp)"
python3 "$root/web/serve.py" --root "$out/site" --host 127.0.0.1 --port 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 100); do
  grep -q '^Axle is served on' "$log" && break
  kill -0 "$server" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
address="$(sed -n 's/^Axle is served on \(http[^ ]*\).*/\1/p' "$log")"
[ -n "$address" ] || { echo "test-web: the server did not start" >&2; cat "$log" >&2; exit 1; }

echo "== browser test on $address"
node "$root/web/test/browser_test.cjs" "$address" "$out/npm" "$out"
