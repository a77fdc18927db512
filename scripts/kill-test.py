#!/usr/bin/env python3
"""Kills the app with SIGKILL at random moments while it saves, and checks
what it leaves: every stored file is absent (when it was absent before), the
old one or a complete new one, and the next start leaves no temporary file,
keeps nothing aside and loses nothing.

Usage: scripts/kill-test.py [KILLS] [--binary build/orantia] [--seed N]

The app runs headless through a script that passes every save point: the
first start, the day's examen drawn, the menu hint, page turns, the sound
switch, an examen picked, text sizes, a music and the remember switch pressed
in the options overlay, and the overlay closed (twice); the analytics queue is
saved at each event, the service being down. Each run is a new day, so that the
day's examen is drawn and saved over an existing record too.
Some runs start on fresh data, the others on what the last run left."""
import argparse
import datetime
import json
import os
import random
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time

SAVES_SCRIPT = """wait 1500
tap 360 640
wait 3000
tap 50 45
wait 1500
key right
wait 900
key right
wait 900
key left
wait 900
tap 675 40
wait 500
tap 675 40
wait 500
tap 50 45
wait 2000
tap 140 459
wait 3000
tap 50 45
wait 2000
tap 359 155
wait 1500
tap 175 356
wait 600
tap 542 356
wait 600
tap 298 356
wait 600
tap 103 626
wait 600
tap 101 911
wait 600
tap 590 90
wait 2000
key right
wait 900
key right
wait 900
tap 50 45
wait 2000
tap 359 155
wait 1500
tap 391 674
wait 600
tap 101 911
wait 600
tap 590 90
wait 2000
key left
wait 900
quit
"""
QUIT_SCRIPT = "wait 500\nquit\n"

# Stored JSON files, by folder; the text engine's file cache entries and the
# text cache database are found by walking.
JSON_FILES = ["documents/mysettings.json", "caches/mycache.json", "tmp/deData.json",
              "caches/images_info.json"]


def snapshot(data):
    """The bytes of every stored file, by its path under the data folder."""
    found = {}
    for top, _, files in os.walk(data):
        for f in files:
            path = os.path.join(top, f)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            with open(path, "rb") as fh:
                found[os.path.relpath(path, data)] = fh.read()
    return found


def is_temporary(name):
    return ".tmp-" in name


def lost(before, after):
    """The stored files of `before` that `after` lacks. Nothing here deletes a
    stored file, so each is a loss; SQLite's own journal files come and go."""
    return sorted(n for n in before if n not in after and not is_temporary(n)
                  and not n.endswith(("-journal", "-wal", "-shm")))


def stored_json_names(files):
    names = set(JSON_FILES)
    names.update(n for n in files if "/textwrap/" in n and n.endswith(".json"))
    names.update(n for n in files if n.endswith("analytics-queue.jsonl"))
    return names


def check_file(name, before, after):
    """A problem text, or None when the file is absent, old or whole."""
    if after is None or after == before:
        return None
    if name.endswith(".jsonl"):
        for n, line in enumerate(after.decode("utf-8", "replace").splitlines(), 1):
            try:
                if line:
                    json.loads(line)
            except ValueError as e:
                return f"{name}: line {n} torn ({e}); {len(after)} bytes"
        return None
    try:
        value = json.loads(after.decode("utf-8"))
    except (ValueError, UnicodeDecodeError) as e:
        return f"{name}: torn ({e}); {len(after)} bytes"
    if name.endswith("mysettings.json") and not isinstance(value, dict):
        return f"{name}: not a record"
    return None


def check_database(data):
    """SQLite rolls a killed transaction back from its journal when the file is
    next opened; that is done here on a copy, which must then be whole."""
    path = os.path.join(data, "caches", "textcache.db")
    if not os.path.exists(path):
        return None
    with tempfile.TemporaryDirectory(prefix="orantia-kill-db-") as copy:
        for suffix in ("", "-journal", "-wal", "-shm"):
            if os.path.exists(path + suffix):
                shutil.copy2(path + suffix, os.path.join(copy, "textcache.db" + suffix))
        try:
            db = sqlite3.connect(os.path.join(copy, "textcache.db"))
            ok = db.execute("PRAGMA integrity_check").fetchone()[0]
            db.close()
        except sqlite3.Error as e:
            return f"textcache.db: {e}"
    return None if ok == "ok" else f"textcache.db: {ok}"


def run(binary, data, script, env, kill_after=None, day=None):
    args = [binary, "--headless", "--data", data, "--script", script]
    if day is not None:
        args += ["--date", day.isoformat()]
    p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    if kill_after is None:
        try:
            out, _ = p.communicate(timeout=300)
        except subprocess.TimeoutExpired:
            p.kill()
            out, _ = p.communicate()
            return -1, "no end within 300 s: " + out.decode("utf-8", "replace")[-400:], False
        return p.returncode, out.decode("utf-8", "replace"), False
    try:
        out, _ = p.communicate(timeout=kill_after)
        return p.returncode, out.decode("utf-8", "replace"), False
    except subprocess.TimeoutExpired:
        p.send_signal(signal.SIGKILL)
        out, _ = p.communicate()
        return p.returncode, out.decode("utf-8", "replace"), True


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("kills", nargs="?", type=int, default=1000)
    ap.add_argument("--binary", default="build/orantia")
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--fresh-every", type=int, default=4,
                    help="start on fresh data every N runs (default 4)")
    a = ap.parse_args()
    seed = a.seed if a.seed is not None else int(time.time())
    rng = random.Random(seed)
    # The analytics queue is saved at every event while the service is down: a
    # port held bound without listening refuses every delivery.
    closed = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    closed.bind(("127.0.0.1", 0))
    endpoint = f"http://127.0.0.1:{closed.getsockname()[1]}/collect"
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy",
               ORANTIA_ANALYTICS_ENDPOINT=endpoint)
    work = tempfile.mkdtemp(prefix="orantia-kill-")
    saves = os.path.join(work, "saves.script")
    quit_ = os.path.join(work, "quit.script")
    with open(saves, "w") as f:
        f.write(SAVES_SCRIPT)
    with open(quit_, "w") as f:
        f.write(QUIT_SCRIPT)
    data = os.path.join(work, "data")

    # How long a whole run takes here, on fresh data and on what a run left
    # (which starts sooner), so that kills fall across all of either.
    span = {}
    for kind in ("fresh", "existing"):
        start = time.monotonic()
        code, out, _ = run(a.binary, data, saves, env)
        span[kind] = time.monotonic() - start
        if code != 0:
            print(out)
            sys.exit(f"kill-test: the save script itself failed (exit {code})")
    print(f"kill-test: seed {seed}; a whole run takes {span['fresh'] * 1000:.0f} ms on fresh "
          f"data, {span['existing'] * 1000:.0f} ms on existing data")

    problems, kills, mid_save, runs, strays = [], 0, 0, 0, 0
    while kills < a.kills:
        runs += 1
        fresh = runs % a.fresh_every == 1
        if fresh:
            shutil.rmtree(data, ignore_errors=True)
        before = snapshot(data) if os.path.isdir(data) else {}
        whole = span["fresh" if fresh else "existing"]
        # Every run a new day, so that runs on existing data draw and save the
        # day's examen over the stored one too.
        day = datetime.date(2027, 1, 1) + datetime.timedelta(days=runs)
        _, _, killed = run(a.binary, data, saves, env, kill_after=rng.uniform(0, whole * 1.1),
                           day=day)
        if not killed:
            continue
        kills += 1
        after = snapshot(data)
        if any(is_temporary(n) for n in after):
            mid_save += 1
        for name in stored_json_names(set(before) | set(after)):
            p = check_file(name, before.get(name), after.get(name))
            if p:
                problems.append(f"kill {kills}: {p}")
        p = check_database(data)
        if p:
            problems.append(f"kill {kills}: {p}")
        for name in lost(before, after):
            problems.append(f"kill {kills}: {name} lost")
        # The next start must sweep the leftovers and find nothing to keep aside.
        code, out, _ = run(a.binary, data, quit_, env, day=day)
        if code != 0:
            problems.append(f"kill {kills}: the next start failed (exit {code}): {out[-400:]}")
        left = snapshot(data)
        for name in lost(after, left):
            problems.append(f"kill {kills}: {name} lost at the next start")
        for name in left:
            if is_temporary(name):
                strays += 1
                problems.append(f"kill {kills}: {name} survived the next start")
            if ".unreadable-" in name:
                problems.append(f"kill {kills}: the next start kept {name} aside")
        if ".unreadable-" in "".join(left):
            shutil.rmtree(data, ignore_errors=True)
        if kills % 100 == 0:
            print(f"kill-test: {kills} kills, {mid_save} during a save, {len(problems)} problems")

    shutil.rmtree(work, ignore_errors=True)
    print(f"kill-test: {kills} kills over {runs} runs; {mid_save} caught a save under way "
          f"(a temporary file on disk); {strays} temporary files survived a start; "
          f"{len(problems)} problems")
    for p in problems[:50]:
        print("  " + p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
