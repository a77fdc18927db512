#!/usr/bin/env python3
"""Resident memory of the app in a real window, screen by screen.

  scripts/window-memory.py [--binary build/orantia] [--against OLD] [--runs N]
                           [--every MS] [APP OPTIONS...]

Starts its own virtual display (Xvfb), runs the app through the tutorial,
the examen screen's title page, a text page and the options overlay, and
prints the largest resident size seen on each, against the 80 MB budget.
App options such as --device iPad --screen 1536x2048 or --landscape pass on.

Every MS milliseconds (20 by default) it reads the process's peak resident
size since the last reading (VmHWM, whose mark it then resets through
/proc/PID/clear_refs), so that a spike shorter than the interval is not
missed; the peak goes to the screen the reading falls in. With --against,
an older binary runs too, each of its runs right after the same run of the
new one, and both columns are printed side by side; with --runs N each
screen shows the largest of N runs and every run's figure beside it. Run k
passes --seed k (unless a seed is given), so that both binaries meet the
same examen of the day in a run.
"""
import os, shutil, subprocess, sys, tempfile, time

sys.dont_write_bytecode = True  # keep the scripts folder clean
import window_visit  # noqa: E402

BUDGET_MB = 80


def status_kb(pid, field):
    with open(f'/proc/{pid}/status') as f:
        for line in f:
            if line.startswith(field + ':'):
                return int(line.split()[1])
    return 0


def visit(binary, args, screens, every, work, display):
    """The peak MB on each screen in one run of `binary`."""
    script = os.path.join(work, 'visit.script')
    with open(script, 'w') as f:
        f.write('\n'.join(s for _, s in screens) + '\nquit\n')
    data = os.path.join(work, 'data')
    shutil.rmtree(data, ignore_errors=True)
    env = dict(os.environ, DISPLAY=':' + display, SDL_AUDIODRIVER='dummy')
    start = time.monotonic()
    app = subprocess.Popen([binary, '--data', data, '--script', script] + args, env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Each screen's share of the script, by its waits. The script starts
    # with the first frame, a few tens of milliseconds in: a boundary falls
    # at or just before the step that opens the next screen, so that the
    # spike of its opening counts to it.
    ends, t = [], 0.0
    for _, s in screens:
        t += sum(int(l.split()[1]) for l in s.splitlines() if l.startswith('wait')) / 1000
        ends.append(t)
    peak = [0.0] * len(screens)
    resets = True
    while app.poll() is None:
        time.sleep(every / 1000)
        at = time.monotonic() - start
        i = next((k for k, e in enumerate(ends) if at < e), len(ends) - 1)
        try:
            kb = status_kb(app.pid, 'VmRSS')
            if resets:
                kb = max(kb, status_kb(app.pid, 'VmHWM'))
                try:
                    with open(f'/proc/{app.pid}/clear_refs', 'w') as f:
                        f.write('5')
                except OSError:
                    # Without the reset the mark is the whole run's: only
                    # the resident size itself is read from then on.
                    resets = app.poll() is not None
            peak[i] = max(peak[i], kb / 1024)
        except OSError:
            pass  # the process ended between poll() and the reading
    # A run that ended early measured nothing: no figure, not a budget met.
    if app.returncode != 0 or min(peak) == 0:
        sys.exit(f'{binary} exited with status {app.returncode} before every screen '
                 'was measured')
    if not resets:
        print('note: the peak mark could not be reset; resident sizes sampled only',
              file=sys.stderr)
    return peak


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    argv = sys.argv[1:]
    against, runs, every = None, 1, 20
    rest = []
    i = 0
    while i < len(argv):
        if argv[i] in ('--against', '--runs', '--every') and i + 1 < len(argv):
            if argv[i] == '--against':
                against = argv[i + 1]
            elif argv[i] == '--runs':
                runs = max(1, int(argv[i + 1]))
            else:
                every = max(1, int(argv[i + 1]))
            i += 2
        else:
            rest.append(argv[i])
            i += 1
    binary, args, w, h = window_visit.command_line(rest, here)
    # Each screen held for 3 s, long enough to reach its peak.
    screens = [(name, (steps + '\nwait 3000').lstrip())
               for name, steps in window_visit.screens(w, h)]
    binaries = [binary] + ([against] if against else [])
    work = tempfile.mkdtemp(prefix='orantia-window-')
    display, stop_display = window_visit.start_display()
    try:
        peaks = [[] for _ in binaries]  # per binary, per run, per screen
        for run in range(runs):
            # The examen of the day is drawn at random: each run shows both
            # binaries the same one, and the runs different ones.
            seeded = args if '--seed' in args else args + ['--seed', str(run + 1)]
            for b, out in zip(binaries, peaks):
                out.append(visit(b, seeded, screens, every, work, display))
        print(f'resident memory in a window ({" ".join(args) or "720x1280 phone"}), '
              f'peak read every {every} ms, largest of {runs} run{"s" if runs > 1 else ""}:')
        if against:
            print(f'  {"":20} {"new":>8} {"old":>8}')
        for k, (name, _) in enumerate(screens):
            cols = [max(r[k] for r in p) for p in peaks]
            line = f'  {name:20} ' + ' '.join(f'{mb:5.1f} MB' for mb in cols)
            line += (f'   budget {BUDGET_MB} MB: '
                     f'{"met" if cols[0] < BUDGET_MB else "NOT met"}')
            if runs > 1:
                line += '   runs: ' + ' | '.join(
                    ' '.join(f'{r[k]:.1f}' for r in p) for p in peaks)
            print(line)
    finally:
        stop_display()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
