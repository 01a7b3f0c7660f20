#!/usr/bin/env bash
# Builds the Debian package in Release (build/package/lexora_VERSION_ARCH.deb) and checks it:
# lintian on the package, desktop-file-validate and appstreamcli on the files it installs.
set -euo pipefail
LEXORA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$LEXORA_ROOT/tools/common.sh"
LEXORA_PACKAGES="$LEXORA_PACKAGES lintian dpkg-dev file"
lexora_install_packages

build="$LEXORA_ROOT/build/package"
lexora_build "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DLEXORA_TESTS=OFF
rm -f "$build"/lexora_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/lexora_*.deb)
echo "== $deb"
dpkg-deb --info "$deb"

echo "== lintian"
lintian --info --display-level ">=info" "$deb"

files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
dpkg-deb -x "$deb" "$files"
echo "== desktop-file-validate"
desktop-file-validate "$files"/usr/share/applications/*.desktop
echo "== appstreamcli validate"
appstreamcli validate --no-net "$files"/usr/share/metainfo/*.metainfo.xml
echo "== the package passed its checks"
