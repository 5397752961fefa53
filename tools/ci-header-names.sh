#!/usr/bin/env bash
# Fails when two tracked headers share a file name. Includes are written by
# bare name ("Arguments.h"), so a second header of that name is one include
# path away from the wrong file.
#
#   tools/ci-header-names.sh
set -euo pipefail
. "$(dirname "$0")/script-usage.sh"
script_no_arguments "$@"
cd "$(dirname "$0")/.."
same=$(git ls-files '*.h' '*.hpp' | awk -F/ '{print $NF "\t" $0}' | sort |
  awk -F'\t' '{paths[$1] = paths[$1] "  " $2 "\n"; count[$1]++}
              END {for (n in count) if (count[n] > 1) printf "%s", paths[n]}')
if [ -n "$same" ]; then
  echo "ci-header-names: headers of the same name in two folders; give each a name of its own:" >&2
  printf '%s' "$same" >&2
  exit 1
fi
echo "ci-header-names: $(git ls-files '*.h' '*.hpp' | wc -l) headers, no two of the same name"
