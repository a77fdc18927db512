#!/usr/bin/env python3
"""CPU the app uses in a real window while nothing moves, screen by screen.

  scripts/idle-cpu.py [--binary build/orantia] [APP OPTIONS...]

Starts its own virtual display (Xvfb), runs the app through the tutorial,
the examen screen's title page, a text page and the options overlay, lets
each come to rest for 3 s and then reads the process's CPU time from
/proc/PID/stat over the next 10 s. Prints the share of one core on each,
against the 1% budget, and the same for a window of the opening fade for
comparison. App options such as --device iPad --screen 1536x2048 or
--landscape pass on.
"""
import os, shutil, subprocess, sys, tempfile, time

sys.dont_write_bytecode = True  # keep the scripts folder clean
import window_visit  # noqa: E402

BUDGET = 1.0  # percent of one core
SETTLE, MEASURE = 3.0, 10.0


def cpu_seconds(pid):
    with open(f'/proc/{pid}/stat') as f:
        fields = f.read().rsplit(')', 1)[1].split()
    # utime and stime, fields 14 and 15 of the whole line.
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    binary, args, w, h = window_visit.command_line(sys.argv[1:], here)
    hold = int((SETTLE + MEASURE + 1) * 1000)
    screens = window_visit.screens(w, h)
    work = tempfile.mkdtemp(prefix='orantia-idle-')
    display, stop_display = window_visit.start_display()
    try:
        script = os.path.join(work, 'visit.script')
        lines, starts, t = [], [], 0.0
        for _, s in screens:
            t += sum(int(l.split()[1]) for l in s.splitlines() if l.startswith('wait')) / 1000
            starts.append(t)
            lines += [s, f'wait {hold}']
            t += hold / 1000
        with open(script, 'w') as f:
            f.write('\n'.join(l for l in lines if l) + '\nquit\n')
        env = dict(os.environ, DISPLAY=':' + display, SDL_AUDIODRIVER='dummy')
        app = subprocess.Popen([binary, '--data', os.path.join(work, 'data'), '--script', script]
                               + args, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        begin = time.monotonic()

        def alive():
            if app.poll() is not None:
                sys.exit(f'idle-cpu: the app ended early with status {app.returncode}; '
                         'nothing was measured')
        # The opening fade, for comparison: its first second.
        time.sleep(0.3)
        fade0 = cpu_seconds(app.pid)
        time.sleep(1.0)
        fade = (cpu_seconds(app.pid) - fade0) * 100
        alive()
        shares = []
        for start in starts:
            # The script starts a little after the process; half a second of margin.
            wait = begin + 0.5 + start + SETTLE - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            c0 = cpu_seconds(app.pid)
            t0 = time.monotonic()
            time.sleep(MEASURE)
            shares.append((cpu_seconds(app.pid) - c0) * 100 / (time.monotonic() - t0))
            alive()
        if app.wait(timeout=60) != 0:
            sys.exit(f'idle-cpu: the app ended with status {app.returncode}')
        print(f'CPU in a window while nothing moves ({" ".join(args) or "720x1280 phone"}), '
              f'{MEASURE:.0f} s each:')
        for (name, _), share in zip(screens, shares):
            print(f'  {name:20} {share:6.2f} % of a core   budget {BUDGET:.0f} %: '
                  f'{"met" if share < BUDGET else "NOT met"}')
        print(f'  {"opening fade (1 s)":20} {fade:6.2f} % of a core   (drawing every frame)')
    finally:
        if 'app' in locals() and app.poll() is None:
            app.kill()
        stop_display()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
