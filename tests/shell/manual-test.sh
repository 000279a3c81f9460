#!/usr/bin/env bash
# The manual pages render without a warning, have the sections a manual
# page needs, and name every command and option the program's --help names.
# Usage: manual-test.sh MANUAL-FOLDER TINTLATHE TINTLATHE-CLI
set -uo pipefail
command -v man >/dev/null || { echo "FAIL: man missing (scripts/deps.sh installs man-db)"; exit 1; }
folder=$(realpath "$1")
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for program in "$2" "$3"; do
    name=$(basename "$program")
    page=$folder/$name.1.gz
    [ -r "$page" ] || { fail "$page missing"; continue; }
    warnings=$(MANWIDTH=80 man --warnings=all -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$name.1: $warnings"
    rendered=$(MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null)
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO"; do
        grep -qx "$section" <<<"$rendered" || fail "$name.1 has no $section section"
    done
    help=$(QT_QPA_PLATFORM=offscreen "$program" --help) || fail "$name --help failed"
    # Every way to run the program, every option and variable --help names.
    while IFS= read -r line; do
        grep -qF -- "$line" <<<"$rendered" || fail "$name.1 lacks \"$line\", which --help shows"
    done < <(grep -E '^  [^ ]' <<<"$help" | sed -e 's/^  //' -e 's/   .*//')
    version=$("$program" --version)
    [ "$version" = "$name $(sed -n 's/.*"Tintlathe \([^"]*\)".*/\1/p' <(zcat "$page"))" ] ||
        fail "$name --version says \"$version\", unlike its manual page"
done

echo "manual pages: $failures failure(s)"
[ "$failures" -eq 0 ]
