"""What the window scripts share: their command line, the screens they visit
and a virtual display of their own."""
import os, subprocess

# Content area of the device classes that differ from the phone's 720 x 1280.
CONTENT = {'iPad': (768, 1024), 'iPhone': (640, 960)}


def command_line(argv, here):
    """(binary, app options, content width, content height) from
    [--binary FILE] APP OPTIONS..."""
    args = list(argv)
    binary = os.path.join(here, '..', 'build', 'orantia')
    if args[:1] == ['--binary']:
        binary, args = args[1], args[2:]
    device = args[args.index('--device') + 1] if '--device' in args else ''
    w, h = next((v for k, v in CONTENT.items() if device.startswith(k)), (720, 1280))
    if '--landscape' in args:
        w, h = h, w
    return binary, args, w, h


def screens(w, h):
    """The steps from a first start to each screen, in content units."""
    return [('tutorial', ''),
            ('examen title page', f'tap {w/2} {h/2}\nwait 4000\ntap {w/2} {h/2}'),
            ('examen text page', f'drag {w*0.8} {h/2} {w*0.2} {h/2} 250'),
            ('options overlay', 'tap 50 45')]


def start_display():
    """Starts an Xvfb of its own: (its display number, a function that stops it)."""
    r, wfd = os.pipe()
    xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(wfd), '-screen', '0', '1600x1600x24',
                             '-nolisten', 'tcp'], pass_fds=(wfd,), stderr=subprocess.DEVNULL)
    os.close(wfd)
    display = os.read(r, 16).decode().strip()
    os.close(r)

    def stop():
        xvfb.terminate()
        xvfb.wait()
    return display, stop
