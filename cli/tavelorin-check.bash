# Completion of tavelorin-check's options in bash (installed where bash-completion
# finds it by the command's name). A word after -n, -f or -o is a file name; a
# word of '-' and digits is an item, not an option, and is left alone.
_tavelorin_check() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  case $prev in
    -n | --numbers | -f | --file | -o | --output)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return 0
      ;;
  esac
  case $cur in
    -[0-9]*) ;;
    -*)
      mapfile -t COMPREPLY < <(compgen -W "-n --numbers -f --file --csv -o --output --hits
        --summary -h --help -V --version" -- "$cur")
      ;;
  esac
  return 0
}
complete -F _tavelorin_check tavelorin-check
