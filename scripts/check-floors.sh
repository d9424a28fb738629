#!/usr/bin/env bash
# Checks that every folder of src/core and src/ui includes only folders on
# lower floors (docs/architecture.md, "Floors"). Prints each include that
# points up or sideways and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - <<'PY'
import os, re, sys

# Floor of each folder; the core stands wholly below the screens.
floors = {
    'core/base': 1, 'core/data': 2, 'core/app': 3,
    'core/lists': 4, 'core/users': 4, 'core/history': 4, 'core/attachments': 4, 'core/calls': 5,
    'core/search': 6, 'core/contacts': 6, 'core/mail': 6, 'core/reports': 6,
    'core/options': 6, 'core/setup': 6, 'core/sample': 6,
    'ui/widgets': 11, 'ui/lists': 12,
    'ui/calls': 13, 'ui/contacts': 13, 'ui/mail': 13, 'ui/options': 13,
    'ui/reports': 13, 'ui/search': 13, 'ui/setup': 13, 'ui/users': 13,
    'ui/app': 14,
}

def resolve(path):
    # The build searches src/core before src/ui.
    for top in ('core', 'ui'):
        if os.path.exists(os.path.join('src', top, path)):
            return top + '/' + path.split('/')[0]
    return None

bad = 0
for top in ('core', 'ui'):
    for folder in sorted(os.listdir(os.path.join('src', top))):
        here = top + '/' + folder
        if here not in floors:
            print(f'src/{here}: a folder without a floor; add it to scripts/check-floors.sh '
                  'and docs/architecture.md')
            bad += 1
            continue
        for name in sorted(os.listdir(os.path.join('src', here))):
            text = open(os.path.join('src', here, name), encoding='utf-8').read()
            for n, line in enumerate(text.splitlines(), 1):
                m = re.match(r'\s*#\s*include\s+"([a-z_]+/[^"]+)"', line)
                if not m:
                    continue
                there = resolve(m.group(1))
                if there is None or there == here:
                    continue
                if floors[there] >= floors[here]:
                    print(f'src/{here}/{name}:{n}: includes {m.group(1)} (src/{there}, '
                          f'floor {floors[there]}) from floor {floors[here]}')
                    bad += 1
sys.exit(1 if bad else 0)
PY
