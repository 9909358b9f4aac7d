#!/usr/bin/env bash
# Fetches Debian's own kernel, the package that linux-image-amd64 depends on, into CACHE (once per kernel
# version) and prints the folder that holds its image (vmlinuz) and its IR modules (modules/). dpkg-deb -x
# only unpacks: nothing is installed on the host and no initramfs is built for it.
set -euo pipefail
cache=$1
mkdir -p "$cache"

kernel_package() {
  apt-cache depends linux-image-amd64 2>/dev/null | awk '$1 == "Depends:" && $2 ~ /^linux-image-/ { print $2; exit }'
}

package=$(kernel_package)
if [ -z "$package" ] && [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq >&2
  package=$(kernel_package)
fi
if [ -z "$package" ]; then
  # Without package lists, an earlier download serves.
  package=$(ls -1 "$cache" | grep '^linux-image-' | sort -V | tail -n 1 || true)
  [ -n "$package" ] || { echo "kernel-package.sh: linux-image-amd64 is unknown to apt; run apt-get update" >&2; exit 1; }
fi

folder=$cache/$package
if [ ! -e "$folder/.unpacked" ]; then
  download=$(mktemp -d "$cache/download.XXXXXX")
  trap 'rm -rf "$download"' EXIT
  # As root, apt would hand the download to its own unprivileged user, who cannot write here.
  sandbox=()
  [ "$(id -u)" -ne 0 ] || sandbox=(-o APT::Sandbox::User=root)
  # Package lists older than the archive name a file it no longer has: read them anew once.
  (cd "$download" && apt-get download -qq "${sandbox[@]}" "$package" >&2) ||
    { [ "$(id -u)" -eq 0 ] && apt-get update -qq >&2 &&
      (cd "$download" && apt-get download -qq "${sandbox[@]}" "$package" >&2); }
  dpkg-deb -x "$download"/*.deb "$download/root"
  # The tier needs the kernel and its IR modules: a few megabytes of the package's 400.
  rm -rf "$folder"
  mkdir -p "$folder/modules"
  cp "$download"/root/boot/vmlinuz-* "$folder/vmlinuz"
  cp "$download"/root/lib/modules/*/kernel/drivers/media/rc/*.ko* "$folder/modules/"
  touch "$folder/.unpacked"
fi
echo "$folder"
