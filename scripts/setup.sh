#!/usr/bin/env bash
# Installs what the build needs on a Debian 12 machine (as root) and configures + builds one tree.
# Sourced by run.sh and test.sh.

cindral_packages=(build-essential cmake ninja-build pkg-config libgtest-dev libbenchmark-dev
                  clang libclang-rt-14-dev qt6-base-dev
                  xvfb xauth fonts-liberation ccache xdotool imagemagick python3)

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
# Optimised as the benchmarks are measured (-O2), without debug information: it halves the
# compile time on a two-core machine. CINDRAL_TARGETS limits what is built.
cindral_build() {
    local dir=$1
    shift
    # ccache with the checkout as its base directory: a clean clone in another folder on the same
    # machine hits the objects of earlier builds (paths inside the tree are made relative).
    local launcher=()
    if command -v ccache >/dev/null; then
        # Preprocessor mode: the key is the preprocessed text itself, so an object compiled in
        # another checkout against other headers can never be handed out (direct mode did so
        # here once, with several checkouts of different versions sharing one cache).
        export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 CCACHE_COMPILERCHECK=content CCACHE_NODIRECT=1
        export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        "${launcher[@]}" "$@" >/dev/null
    if [ -n "${CINDRAL_TARGETS:-}" ]; then
        # shellcheck disable=SC2086
        cmake --build "$dir" -j "$(nproc)" --target $CINDRAL_TARGETS
    else
        cmake --build "$dir" -j "$(nproc)"
    fi
}
