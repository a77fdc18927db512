#!/usr/bin/env python3
"""Lays out every page of the shipped examens with `orantia layout`, as the
examen screen calls the engine, at the four text sizes on the narrowest and
the widest page.

  layout_pages.py --orantia build/orantia --out DIR   writes one JSON file a page
  layout_pages.py --orantia build/orantia --check     checks the pages' lines
  layout_pages.py ... --replay                        lays each page twice with the
                                                      database cache on and keeps the replay

The check fails (exit 1) when a line begins with closing punctuation or when
two pieces overlap. Two --out folders made by different builds compare with
`diff -r`.
"""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

# A page is 0.87 of the panel and the panel 0.883 of the content width; the
# narrowest content area is 640 units (the smaller phones), the widest 1920
# (a 16:10 tablet turned); between them a phone and a tablet upright.
PAGE_SHARE = 0.87 * 0.883
WIDTHS = {"narrow": PAGE_SHARE * 640, "wide": PAGE_SHARE * 1920}
MORE_WIDTHS = {"phone": PAGE_SHARE * 720, "tablet": PAGE_SHARE * 1536}
SIZES = ["textsizesmall", "textsizemedium", "textsizelarge", "textsizexlarge"]
PAGE_HEIGHT_LIMIT = 3767
CLOSING = tuple(",.;:!?)]}»”’…")


def replace_limited(s, find, to, limit):
    return s.replace(find, to, limit if limit >= 0 else -1)


def page_markup(text, size_class):
    # The examen screen's markup of a page text.
    k = 120
    gap = '<div class="spclbrk"> </div>'
    s = '<div class="' + size_class + '">' + text + "</div>"
    for find, to, limit in [
        ("\t", "tab9", k),
        ("\n", "newline", k),
        ("\r", "rtrn", k),
        ("\u2022", " &#8226; ", k),
        ("? newlinetab9", "?" + gap, k),
        (". newlinetab9", "." + gap, k),
        ("rtrn", "<br />", k),
        ("newlinenewline", "newline", k),
        ("newline", "<br />", k),
        ("tab9", "", k),
        ("</li>\n", "</li>", -1),
        ("</a>\n", "</a>", -1),
        ("<em>", "", -1),
        ("</em>", "", -1),
    ]:
        s = replace_limited(s, find, to, limit)
    return s


def content_table(orantia, work):
    # The app stores the table it parsed as deData.json in its temporary folder.
    data = os.path.join(work, "app")
    script = os.path.join(work, "quit.script")
    with open(script, "w") as f:
        f.write("quit\n")
    subprocess.run([orantia, "--headless", "--data", data, "--script", script],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for root, _, files in os.walk(data):
        if "deData.json" in files:
            with open(os.path.join(root, "deData.json")) as f:
                return json.load(f)
    sys.exit("layout_pages: the app stored no deData.json under " + data)


def pages(table):
    # As the examen screen reads a row: the introduction and the steps.
    for r, row in enumerate(table, 1):
        for c in range(1, min(len(row), 16)):
            if len(row[c]) > 5:
                yield r, c, row[c]


def lay_out(orantia, markup_file, width, data, replay=False):
    # A replay lays the page once to store it and keeps the second layout,
    # which the database cache serves.
    cmd = [orantia, "layout", markup_file, "--width", repr(width), "--minCharCount", "5",
           "--maxHeight", str(PAGE_HEIGHT_LIMIT), "--minWordLen", "2", "--defaultStyle", "Normal",
           "--cacheToDB", "true" if replay else "false", "--isHTML", "true",
           "--useHTMLSpacing", "true", "--data", data]
    for _ in range(2 if replay else 1):
        out = subprocess.run(cmd, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return out.stdout


def lines_of(layout):
    by_line = {}
    for p in layout["pieces"]:
        by_line.setdefault(p["line"], []).append(p)
    return [sorted(v, key=lambda p: p["x"]) for _, v in sorted(by_line.items())]


def faults(layout):
    found = []
    for line in lines_of(layout):
        first = next((p for p in line if p.get("kind") is None and p["text"].strip()), None)
        if first and first["text"].lstrip().startswith(CLOSING):
            found.append("line %d begins with %r" % (first["line"], first["text"][:20]))
    texts = [p for p in layout["pieces"] if p.get("kind") is None and p["text"].strip()]
    for i, a in enumerate(texts):
        for b in texts[i + 1:]:
            # Pieces of one line touch by the engine's 3-unit overlap at most;
            # a piece's box is its width and its size above its bottom.
            ax0, ax1, ay1 = a["x"], a["x"] + a["width"], a["y"]
            bx0, bx1, by1 = b["x"], b["x"] + b["width"], b["y"]
            ay0, by0 = ay1 - a["size"], by1 - b["size"]
            if min(ax1, bx1) - max(ax0, bx0) > 3.5 and min(ay1, by1) - max(ay0, by0) > 1:
                found.append("%r overlaps %r" % (a["text"][:20], b["text"][:20]))
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--orantia", default="build/orantia")
    ap.add_argument("--out", help="folder for one JSON file a page")
    ap.add_argument("--check", action="store_true", help="check lines and overlaps")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--all-widths", action="store_true",
                    help="also the phone (720) and tablet (1536) widths")
    ap.add_argument("--replay", action="store_true",
                    help="keep the layout replayed from the database cache")
    a = ap.parse_args()
    orantia = os.path.abspath(a.orantia)
    if a.out:
        os.makedirs(a.out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="orantia-layout-pages-") as work:
        table = content_table(orantia, work)
        jobs = []
        for r, c, text in pages(table):
            for size in SIZES:
                name = "%02d-%02d-%s" % (r, c, size)
                markup = os.path.join(work, name + ".html")
                with open(markup, "w") as f:
                    f.write(page_markup(text, size))
                widths = dict(WIDTHS, **MORE_WIDTHS) if a.all_widths else WIDTHS
                for wname, width in widths.items():
                    jobs.append((name + "-" + wname, markup, width))

        def run(job):
            name, markup, width = job
            data = os.path.join(work, "data-" + name)
            return name, lay_out(orantia, markup, width, data, a.replay)

        bad = 0
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            for name, out in pool.map(run, jobs):
                if a.out:
                    with open(os.path.join(a.out, name + ".json"), "wb") as f:
                        f.write(out)
                if a.check:
                    for fault in faults(json.loads(out)):
                        bad += 1
                        print("%s: %s" % (name, fault))
        per_page = len(jobs) // max(1, len(set(j[1] for j in jobs)))
        print("%d layouts of %d pages" % (len(jobs), len(jobs) // max(1, per_page * len(SIZES))))
        if a.check:
            print("%d faults" % bad)
            return 1 if bad else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
