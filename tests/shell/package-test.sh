#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh built in BUILD-FOLDER:
#   Contents  - what it holds and what it depends on
#   Runs      - unpacked into a scratch root, both programs answer and
#               tintlathe-cli converts
#   AppStream - its AppStream metadata validates
#   Lintian   - lintian reports no error
# Usage: package-test.sh BUILD-FOLDER Contents|Runs|AppStream|Lintian
set -euo pipefail
build=$(realpath "$1")
shopt -s nullglob
packages=("$build"/package/tintlathe_*.deb)
[ ${#packages[@]} -eq 1 ] || { echo "FAIL: no single package in $build/package"; exit 1; }
deb=${packages[0]}
need() { command -v "$1" >/dev/null || { echo "FAIL: $1 missing (scripts/deps.sh installs $2)"; exit 1; }; }
expect_equal() { [ "$1" = "$2" ] || { echo "FAIL: $3: \"$1\", expected \"$2\""; exit 1; }; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

case $2 in
Contents)
    for file in usr/bin/tintlathe usr/bin/tintlathe-cli usr/libexec/tintlathe-cli-images \
        usr/share/man/man1/tintlathe.1.gz usr/share/man/man1/tintlathe-cli.1.gz \
        usr/share/bash-completion/completions/tintlathe-cli usr/share/zsh/vendor-completions/_tintlathe-cli \
        usr/share/applications/tintlathe.desktop usr/share/mime/packages/tintlathe.xml \
        usr/share/icons/hicolor/256x256/apps/tintlathe.png usr/share/doc/tintlathe/copyright \
        usr/share/doc/tintlathe/changelog.gz; do
        [ -e "$root/$file" ] || { echo "FAIL: the package lacks /$file"; exit 1; }
    done
    ls "$root"/usr/share/metainfo/*.metainfo.xml >/dev/null
    # dpkg-shlibdeps found the libraries the programs link.
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc++6 qt6-qpa-plugins; do
        grep -q "\b$library\b" <<<"$depends" || { echo "FAIL: Depends lacks $library: $depends"; exit 1; }
    done
    echo "package contents: $(dpkg-deb -c "$deb" | wc -l) entries; Depends: $depends"
    ;;
Runs)
    cli=$root/usr/bin/tintlathe-cli
    version=$(dpkg-deb -f "$deb" Version)
    expect_equal "$("$cli" --version)" "tintlathe-cli $version" "tintlathe-cli --version"
    # Without a display: the window answers before it would connect to one.
    expect_equal "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/tintlathe" --version)" "tintlathe $version" \
        "tintlathe --version"
    work=$root/work
    mkdir "$work"
    "$cli" export win10style "$work/w.style"
    "$cli" convert "$work/w.style" "$work/w.fsf"
    expect_equal "$(head -c 13 "$work/w.fsf")" "FMX_STYLE 2.5" "the converted file's signature"
    # catalogue runs in the image program the package puts in libexec.
    expect_equal "$("$cli" catalogue "$work/w.fsf" | wc -l)" 6 "catalogue's entries"
    echo "the unpacked programs answer and convert"
    ;;
AppStream)
    need appstreamcli appstream
    appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
    ;;
Lintian)
    need lintian lintian
    # Errors fail; warnings are shown, and the README lists those accepted.
    lintian --fail-on error --tag-display-limit 0 "$deb"
    echo "lintian: no error"
    ;;
*)
    echo "unknown check $2"
    exit 2
    ;;
esac
