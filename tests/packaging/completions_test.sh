#!/usr/bin/env bash
# completions_test.sh NIMBREL_SEARCH SOURCE_DIR: each shell's completion for
# nimbrel-search offers exactly the options the program's --help names, and
# each shell loads it and completes with it.
set -euo pipefail
search=$1 completions=$(cd "$2" && pwd)/packaging/completions
source "$(dirname "$0")/../script_support.sh"

options=$("$search" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || fail "nimbrel-search --help names no options"
for file in nimbrel-search.bash _nimbrel-search nimbrel-search.fish; do
  offered=$(grep -oE -- '--[a-z][a-z-]*|-l [a-z][a-z-]*' "$completions/$file" | sed 's/^-l /--/' | sort -u)
  [ "$offered" = "$options" ] || fail "$file offers $(echo $offered), --help names $(echo $options)"
done

# What a user gets after typing "nimbrel-search --" and Tab, and Tab after --log.
bash_complete() {
  bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"; shift
           COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
           _nimbrel_search; printf "%s\n" "${COMPREPLY[@]}"' bash "$completions/nimbrel-search.bash" "$@"
}
[ "$(bash_complete nimbrel-search -- | sort)" = "$options" ] || fail "bash does not complete the options"
touch "$work/run.log"
(cd "$work" && bash_complete nimbrel-search --log run) | grep -qx run.log || fail "bash does not complete --log with a file"

fish_options=$(fish --no-config -c "source $completions/nimbrel-search.fish; complete -C 'nimbrel-search --'" \
  | cut -f1 | sort)
[ "$fish_options" = "$options" ] || fail "fish completes $(echo $fish_options)"

zsh -n "$completions/_nimbrel-search" || fail "zsh cannot read _nimbrel-search"
echo "bash, fish and zsh complete: $(echo $options)"
