#!/bin/bash
# The bash completion offers every option that --help lists, and no other, and
# file names after -n, -f and -o.
#   completion_test.sh COMPLETION_FILE TAVELORIN_CHECK
set -eu
completion=$1
program=$2
# shellcheck source=/dev/null
source "$completion"

complete_words() {  # the words offered for the command line "$@" (its last word completed)
  COMP_WORDS=(tavelorin-check "$@")
  COMP_CWORD=$(($#))
  _tavelorin_check
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

listed=$("$program" --help | grep -oE -- '(^|[ ,])--?[a-zA-Z]+' | tr -d ' ,' | sort -u)
offered=$(complete_words - | sort -u)
if [ "$listed" != "$offered" ]; then
  echo "--help lists:"; echo "$listed"; echo "completion offers:"; echo "$offered"
  exit 1
fi
[ "$(complete_words --su)" = "--summary" ] || { echo "--su: $(complete_words --su)"; exit 1; }
[ -z "$(complete_words -5)" ] || { echo "-5 completed as an option"; exit 1; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
touch "$folder/cards.txt"
cd "$folder"
for option in -n --file -o; do
  [ "$(complete_words "$option" ca)" = "cards.txt" ] || { echo "$option ca: no file"; exit 1; }
done
echo ok
