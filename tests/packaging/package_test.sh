#!/usr/bin/env bash
# Builds the Debian package from a built tree, unpacks it, and checks that every file is in its
# place, that the version is the one both programs print, that the dependencies came from the
# linked libraries, that the programs are hardened, that the packaged sigrok decoder decodes a
# capture of the packaged tool, and that lintian, appstreamcli and desktop-file-validate find
# nothing wrong.
# Usage: package_test.sh BUILD_DIR VERSION. Exit 77 (skipped) when the package tools are missing.
set -euo pipefail
build=$1 version=$2

for tool in cpack dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate readelf \
    sigrok-cli; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

(cd "$build" && cpack -B "$work/out" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log"
    exit 1
}
deb=$work/out/tq330x_${version}_amd64.deb
[ -f "$deb" ] || { ls "$work/out"; echo "FAIL: no $deb"; exit 1; }

root=$work/root
dpkg-deb -x "$deb" "$root"
expected=(
    usr/bin/tq330x
    usr/bin/tq330x-eval
    usr/share/applications/tq330x-eval.desktop
    usr/share/icons/hicolor/scalable/apps/tq330x-eval.svg
    usr/share/metainfo/org.tq330x.eval.metainfo.xml
    usr/share/man/man1/tq330x.1.gz
    usr/share/man/man1/tq330x-eval.1.gz
    usr/share/bash-completion/completions/tq330x
    usr/share/doc/tq330x/copyright
    usr/share/doc/tq330x/changelog.gz
    usr/share/doc/tq330x/README.Debian
    usr/share/libsigrokdecode/decoders/tq330x/__init__.py
    usr/share/libsigrokdecode/decoders/tq330x/pd.py
)
for file in "${expected[@]}"; do
    [ -s "$root/$file" ] || fail "missing or empty: /$file"
done
for program in tq330x tq330x-eval; do
    [ -x "$root/usr/bin/$program" ] || fail "/usr/bin/$program is not executable"
done
# Nothing else: a stray file would be a file nobody meant to ship.
extra=$(cd "$root" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$extra" ] || fail "files not expected in the package: $extra"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
for program in tq330x tq330x-eval; do
    printed=$("$root/usr/bin/$program" --version)
    [ "$printed" = "$program $version" ] || fail "$program --version prints '$printed'"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6core6 libqt6widgets6 libqt6svg6; do
    [[ $depends == *"$library "* || $depends == *"$library," || $depends == *"$library" ]] ||
        fail "Depends lacks $library: $depends"
done
grep -q '^License: Expat' "$root/usr/share/doc/tq330x/copyright" || fail "copyright names no licence"
grep -q '\blp\b' "$root/usr/share/doc/tq330x/README.Debian" || fail "README.Debian says nothing of lp"
file "$root/usr/bin/tq330x" | grep -q ', stripped' || fail "tq330x is not stripped"

# Hardened as Debian builds its packages: relro and bind now, stack protector, fortify.
for program in tq330x tq330x-eval; do
    # Read whole first: grep -q ending a pipe early would fail it under pipefail.
    headers=$(readelf -lW "$root/usr/bin/$program")
    dynamic=$(readelf -dW "$root/usr/bin/$program")
    symbols=$(readelf --dyn-syms -W "$root/usr/bin/$program")
    grep -q GNU_RELRO <<<"$headers" || fail "$program: no relro"
    grep -Eq 'BIND_NOW|FLAGS.*\bNOW\b' <<<"$dynamic" || fail "$program: no bind now"
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program: no stack protector"
    grep -Eq '__[a-z]+_chk\b' <<<"$symbols" || fail "$program: no fortified calls"
done

# The packaged decoder reads a capture of the packaged tool.
"$root/usr/bin/tq330x" --board sim:temp=25.25 --settle 0 --capture "$work/read.vcd" \
    read TQ3301 temperature >/dev/null || fail "tq330x --capture"
SIGROKDECODE_DIR=$root/usr/share/libsigrokdecode/decoders PYTHONDONTWRITEBYTECODE=1 \
    sigrok-cli -I vcd -i "$work/read.vcd" -P tq330x -A tq330x=reads >"$work/decoded.txt" 2>&1 ||
    fail "sigrok-cli with the packaged decoder: $(cat "$work/decoded.txt")"
read_line='tq330x-1: TQ3301 temperature (address 0): code 513 (0x201) 25.25 °C'
grep -qxF "$read_line" "$work/decoded.txt" ||
    fail "the packaged decoder read: $(cat "$work/decoded.txt")"

# lintian: no error and no warning, and no hardening tag even among the information tags.
lintian --display-info --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>/dev/null || true
if grep -E '^[EW]: ' "$work/lintian.log"; then
    fail "lintian"
fi
if grep -E '^.: [^ ]+: hardening-' "$work/lintian.log"; then
    fail "lintian: hardening"
fi
appstreamcli validate --no-net "$root/usr/share/metainfo/org.tq330x.eval.metainfo.xml" ||
    fail "appstreamcli validate"
desktop-file-validate "$root/usr/share/applications/tq330x-eval.desktop" ||
    fail "desktop-file-validate"
# The metainfo names the desktop entry that ships and the version of the package.
grep -q '<launchable type="desktop-id">tq330x-eval.desktop</launchable>' \
    "$root/usr/share/metainfo/org.tq330x.eval.metainfo.xml" || fail "metainfo launchable"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.tq330x.eval.metainfo.xml" ||
    fail "metainfo release version"

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "package $deb: ${#expected[@]} files in place, hardened, decoder working;" \
    "lintian, appstreamcli and desktop-file-validate clean"
