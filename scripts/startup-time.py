#!/usr/bin/env python3
"""Whole-process start-up of the app, headless: each run is a new process
from exec to exit, drawing its first frame and writing it out raw (BMP).

  scripts/startup-time.py [--runs N] [--binary build/orantia]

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

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument('--runs', type=int, default=15)
    ap.add_argument('--binary', default=os.path.join(here, '..', 'build', 'orantia'))
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix='orantia-startup-')
    try:
        frame = os.path.join(work, 'frame.bmp')
        # A data folder past the tutorial and its hints, made once and copied.
        seed = os.path.join(work, 'seed')
        run(a.binary, seed, frame, [])
        path = os.path.join(seed, 'documents', 'mysettings.json')
        s = json.load(open(path))
        s['tutorialStage'] = 3
        json.dump(s, open(path, 'w'))
        run(a.binary, seed, frame, [])  # the caches of a second start
        cases = {'first start (tutorial)': [], 'examen screen (second start)': []}
        for i in range(a.runs):
            fresh = os.path.join(work, f'fresh{i}')
            cases['first start (tutorial)'].append(run(a.binary, fresh, frame, []))
            again = os.path.join(work, f'again{i}')
            shutil.copytree(seed, again)
            cases['examen screen (second start)'].append(run(a.binary, again, frame, []))
        budgets = {'first start (tutorial)': 60, 'examen screen (second start)': 120}
        try:
            load = os.getloadavg()[0]
        except OSError:
            load = float('nan')
        print(f'whole process, headless, first frame written raw; median of {a.runs} runs '
              f'(load average {load:.1f} on {os.cpu_count()} cores)')
        for name, runs in cases.items():
            ms = statistics.median(r[0] for r in runs)
            rss = statistics.median(r[1] for r in runs)
            verdict = 'met' if ms < budgets[name] else 'NOT met'
            print(f'  {name:30} {ms:7.1f} ms  peak {rss:5.1f} MB   budget {budgets[name]} ms: {verdict}')
    finally:
        shutil.rmtree(work, ignore_errors=True)

if __name__ == '__main__':
    main()
