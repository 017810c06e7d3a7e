#!/usr/bin/python3
"""Runs one row of the hostile table against Velmora for Linux.

  run.py ROW --velmora BINARY --pictures DIR [--keep]
  run.py --list        the rows as NAME:NEEDS, for CMake

Under tests/linux/with-private-buses.sh and an X server of its own with a
window manager (tools/xvfb-run.sh), itself under as-needed.sh. Exits 0 when
every check passed, 1 when one failed, 77 when the machine cannot make the
row's fault (the reason is printed), 2 on bad usage.
"""
import argparse
import os
import sys
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'linux-e2e'))
sys.path.insert(0, HERE)

from e2e import checks  # noqa: E402
from e2e.desk import Desk  # noqa: E402
from rows import ROWS, Skip  # noqa: E402
from trial import Trial, check_consent, check_settings, check_told  # noqa: E402

SKIPPED = 77


def run(name, binary, pictures, keep):
    row = ROWS[name]
    desk = Desk(binary, pictures, host=True, keep=keep)
    desk.row = name
    trial = Trial(desk)
    checks.log(f'row {name}: {type(row.fault).__name__} at {row.moment.__name__}')
    undone = False
    try:
        try:
            row.moment(trial, row.fault)
        except Skip as why:
            checks.log(f'skipped: {why}')
            return SKIPPED
        except checks.Abort as stop:
            checks.log(f'stopped: {stop}')
        except Exception:  # the run itself broke: say where
            checks.fatal(traceback.format_exc())
        if trial.person and trial.person.velmora.running():
            checks.expect(False, 'Velmora ended by the end of the row')
            trial.person.velmora.stop()
        row.fault.after(trial)
        undone = True
        checks.log('-- the three checks')
        check_consent(trial, row.shutdown)
        if trial.before is not None:
            check_settings(trial, row.settings)
        check_told(trial, row.told)
    finally:
        if not undone:
            row.fault.after(trial)
        desk.close()
    return 1 if checks.failures() else 0


def main():
    if sys.argv[1:] == ['--list']:
        print(';'.join(f'{name}:{row.needs or "any"}' for name, row in ROWS.items()))
        return 0
    parser = argparse.ArgumentParser()
    parser.add_argument('row', choices=sorted(ROWS))
    parser.add_argument('--velmora', required=True)
    parser.add_argument('--pictures', required=True)
    parser.add_argument('--keep', action='store_true', help='keep the work folder with the logs')
    options = parser.parse_args()
    code = run(options.row, os.path.abspath(options.velmora), os.path.abspath(options.pictures), options.keep)
    n = checks.failures()
    if code != SKIPPED:
        checks.log(f'{n} check(s) failed' if n else 'all checks passed')
    return code


if __name__ == '__main__':
    sys.exit(main())
