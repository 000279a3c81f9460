#!/usr/bin/env bash
# The zsh completion of tintlathe-cli parses, and zsh's completion system
# loads it for the command.
# Usage: zsh-completion-test.sh COMPLETION-FOLDER
set -euo pipefail
command -v zsh >/dev/null || { echo "FAIL: zsh missing (scripts/deps.sh installs it)"; exit 1; }
folder=$(realpath "$1")
zsh -n "$folder/_tintlathe-cli"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
loaded=$(HOME=$home ZDOTDIR=$home zsh -f -c "fpath=('$folder' \$fpath); autoload -Uz compinit; compinit -u -d '$home/zcompdump'; print -r -- \${_comps[tintlathe-cli]}")
[ "$loaded" = _tintlathe-cli ] || { echo "FAIL: zsh completes tintlathe-cli with '$loaded'"; exit 1; }
echo "zsh completion loads"
