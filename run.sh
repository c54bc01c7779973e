#!/usr/bin/env bash
# Sets everything up and starts Cindral on MAP (or on the shipped sample map).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
cindral_install_packages
cindral_build build/release -DCINDRAL_TESTS=OFF -DCINDRAL_BENCH=OFF
map=${1:-assets/sample.map}
if [ -x build/release/cindral ]; then
    exec build/release/cindral "$map"
fi
exec build/release/cindral-tool info "$map"
