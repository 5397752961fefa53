#!/usr/bin/env bash
# Fails when files of one folder include each other, directly or in a
# circle. A module is a header and its source (X.h and X.cpp); module A
# depends on module B of the same folder when a file of A includes "B.h".
# Any circle among those is reported, so each folder keeps its arrows one way.
#
#   tools/ci-include-cycles.sh
set -euo pipefail
. "$(dirname "$0")/script-usage.sh"
script_no_arguments "$@"
cd "$(dirname "$0")/.."
git ls-files '*.h' '*.cpp' | python3 -c '
import os, re, sys
from collections import defaultdict

include = re.compile(r"^\s*#\s*include\s+\"([^\"/]+)\.h\"", re.M)
folders = defaultdict(dict)  # folder -> module -> set of modules it includes
for path in sys.stdin.read().split():
    folder, name = os.path.split(path)
    module = os.path.splitext(name)[0]
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    folders[folder].setdefault(module, set()).update(include.findall(text))

circles = []
for folder, graph in sorted(folders.items()):
    headers = {m for m in graph if os.path.exists(os.path.join(folder, m + ".h"))}
    edges = {m: sorted(d & headers - {m}) for m, d in graph.items()}
    state = {}
    def visit(m, trail):
        state[m] = 1
        trail.append(m)
        for n in edges.get(m, []):
            if state.get(n) == 1:
                circles.append(folder + ": " + " -> ".join(trail[trail.index(n):] + [n]))
            elif n not in state:
                visit(n, trail)
        trail.pop()
        state[m] = 2
    for m in sorted(edges):
        if m not in state:
            visit(m, [])
if circles:
    print("ci-include-cycles: files of one folder include each other:", file=sys.stderr)
    for c in circles:
        print("  " + c, file=sys.stderr)
    sys.exit(1)
print("ci-include-cycles: %d folders, no include circles" % len(folders))
'
