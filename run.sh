#!/usr/bin/env bash
# Installs what is missing, builds the launcher and runs it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
# Build output goes to standard error so the launcher's own output stays clean.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
cmake --build build/release --target kelvarn-launcher >&2
exec build/release/kv-launcher/kelvarn-launcher "$@"
