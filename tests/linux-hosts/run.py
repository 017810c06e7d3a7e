#!/usr/bin/python3
"""Runs Velmora for Linux in one real notification-area host from Debian.

  run.py HOST --velmora BINARY --pictures DIR [--keep]
  run.py --list

Under tests/linux/with-private-buses.sh and an X server of its own with a
window manager (tools/xvfb-run.sh). The helpers are the end-to-end tier's
(tests/linux-e2e/e2e). Exits 0 when every check passed, 1 when one failed,
2 on bad usage.
"""
import argparse
import os
import sys
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, '..', 'linux-e2e'))

from e2e import checks  # noqa: E402
from hosts.scenarios import SCENARIOS  # noqa: E402
import hosts.wayland  # noqa: E402,F401 (its scenario registers)


def main():
    if sys.argv[1:] == ['--list']:
        print(';'.join(SCENARIOS))  # for CMake: a test for each
        return 0
    parser = argparse.ArgumentParser()
    parser.add_argument('scenario', choices=sorted(SCENARIOS))
    parser.add_argument('--velmora', required=True)
    parser.add_argument('--pictures', required=True)
    parser.add_argument('--keep', action='store_true', help='keep the work folder with the logs')
    options = parser.parse_args()
    checks.log(f'host {options.scenario}')
    try:
        SCENARIOS[options.scenario](os.path.abspath(options.velmora), os.path.abspath(options.pictures), options.keep)
    except checks.Abort as stop:
        checks.log(f'stopped: {stop}')
    except Exception:  # the run itself broke: say where
        checks.fatal(traceback.format_exc())
    n = checks.failures()
    checks.log(f'{n} check(s) failed' if n else 'all checks passed')
    return 1 if n else 0


if __name__ == '__main__':
    sys.exit(main())
