#!/usr/bin/env bash
# Installs what the build needs on a Debian 12 machine (as root) and configures + builds one tree.
# Sourced by run.sh and test.sh.

cindral_packages=(build-essential cmake ninja-build pkg-config libgtest-dev libbenchmark-dev
                  clang libclang-rt-14-dev qt6-base-dev)

cindral_install_packages() {
    local missing=()
    for p in "${cindral_packages[@]}" "$@"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" = 0 ] || sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# cindral_build DIR [cmake options...]
cindral_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}
