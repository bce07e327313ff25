#!/usr/bin/env bash
# The style the project keeps, checked by tools; any finding fails.
#   scripts/lint.sh --format-only          clang-format over every tracked source file
#   scripts/lint.sh --tidy-only BUILD_DIR  clang-tidy (.clang-tidy) over every tracked .cpp, with
#                                          the compile commands of BUILD_DIR
#   scripts/lint.sh BUILD_DIR              both
#   scripts/lint.sh --analyze BUILD_DIR    clang-tidy with the static analyzer too (slow)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
format=1 tidy=1 build="" checks=()
case "${1:-}" in
    --format-only) tidy=0 ;;
    --tidy-only) format=0; build=${2:-} ;;
    --analyze)
        format=0; build=${2:-}
        checks=("-checks=clang-analyzer-*,-clang-analyzer-cplusplus.NewDeleteLeaks,-clang-analyzer-optin.cplusplus.VirtualCall")
        ;;
    *) build=${1:-} ;;
esac

if [ "$format" -eq 1 ]; then
    mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
    clang-format --dry-run -Werror "${sources[@]}"
    echo "clang-format: ${#sources[@]} files formatted"
fi

if [ "$tidy" -eq 1 ]; then
    [ -f "$build/compile_commands.json" ] || { echo "usage: scripts/lint.sh [--tidy-only] BUILD_DIR" >&2; exit 2; }
    # Only tracked files: what moc, uic and rcc generate is not ours. The fuzz targets are built by
    # another compiler setup and are checked where they are built.
    mapfile -t units < <(git ls-files -- '*.cpp' | grep -v -E '^tests/fuzz/')
    log="$build/clang-tidy.log"
    # GCC's own warning options in the compile commands mean nothing to clang.
    if ! run-clang-tidy -quiet -p "$build" -j "$(nproc)" -extra-arg=-Wno-unknown-warning-option "${checks[@]}" \
        "${units[@]/#/$root/}" >"$log" 2>&1; then
        grep -E '(error|warning):' "$log" | sed -e 's/\x1b\[[0-9;]*m//g' | sort -u | head -200
        echo "clang-tidy: findings above (whole output in $log)" >&2
        exit 1
    fi
    echo "clang-tidy: ${#units[@]} files, no findings"
fi
