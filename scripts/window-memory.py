#!/usr/bin/env python3
"""Resident memory of the app in a real window, screen by screen.

  scripts/window-memory.py [--binary build/orantia] [APP OPTIONS...]

Starts its own virtual display (Xvfb), runs the app through the tutorial,
the examen screen's title page, a text page and the options overlay, and
prints the largest resident size seen on each, against the 80 MB budget.
App options such as --device iPad --screen 1536x2048 or --landscape pass on.
"""
import os, shutil, subprocess, sys, tempfile, time

sys.dont_write_bytecode = True  # keep the scripts folder clean
import window_visit  # noqa: E402

BUDGET_MB = 80

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    binary, args, w, h = window_visit.command_line(sys.argv[1:], here)
    # Each screen held for 3 s, long enough to reach its peak.
    screens = [(name, (steps + '\nwait 3000').lstrip())
               for name, steps in window_visit.screens(w, h)]
    work = tempfile.mkdtemp(prefix='orantia-window-')
    display, stop_display = window_visit.start_display()
    try:
        script = os.path.join(work, 'visit.script')
        with open(script, 'w') as f:
            f.write('\n'.join(s for _, s in screens) + '\nquit\n')
        env = dict(os.environ, DISPLAY=':' + display, SDL_AUDIODRIVER='dummy')
        start = time.monotonic()
        app = subprocess.Popen([binary, '--data', os.path.join(work, 'data'), '--script', script]
                               + args, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        # Each screen's share of the script, by its waits.
        ends, t = [], 0.5
        for _, s in screens:
            t += sum(int(l.split()[1]) for l in s.splitlines() if l.startswith('wait')) / 1000
            ends.append(t)
        peak = [0] * len(screens)
        while app.poll() is None:
            time.sleep(0.2)
            at = time.monotonic() - start
            i = next((k for k, e in enumerate(ends) if at < e), len(ends) - 1)
            try:
                with open(f'/proc/{app.pid}/status') as f:
                    for line in f:
                        if line.startswith('VmRSS:'):
                            peak[i] = max(peak[i], int(line.split()[1]) / 1024)
            except OSError:
                pass
        # A run that ended early measured nothing: no figure, not a budget met.
        if app.returncode != 0 or min(peak) == 0:
            sys.exit(f'{binary} exited with status {app.returncode} before every screen '
                     'was measured')
        print(f'resident memory in a window ({" ".join(args) or "720x1280 phone"}):')
        for (name, _), mb in zip(screens, peak):
            print(f'  {name:20} {mb:6.1f} MB   budget {BUDGET_MB} MB: '
                  f'{"met" if mb < BUDGET_MB else "NOT met"}')
    finally:
        stop_display()
        shutil.rmtree(work, ignore_errors=True)

if __name__ == '__main__':
    main()
