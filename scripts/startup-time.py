#!/usr/bin/env python3
"""Whole-process start-up of the app, headless: each run is a new process
from exec to exit, drawing its first frame and writing it out raw (BMP).

  scripts/startup-time.py [--runs N] [--binary build/orantia] [--against OLD]

With --against, the other binary runs too, each run of one interleaved with
the same run of the other, and the ratio new / old is printed per case.

Prints the median wall time and peak resident memory of
  first start   a fresh data folder: the tutorial's first frame
  examen screen a second start past the tutorial: the examen screen with all
                its pages laid out and its first frame drawn
"""
import argparse, os, shutil, statistics, subprocess, sys, tempfile, time, json

def run(binary, data, frame, extra):
    cmd = [binary, '--headless', '--data', data, '--date', '2026-03-04', '--seed', '1',
           '--snapshot', frame] + extra
    start = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    ms = (time.perf_counter() - start) * 1000
    if status != 0:
        sys.exit(f'{" ".join(cmd)} failed with status {status}')
    return ms, usage.ru_maxrss / 1024

def measure(binary, work, runs):
    frame = os.path.join(work, 'frame.bmp')
    # A data folder past the tutorial and its hints, made once and copied.
    seed = os.path.join(work, 'seed')
    run(binary, seed, frame, [])
    path = os.path.join(seed, 'documents', 'mysettings.json')
    s = json.load(open(path))
    s['tutorialStage'] = 3
    json.dump(s, open(path, 'w'))
    run(binary, seed, frame, [])  # the caches of a second start
    cases = {'first start (tutorial)': [], 'examen screen (second start)': []}
    for i in range(runs):
        fresh = os.path.join(work, f'fresh{i}')
        cases['first start (tutorial)'].append((yield lambda: run(binary, fresh, frame, [])))
        again = os.path.join(work, f'again{i}')
        shutil.copytree(seed, again)
        cases['examen screen (second start)'].append((yield lambda: run(binary, again, frame, [])))
    return cases

def drive(gens):
    """Steps the binaries' run sequences in turn, so load changes hit both alike."""
    results = [None] * len(gens)
    pending = [(g, g.send(None)) for g in gens]
    while pending:
        nxt = []
        for g, step in pending:
            try:
                nxt.append((g, g.send(step())))
            except StopIteration as done:
                results[gens.index(g)] = done.value
        pending = nxt
    return results

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument('--runs', type=int, default=15)
    ap.add_argument('--binary', default=os.path.join(here, '..', 'build', 'orantia'))
    ap.add_argument('--against', help='an older binary, measured in the same run')
    a = ap.parse_args()
    binaries = [a.binary] + ([a.against] if a.against else [])
    work = tempfile.mkdtemp(prefix='orantia-startup-')
    try:
        dirs = [os.path.join(work, str(i)) for i in range(len(binaries))]
        for d in dirs:
            os.mkdir(d)
        results = drive([measure(b, d, a.runs) for b, d in zip(binaries, dirs)])
        budgets = {'first start (tutorial)': 60, 'examen screen (second start)': 120}
        try:
            load = os.getloadavg()[0]
        except OSError:
            load = float('nan')
        print(f'whole process, headless, first frame written raw; median of {a.runs} runs '
              f'(load average {load:.1f} on {os.cpu_count()} cores)')
        for name in budgets:
            ms = [statistics.median(r[0] for r in res[name]) for res in results]
            rss = [statistics.median(r[1] for r in res[name]) for res in results]
            verdict = 'met' if ms[0] < budgets[name] else 'NOT met'
            print(f'  {name:30} {ms[0]:7.1f} ms  peak {rss[0]:5.1f} MB   budget {budgets[name]} ms: {verdict}')
            if a.against:
                print(f'  {"  against " + os.path.basename(a.against):30} {ms[1]:7.1f} ms  peak {rss[1]:5.1f} MB'
                      f'   ratio new/old {ms[0] / ms[1]:.2f}')
    finally:
        shutil.rmtree(work, ignore_errors=True)

if __name__ == '__main__':
    main()
