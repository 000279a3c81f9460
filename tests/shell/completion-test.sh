#!/usr/bin/env bash
# Runs tintlathe-cli's bash completion on partial command lines, as bash
# does on Tab, and checks its word lists against the program itself.
# Usage: completion-test.sh COMPLETION-SCRIPT TINTLATHE-CLI
set -uo pipefail
export LC_ALL=C
completion=$(realpath "$1")
cli=$(realpath "$2")

framework=/usr/share/bash-completion/bash_completion
[ -r "$framework" ] || { echo "FAIL: $framework missing (scripts/deps.sh installs bash-completion)"; exit 1; }
# shellcheck source=/dev/null
source "$framework"
# shellcheck source=/dev/null
source "$completion"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
touch a.style b.fsf c.png d.txt
mkdir sub

# The completions of line with the cursor at its end, sorted, on one line.
# Words are split as readline splits them, "=" standing alone.
complete_line() {
    local line=$1 split=${1//=/ = }
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"$split"
    [[ $line == *[\ =] ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tintlathe_cli tintlathe-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ' -
}

failures=0
expect() {
    local line=$1 expected=$2 actual
    actual=$(complete_line "$line")
    if [ "$actual" != "$expected" ]; then
        echo "FAIL: '$line' completes to '$actual', expected '$expected'"
        failures=$((failures + 1))
    fi
}

styles='a.style b.fsf sub'
expect 'tintlathe-cli ' '--help --version catalogue convert export image-import images palette recolour'
expect 'tintlathe-cli im' 'image-import images'
expect 'tintlathe-cli --v' '--version'
expect 'tintlathe-cli export w' 'win10style win7style win8style'
expect 'tintlathe-cli export win10style ' "$styles"
expect 'tintlathe-cli convert ' "$styles"
expect 'tintlathe-cli convert a.style ' "$styles"
expect 'tintlathe-cli convert a.style b' 'b.fsf'
expect 'tintlathe-cli convert a.style out.fsf --format ' 'binary indexed text'
expect 'tintlathe-cli convert a.style out.fsf --format=i' 'indexed'
expect 'tintlathe-cli convert --format text ' "$styles"
expect 'tintlathe-cli catalogue --' '--json'
expect 'tintlathe-cli catalogue --json ' "$styles"
expect 'tintlathe-cli images a.style ' 'sub'
expect 'tintlathe-cli image-import a.style x.png=1 ' 'a.style b.fsf c.png d.txt sub'
expect 'tintlathe-cli image-import a.style x.png=1 c.png ' "$styles"
expect 'tintlathe-cli recolour a.style out.style --' '--adjust= --all-bitmaps --font= --match= --no-color-properties --replace= --shift= --tolerance='
expect 'tintlathe-cli palette ' "$styles"
expect 'tintlathe-cli recolour --match #FF0000:#00FF00 ' "$styles"
expect 'tintlathe-cli recolour --adjust 10,0,0 ' "$styles"
expect 'tintlathe-cli recolour a.style out.style --font ' ''

# The lists agree with the program: its commands as --help shows them, its
# built-in styles as export names them when it does not know one.
commands=$("$cli" --help | sed -n '/^Usage:/,/^$/s/^  tintlathe-cli \([a-z-]*\) .*/\1/p' | sort | paste -sd ' ' -)
expect 'tintlathe-cli ' "--help --version $commands"
builtin=$("$cli" export no-such-style "$dir/x.style" 2>&1 | sed -n 's/.*the styles are: //p' | tr -d ',' | tr ' ' '\n' | sort | paste -sd ' ' -)
[ -n "$builtin" ] || { echo "FAIL: export named no built-in styles"; failures=$((failures + 1)); }
expect 'tintlathe-cli export ' "$builtin"

echo "bash completion: $failures failure(s)"
[ "$failures" -eq 0 ]
