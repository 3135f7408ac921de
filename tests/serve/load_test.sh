#!/usr/bin/env bash
# 16 connections for 10 s against POST /api/design on loopback (wrk): every request answered 200,
# no socket error. load_test.sh ASTABLE. Exits 77 (skipped) without wrk.
set -euo pipefail
astable=$1
here="$(cd "$(dirname "$0")" && pwd)"
command -v wrk >/dev/null || { echo "wrk is not installed"; exit 77; }
err=$(mktemp)
trap 'kill "$server" 2>/dev/null || true; rm -f "$err"' EXIT
"$astable" serve --port 0 2>"$err" &
server=$!
for _ in $(seq 100); do grep -q "serving" "$err" && break; sleep 0.1; done
url=$(grep -o 'http://[^ ]*' "$err")
report=$(wrk -t 4 -c 16 -d 10s --timeout 5s -s "$here/design_post.lua" "${url}api/design")
echo "$report"
requests=$(awk '/requests in/ {print $1}' <<<"$report")
if grep -qE "Non-2xx|Socket errors" <<<"$report" || [ "${requests:-0}" -lt 16 ]; then
  echo "load test failed: errors, or fewer answers than connections" >&2
  exit 1
fi
kill -TERM "$server"
status=0
wait "$server" || status=$?
[ "$status" -eq 143 ] || { echo "the server ended with $status, not 143" >&2; exit 1; }
