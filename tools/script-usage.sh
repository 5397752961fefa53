# Sourced by the scripts in tools/: their --help, and their refusal of
# arguments they do not know. Source it before the script changes folder. A script's usage is its leading comment block,
# so the two never drift apart.
#
#   script_usage               prints the calling script's leading comment
#   script_refuse MESSAGE      MESSAGE and the usage on stderr, exit status 2
#   script_help_or_refuse ARG  for an argument the script has no use for:
#                              -h or --help prints the usage and exits 0,
#                              anything else is refused
#   script_no_arguments "$@"   for a script that takes none

# Taken when sourced, before the script changes folder.
script_path=$(readlink -f "$0")

script_usage() {
  # From the second line (past #!) to the first line that is not a comment.
  sed -n '2,/^[^#]/{/^#/!d;s/^# \{0,1\}//;p}' "$script_path"
}

script_refuse() {
  echo "$(basename "$0" .sh): $*" >&2
  script_usage >&2
  exit 2
}

script_help_or_refuse() {
  case $1 in
    -h | --help) script_usage; exit 0 ;;
    -*) script_refuse "unknown option $1" ;;
    *) script_refuse "unexpected argument $1" ;;
  esac
}

script_no_arguments() {
  if [ $# -gt 0 ]; then script_help_or_refuse "$1"; fi
}
