#!/usr/bin/env bash
# The long run of the kill test: KILLS (100) kills at random moments while the safety net
# writes recovery copies, saves and backups of the 100,000-item database (about 100 MB, strongly
# encrypted; pass --plain for an unencrypted one). Outside ./test: it takes a while and needs
# about 1 GB of disk. Further arguments go to the program (see tests/kills/safety_net_kills.cpp).
set -euo pipefail
LEXORA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$LEXORA_ROOT/tools/common.sh"

lexora_install_packages
lexora_build_release safety_net_kills
build="$LEXORA_ROOT/build/release"
"$build/tests/safety_net_kills" --kills "${KILLS:-100}" --items 100000 --longest-ms 5000 "$@"
