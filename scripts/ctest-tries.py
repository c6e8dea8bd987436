#!/usr/bin/env python3
"""Reads what a ctest run printed and names the tests that needed more than one try.

    scripts/ctest-tries.py LOG             one line: the tests that needed a second try
    scripts/ctest-tries.py --failed LOG    and a second line: the tests that failed every try

ctest started with --repeat until-pass:N prints one result line per try. Copies of a test
made by scripts/load-test.sh (named "<test>@<copy>") are counted under the test's name.
"""
import argparse
import re
import sys

# "  12/275 Test  #34: tst_downloads ........   Passed   12.34 sec"; a repeated try has no
# "12/275" in front.
RESULT = re.compile(r'^\s*(?:\d+/\d+\s+)?Test\s+#\s*\d+: (\S+) \.*\s*(.*?)\s+\d+(?:\.\d+)? sec\s*$')
COPY = re.compile(r'^(.+)@\d+$')


def read_tries(path):
    """Maps each test run (a copy counts alone) to the list of its tries, True for a pass."""
    tries = {}
    with open(path, encoding='utf-8', errors='replace') as log:
        for line in log:
            match = RESULT.match(line)
            if match:
                tries.setdefault(match.group(1), []).append(match.group(2) == 'Passed')
    return tries


def named(runs, copies):
    """'tst_a, tst_b (2 of 10 copies)' for the runs of one kind, or 'none'."""
    tests = {}
    for run in runs:
        match = COPY.match(run)
        tests.setdefault(match.group(1) if match else run, []).append(run)
    if not tests:
        return 'none'
    parts = []
    for test in sorted(tests):
        if copies.get(test, 1) > 1:
            parts.append('%s (%d of %d copies)' % (test, len(tests[test]), copies[test]))
        else:
            parts.append(test)
    return ', '.join(parts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--failed', action='store_true',
                        help='also name the tests that failed every try')
    parser.add_argument('log', help="the file that holds ctest's output")
    args = parser.parse_args()

    try:
        tries = read_tries(args.log)
    except OSError as error:
        print('ctest-tries: cannot read %s: %s' % (args.log, error.strerror), file=sys.stderr)
        return 2
    copies = {}
    for run in tries:
        match = COPY.match(run)
        test = match.group(1) if match else run
        copies[test] = copies.get(test, 0) + 1

    second = [run for run, results in tries.items() if len(results) > 1 and results[-1]]
    failed = [run for run, results in tries.items() if not results[-1]]
    print('Tests that needed a second try: ' + named(second, copies))
    if args.failed:
        print('Tests that failed: ' + named(failed, copies))
    return 0


if __name__ == '__main__':
    sys.exit(main())
