# Sourced by ./run and ./test: installs the Debian packages the build, the tests and the peer
# tools need, when any is missing.
DIGESTOR_PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-svg-dev qt6-l10n-tools qt6-translations-l10n
    libcrypto++-dev libssl-dev zlib1g-dev libisal-dev librhash-dev libgcrypt20-dev
    libsodium-dev libb2-dev
    libgtest-dev libgmock-dev clang-format clang-tidy
    coreutils rhash cksfv openssl
    xvfb xauth fonts-liberation
    desktop-file-utils appstream shared-mime-info dpkg-dev file lintian
)

digestor_ensure_packages() {
    local missing=()
    local pkg
    for pkg in "${DIGESTOR_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "These Debian packages are missing and this user is not root:" >&2
            echo "  apt-get install ${missing[*]}" >&2
            echo "Run that command as root (or install sudo), then run this script again." >&2
            exit 1
        fi
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Only ./fuzz needs these: clang and its libFuzzer runtime. ./test does not.
DIGESTOR_FUZZ_PACKAGES=(clang libclang-rt-dev)

digestor_ensure_fuzz_packages() {
    local saved=("${DIGESTOR_PACKAGES[@]}")
    DIGESTOR_PACKAGES=("${DIGESTOR_FUZZ_PACKAGES[@]}")
    digestor_ensure_packages
    DIGESTOR_PACKAGES=("${saved[@]}")
}
