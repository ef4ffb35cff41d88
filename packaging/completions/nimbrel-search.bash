# bash completion for nimbrel-search
_nimbrel_search() {
  local cur prev
  _init_completion || return
  case $prev in
    --seconds | --cycles) return ;;
    --log)
      _filedir
      return
      ;;
  esac
  COMPREPLY=($(compgen -W '--seconds --cycles --refresh --json --watch --log --help --version' -- "$cur"))
} &&
  complete -F _nimbrel_search nimbrel-search
