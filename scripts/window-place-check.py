#!/usr/bin/env python3
"""Drives the app's real window from outside, under a window manager.

  scripts/window-place-check.py PATH/TO/orantia

On its own virtual display (Xvfb, 1600x1600) with openbox, checks with
xdotool, xwininfo, xprop and ImageMagick that:
  - a window resized and moved from outside, then closed, reopens at that
    size and place, its window.json replaced whole (a new file, not rewritten
    in place) and nothing else left beside it;
  - F11 makes it fullscreen, remembered as such, and F11 again brings it back
    to its windowed place;
  - R turns the window around its centre, and keeps a window near an edge on
    the screen;
  - a remembered place near an edge opens with the window's frame on the screen;
  - the picture in a letterboxed window equals --snapshot at the same size.
Exits 77 (skipped) when no virtual display or window manager can be made.
"""
import json, os, shutil, subprocess, sys, tempfile, time

SCREEN = 1600
SKIP = 77
# Slow under the sanitizers; a condition that holds is met long before.
TIMEOUT = 20


# The window draws on X's 24-bit surface, the snapshot on one with alpha;
# SDL's software blending rounds a translucent layer up to 3 levels in 255
# apart between the two. 1.5 % (of the colour distance) allows that, and
# no wrong pixel.
FUZZ = '1.5%'


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe() until it returns something true; fails naming what."""
    end = time.monotonic() + timeout
    last = None
    while True:
        last = probe()
        if last:
            return last
        if time.monotonic() > end:
            raise Failure(f'timed out waiting for {what}')
        time.sleep(0.05)


class Display:
    def __init__(self, work):
        # Now and then the display is gone before openbox reaches it (seen
        # while other virtual displays started and stopped): try a new one.
        why = ''
        for attempt in range(3):
            why = self.start(os.path.join(work, f'display-{attempt}'))
            if not why:
                return
            print(f'no usable display ({why}); trying another')
        print(f'skipped: {why}')
        sys.exit(SKIP)

    def start(self, home):
        """Starts Xvfb and openbox; returns why it could not, or ''."""
        r, w = os.pipe()
        try:
            self.xvfb = subprocess.Popen(
                ['Xvfb', '-displayfd', str(w), '-screen', '0', f'{SCREEN}x{SCREEN}x24',
                 '-nolisten', 'tcp'], pass_fds=(w,), stderr=subprocess.DEVNULL)
        except OSError as e:
            os.close(w)
            os.close(r)
            print(f'skipped: no Xvfb ({e})')
            sys.exit(SKIP)
        os.close(w)
        number = os.read(r, 16).decode().strip()
        os.close(r)
        if not number:
            self.xvfb.wait()
            return 'Xvfb could not make a display'
        # openbox reads its own defaults, not the user's configuration.
        os.makedirs(home)
        self.env = dict(os.environ, DISPLAY=':' + number, XDG_CONFIG_HOME=home, HOME=home,
                        SDL_AUDIODRIVER='dummy')
        self.env.pop('SDL_VIDEODRIVER', None)
        # X's and the drivers' own leaks are not the app's (sanitizer build).
        supp = 'suppressions=' + os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                              'lsan.supp')
        old = os.environ.get('LSAN_OPTIONS')
        self.env['LSAN_OPTIONS'] = supp + (':' + old if old else '')
        wm_log = os.path.join(home, 'openbox.log')
        with open(wm_log, 'w') as log:
            try:
                self.wm = subprocess.Popen(['openbox'], env=self.env, stdout=log,
                                           stderr=subprocess.STDOUT)
            except OSError as e:
                self.xvfb.terminate()
                self.xvfb.wait()
                print(f'skipped: no openbox ({e})')
                sys.exit(SKIP)
        seen = []

        def managed():
            p = subprocess.run(['xprop', '-root', '_NET_SUPPORTING_WM_CHECK'], env=self.env,
                               capture_output=True, text=True)
            seen.append((p.stdout + p.stderr).strip())
            return '_NET_SUPPORTING_WM_CHECK(WINDOW)' in p.stdout or self.wm.poll() is not None

        try:
            wait_for('openbox', managed, 10)
            if self.wm.poll() is None:
                return ''
        except Failure:
            pass
        self.close()
        with open(wm_log) as f:
            return (f'openbox did not start on :{number}: {f.read().strip()}; '
                    f'xprop: {seen[-1] if seen else ""}')

    def out(self, cmd, check=True):
        p = subprocess.run(cmd, env=self.env, capture_output=True, text=True)
        if check and p.returncode != 0:
            raise Failure(f'{" ".join(cmd)} failed: {p.stderr.strip()}')
        return p.stdout

    def close(self):
        for p in (self.wm, self.xvfb):
            p.terminate()
            p.wait()


class App:
    """One run of the app in a window, with its data folder."""

    running = []

    def __init__(self, x, binary, data, log, extra=()):
        self.x, self.log = x, log
        self.out = open(log, 'w')
        self.proc = subprocess.Popen([binary, '--data', data, *extra], env=x.env,
                                     stdout=self.out, stderr=subprocess.STDOUT)
        App.running.append(self.proc)
        self.id = wait_for('the app\'s window', self.find)
        wait_for('the window to be shown',
                 lambda: 'IsViewable' in x.out(['xwininfo', '-id', self.id], check=False))

    def find(self):
        if self.proc.poll() is not None:
            raise Failure(f'the app ended with status {self.proc.returncode}:\n' + self.text())
        ids = self.x.out(['xdotool', 'search', '--pid', str(self.proc.pid)], check=False).split()
        return ids[0] if ids else None

    def text(self):
        self.out.flush()
        with open(self.log) as f:
            return f.read()

    def geometry(self):
        """The window's inside, as X reports it: (x, y, width, height)."""
        info = self.x.out(['xwininfo', '-id', self.id], check=False)
        v = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(':')
            v[key] = value.strip()
        try:
            return (int(v['Absolute upper-left X']), int(v['Absolute upper-left Y']),
                    int(v['Width']), int(v['Height']))
        except (KeyError, ValueError):
            return None

    def settled(self, want, what):
        """Waits until the window's geometry satisfies want(g); returns it."""
        seen = []

        def probe():
            g = self.geometry()
            seen.append(g)
            # Twice the same in a row: the window manager has done with it.
            return g if g and want(g) and len(seen) > 1 and seen[-2] == g else None

        try:
            return wait_for(what, probe)
        except Failure:
            raise Failure(f'timed out waiting for {what}; last geometry {seen[-1] if seen else None}')

    def frame(self, g):
        """The window with its frame around it: (x, y, width, height)."""
        ext = self.x.out(['xprop', '-id', self.id, '_NET_FRAME_EXTENTS'], check=False)
        try:
            left, right, top, bottom = (int(v) for v in ext.split('=')[1].split(','))
        except (IndexError, ValueError):
            raise Failure(f'no frame extents for the window: {ext.strip()}')
        return (g[0] - left, g[1] - top, g[2] + left + right, g[3] + top + bottom)

    def fullscreen(self):
        state = self.x.out(['xprop', '-id', self.id, '_NET_WM_STATE'], check=False)
        return '_NET_WM_STATE_FULLSCREEN' in state

    def key(self, name):
        self.x.out(['xdotool', 'windowactivate', '--sync', self.id])
        self.x.out(['xdotool', 'key', '--clearmodifiers', name])

    def close(self):
        """Closes the window as its close button does, through the window manager.
        On a loaded machine a key can reach the window manager before it is
        ready for it, so the close is asked for again while the app runs on."""
        end = time.monotonic() + TIMEOUT
        asked = 0
        while True:
            self.x.out(['xdotool', 'windowactivate', '--sync', self.id], check=False)
            self.x.out(['xdotool', 'key', '--clearmodifiers', 'alt+F4'], check=False)
            asked += 1
            try:
                self.proc.wait(3)
                break
            except subprocess.TimeoutExpired:
                if time.monotonic() < end:
                    continue
                self.proc.kill()
                self.proc.wait()
                raise Failure(f'the app did not end when its window was closed ({asked} times)')
        self.out.close()
        if self.proc.returncode != 0:
            raise Failure(f'the app exited with status {self.proc.returncode}:\n' + self.text())


def centre(g):
    return (g[0] + g[2] / 2, g[1] + g[3] / 2)


def on_screen(g):
    return g[0] >= 0 and g[1] >= 0 and g[0] + g[2] <= SCREEN and g[1] + g[3] <= SCREEN


def is_fullscreen_geometry(g):
    return g == (0, 0, SCREEN, SCREEN)


def remembered(config):
    with open(os.path.join(config, 'window.json')) as f:
        return json.load(f)


def check(cond, message):
    if not cond:
        raise Failure(message)


def remembered_place(binary, x, work):
    """Resize, move, close, reopen; F11 there and back across runs; R."""
    data = os.path.join(work, 'place')
    config = os.path.join(data, 'config')
    app = App(x, binary, data, os.path.join(work, 'place-1.log'))
    x.out(['xdotool', 'windowsize', app.id, '500', '700'])
    x.out(['xdotool', 'windowmove', app.id, '200', '150'])
    placed = app.settled(lambda g: g[2:] == (500, 700) and g[0] < 400 and g[1] < 400,
                         'the window to take the size and place given from outside')
    app.close()
    state = remembered(config)
    check(state.get('width') == 500 and state.get('height') == 700
          and state.get('fullscreen') is False, f'window.json after the first run: {state}')
    check(sorted(os.listdir(config)) == ['window.json'],
          f'left in the config folder: {sorted(os.listdir(config))}')
    first_inode = os.stat(os.path.join(config, 'window.json')).st_ino
    print(f'closed at {placed}; window.json {state}')

    app = App(x, binary, data, os.path.join(work, 'place-2.log'))
    reopened = app.settled(lambda g: True, 'the reopened window to settle')
    check(reopened == placed, f'reopened at {reopened}, closed at {placed}')
    app.key('F11')
    app.settled(is_fullscreen_geometry, 'F11 to fill the screen')
    check(app.fullscreen(), 'F11 filled the screen without the fullscreen state')
    app.close()
    state = remembered(config)
    check(state.get('fullscreen') is True and state.get('width') == 500,
          f'window.json after closing fullscreen: {state}')
    check(os.stat(os.path.join(config, 'window.json')).st_ino != first_inode,
          'window.json was rewritten in place, not replaced whole')
    check(sorted(os.listdir(config)) == ['window.json'],
          f'left in the config folder: {sorted(os.listdir(config))}')
    print(f'reopened at {reopened}; fullscreen remembered: {state}')

    app = App(x, binary, data, os.path.join(work, 'place-3.log'))
    app.settled(is_fullscreen_geometry, 'the window to reopen fullscreen')
    check(app.fullscreen(), 'reopened filling the screen without the fullscreen state')
    app.key('F11')
    back = app.settled(lambda g: not is_fullscreen_geometry(g), 'F11 to leave fullscreen')
    check(back == placed, f'F11 again came back at {back}, the windowed place is {placed}')
    check(not app.fullscreen(), 'still in the fullscreen state after F11 again')
    print(f'F11 again: back at {back}')

    # R in the open: turned around its centre. Near the bottom edge: turned,
    # then kept on the screen, its centre kept across.
    for name, move in (('middle', None), ('near the bottom edge', (880, 1080))):
        if move:
            x.out(['xdotool', 'windowmove', app.id, *map(str, move)])
            before = app.settled(lambda g: g[1] > 900, 'the window to move near the edge')
        else:
            before = app.geometry()
        app.key('r')
        after = app.settled(lambda g: g[2:] == (before[3], before[2]), f'R to turn the window ({name})')
        cx, cy = centre(before)
        ax, ay = centre(after)
        framed = app.frame(after)
        check(on_screen(framed), f'R {name}: {before} turned to {after}, framed {framed}, '
              'off the screen')
        check(abs(ax - cx) <= 1, f'R {name}: centre moved across from {cx} to {ax}')
        if not move:
            check(abs(ay - cy) <= 1, f'R {name}: centre moved from {centre(before)} to {centre(after)}')
        else:
            check(framed[1] + framed[3] == SCREEN,
                  f'R {name}: not moved just back on: {after}, framed {framed}')
        print(f'R {name}: {before} -> {after}')
    app.close()


def remembered_past_an_edge(binary, x, work):
    """A remembered place whose inside fits but whose frame would end past the
    bottom of the screen: the window opens with its frame on the screen."""
    w, h = 500, 400
    data = os.path.join(work, 'edge')
    os.makedirs(os.path.join(data, 'config'))
    with open(os.path.join(data, 'config', 'window.json'), 'w') as f:
        json.dump({'x': 300, 'y': SCREEN - h - 2, 'width': w, 'height': h, 'fullscreen': False}, f)
    app = App(x, binary, data, os.path.join(work, 'edge.log'))
    g = app.settled(lambda g: g[2:] == (w, h), f'the window to open at {w}x{h}')
    framed = app.frame(g)
    check(on_screen(framed), f'a remembered place near the bottom opened at {g}, framed {framed}, '
          'off the screen')
    print(f'remembered near the bottom edge: opened at {g}, framed {framed}')
    app.close()


def snapshot_matches_window(binary, x, work):
    """A letterboxed window's picture against --snapshot of that size."""
    w, h = 600, 500
    data = os.path.join(work, 'picture')
    os.makedirs(os.path.join(data, 'config'))
    with open(os.path.join(data, 'config', 'window.json'), 'w') as f:
        json.dump({'x': 100, 'y': 100, 'width': w, 'height': h, 'fullscreen': False}, f)
    snap = os.path.join(work, 'snapshot.png')
    # The same random draws (scenery) in both.
    seed = ['--seed', '7']
    p = subprocess.run([binary, '--headless', '--data', os.path.join(work, 'picture-headless'),
                        '--screen', f'{w}x{h}', '--snapshot', snap, *seed], env=x.env,
                       capture_output=True, text=True, timeout=120)
    check(p.returncode == 0, f'--snapshot failed: {p.stdout}{p.stderr}')
    app = App(x, binary, data, os.path.join(work, 'picture.log'), seed)
    app.settled(lambda g: g[2:] == (w, h), f'the window to open at {w}x{h}')
    shot = os.path.join(work, 'window.png')
    diffs = []

    def differing(fuzz):
        c = subprocess.run(['compare', '-metric', 'AE', '-fuzz', fuzz, shot, snap, 'null:'],
                           env=x.env, capture_output=True, text=True)
        try:
            return int(float(c.stderr.split()[0]))
        except (IndexError, ValueError):
            raise Failure(f'compare failed: {c.stderr.strip()}')

    def same():
        # The window draws its opening transitions first: wait for rest.
        x.out(['import', '-window', app.id, shot])
        diffs.append(differing(FUZZ))
        return diffs[-1] == 0

    try:
        wait_for('the window to show the snapshot', same)
    except Failure:
        raise Failure(f'the window never showed the snapshot: {diffs[-1]} pixels differ by '
                      f'more than {FUZZ} '
                      f'(window {shot}, snapshot {snap})')
    exact = differing('0')
    app.close()
    print(f'window at {w}x{h} equals --snapshot --screen {w}x{h}: no pixel differs by more '
          f'than {FUZZ}, {exact} of {w * h} differ at all')


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: window-place-check.py PATH/TO/orantia')
    binary = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix='orantia-window-place-')
    x = None
    keep = False
    try:
        x = Display(work)
        for case in (remembered_place, remembered_past_an_edge, snapshot_matches_window):
            case(binary, x, work)
    except (Failure, subprocess.TimeoutExpired) as e:
        keep = os.environ.get('ORANTIA_KEEP_WINDOW_CHECK') == '1'
        print(f'FAILED: {e}' + (f' (files in {work})' if keep else ''))
        sys.exit(1)
    finally:
        for p in App.running:
            if p.poll() is None:
                p.kill()
                p.wait()
        if x:
            x.close()
        if not keep:
            shutil.rmtree(work, ignore_errors=True)
    print('window place check passed')


if __name__ == '__main__':
    main()
