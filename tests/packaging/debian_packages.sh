#!/usr/bin/env bash
# Builds the two Debian packages the Debian way, from a copy of the source tree in a temporary folder (a
# package build writes into the tree it runs in), and checks both with lintian: no error, no warning.
#   debian_packages.sh SOURCE_DIR
# Exits 77 (skipped) when the packaging tools are not installed.
set -euo pipefail
source_dir=$1

missing=()
command -v dpkg-buildpackage >/dev/null || missing+=(dpkg-dev)
command -v dh >/dev/null || missing+=(debhelper)
command -v lintian >/dev/null || missing+=(lintian)
if [ ${#missing[@]} -gt 0 ]; then
  printf -v names '%s, ' "${missing[@]}"
  echo "skipped: building and checking the Debian packages needs the packages ${names%, }, not installed here (scripts/deps installs them)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/quorvane
mkdir "$tree"

# The files of the working tree, changed or new ones included, without build folders or anything else
# that git ignores; outside a git checkout, everything but the build folders.
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
     tar -c --null -T - -f -) | tar -x -C "$tree"
else
  tar -c -C "$source_dir" --exclude-vcs --exclude='./build*' --exclude='./obj-*' -f - . | tar -x -C "$tree"
fi

echo "== dpkg-buildpackage -us -uc -b (log: its last lines on failure)"
if ! (cd "$tree" && nice dpkg-buildpackage -us -uc -b -j"$(nproc)") >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  exit 1
fi
debs=("$work"/quorvane_*.deb "$work"/quorvane-sampler_*.deb)
ls -l "${debs[@]}"

echo "== lintian --fail-on error,warning --display-info ${debs[*]##*/}"
lintian --fail-on error,warning --display-info "${debs[@]}"
echo "lintian: no error and no warning"
