#!/usr/bin/env bash
# scripts/install-deps derives its contrib source from the machine's own APT sources.
# Each case builds an /etc/apt of its own and compares what would be added.
# usage: contrib_sources.sh INSTALL-DEPS
set -euo pipefail
deps=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# usage: check NAME CODENAME EXPECTED  (the case's files are already in $etc)
check() {
    printf 'VERSION_CODENAME=%s\n' "$2" >"$work/os-release"
    local got
    got=$(APT_ETC="$etc" OS_RELEASE="$work/os-release" bash "$deps" --contrib-sources)
    if [ "$got" != "$3" ]; then
        echo "FAIL: $1"
        diff <(printf '%s\n' "$3") <(printf '%s\n' "$got") || true
        failed=1
    fi
}
new_case() {
    etc="$work/$1"
    mkdir -p "$etc/sources.list.d"
}

new_case deb822
cat >"$etc/sources.list.d/debian.sources" <<'X'
Types: deb
# a comment inside the stanza
URIs: file:/srv/archive/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb deb-src
URIs: file:/srv/archive/debian-security
Suites: bookworm-security
Components: main non-free-firmware
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
X
cat >"$etc/sources.list.d/vendor.sources" <<'X'
Types: deb
URIs: file:/srv/vendor
Suites: nodistro
Components: main
X
check "deb822 sources keep their URIs, suites and keys" bookworm "Types: deb
URIs: file:/srv/archive/debian
Suites: bookworm bookworm-updates
Components: contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: file:/srv/archive/debian-security
Suites: bookworm-security
Components: contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"

new_case one-line
cat >"$etc/sources.list" <<'X'
deb [arch=amd64 signed-by=/etc/apt/keyrings/a.gpg] file:/srv/a bookworm main
deb-src file:/srv/a bookworm main
# deb file:/srv/c bookworm main
deb file:/srv/b bookworm-security main non-free-firmware # trailing comment
deb file:/srv/x cloud-sdk-bookworm main
deb file:/srv/y bookworm non-free
X
check "one-line sources, deb-src, comments and other releases" bookworm "Types: deb
URIs: file:/srv/a
Suites: bookworm
Components: contrib
Architectures: amd64
Signed-By: /etc/apt/keyrings/a.gpg

Types: deb
URIs: file:/srv/b
Suites: bookworm-security
Components: contrib"

new_case inline-key
cat >"$etc/sources.list.d/debian.sources" <<'X'
Types: deb
URIs: file:/srv/archive/debian
Suites: bookworm sid
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD3K87ZM18gzyQZJD+w
 -----END PGP PUBLIC KEY BLOCK-----

Enabled: no
Types: deb
URIs: file:/srv/off
Suites: bookworm
Components: main
X
check "an inline key is copied whole; other suites and disabled sources are left out" bookworm "Types: deb
URIs: file:/srv/archive/debian
Suites: bookworm
Components: contrib
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD3K87ZM18gzyQZJD+w
 -----END PGP PUBLIC KEY BLOCK-----"

new_case nothing
cat >"$etc/sources.list.d/vendor.list" <<'X'
deb file:/srv/vendor stable main
X
check "no source of this release" bookworm ""

[ "$failed" -eq 0 ] || exit 1
echo "1 passed, 0 failed"
