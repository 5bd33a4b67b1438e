# bash completion for vlmsg (made by 'vlmsg completion bash' from its option table)
_vlmsg() {
  local cur prev words cword
  _init_completion 2>/dev/null || {
    cur="${COMP_WORDS[COMP_CWORD]}"; prev="${COMP_WORDS[COMP_CWORD-1]}"
    words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD
  }
  local commands="show sample tag code gallery render design zenity check completion"
  local show_opts="--help --text --text-file --title --buttons --default --escape --captions --timeout --no-markup --strict --focus --width --icon --scheme --font --fore-color --back-color --sound --no-sound --no-close --attach --properties --control --close-on --tty --headless --screen --input --input-file --listen --output --events --render --layout --exit-result --exit-codes"
  case "$prev" in
    --text-file) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --buttons) COMPREPLY=($(compgen -W "ok okcancel cancelretryignore yesnocancel yesno retrycancel" -- "$cur")); return ;;
    --default) COMPREPLY=($(compgen -W "first second third" -- "$cur")); return ;;
    --escape) COMPREPLY=($(compgen -W "first second third" -- "$cur")); return ;;
    --captions) COMPREPLY=($(compgen -W "auto de en" -- "$cur")); return ;;
    --focus) COMPREPLY=($(compgen -W "default first-field" -- "$cur")); return ;;
    --icon) COMPREPLY=($(compgen -W "none critical question exclamation information" -- "$cur") $(compgen -f -- "$cur")); return ;;
    --scheme) COMPREPLY=($(compgen -W "blue silver olive" -- "$cur")); return ;;
    --sound) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --properties) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --input-file) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --output) COMPREPLY=($(compgen -W "json text none" -- "$cur")); return ;;
    --events) COMPREPLY=($(compgen -W "jsonl" -- "$cur")); return ;;
    --render) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --exit-codes) COMPREPLY=($(compgen -W "zenity" -- "$cur")); return ;;
    completion) COMPREPLY=($(compgen -W "bash zsh fish" -- "$cur")); return ;;
  esac
  local cmd="${words[1]}"
  if [[ $cword -eq 1 && "$cur" != -* ]]; then
    COMPREPLY=($(compgen -W "$commands" -- "$cur"))
  elif [[ $cword -eq 1 ]]; then
    COMPREPLY=($(compgen -W "$show_opts --version" -- "$cur"))
  elif [[ "$cmd" == "show" || "$cmd" == "sample" || "$cmd" == -* ]]; then
    COMPREPLY=($(compgen -W "$show_opts" -- "$cur"))
  elif [[ "$cur" == -* ]]; then
    COMPREPLY=($(compgen -W "--help" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -F _vlmsg vlmsg
