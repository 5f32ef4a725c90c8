#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the
# release build, then the build with AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
# KV_JOBS caps the compiler and test processes run at once (default: one a core).
jobs=${KV_JOBS:-$(nproc)}
# The test code is compiled alike in both builds; with paths taken relative to
# the tree, the sanitizer build finds its objects in the compiler cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_WERROR=ON
cmake --build build/release --parallel "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_BENCH=OFF -DKV_WERROR=ON
cmake --build build/asan --parallel "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs"
