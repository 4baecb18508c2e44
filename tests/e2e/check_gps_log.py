#!/usr/bin/env python3
"""Checks a GPS drive's log against the route's stops file and the track's gap.

  check_gps_log.py LOG STOPS_CSV GAP_FROM GAP_TO

GAP_FROM and GAP_TO are the local times (HH:MM:SS) of the track's 20 s without a fix. The log
must show the welcome, every record after the first once and in order (送り), 到着 at the last,
and the gap held (no press between 測位なし and 測位回復) and caught up at once.
"""
import csv
import io
import sys

log_path, stops_path, gap_from, gap_to = sys.argv[1:5]
with open(stops_path, "rb") as f:
    stops = list(csv.DictReader(io.StringIO(f.read().decode("utf-8-sig"), newline="")))
names = {int(r["record"]): r["stop_name"] for r in stops}
n = len(stops)

lines = []
with open(log_path, encoding="utf-8") as f:
    for raw in f:
        raw = raw.rstrip("\n")
        fields = raw.split("\t")
        if len(fields) == 4:
            lines.append((fields[0], fields[1], int(fields[2]), fields[3]))


def fail(why):
    print("FAIL:", why)
    print("log:")
    for l in lines:
        print("  " + "\t".join(map(str, l)))
    sys.exit(1)


presses = [(a, r) for _, a, r, _ in lines if a not in ("測位なし", "測位回復")]
want = [("送り", 1)] + [("送り", k) for k in range(2, n + 1)] + [("到着", n)]
if presses != want:
    fail(f"presses {presses} are not {want}")
for t, a, r, name in lines:
    if name != names[r]:
        fail(f"record {r} shown as {name!r}, the stops file names it {names[r]!r}")
times = [t for t, _, _, _ in lines]
if times != sorted(times):
    fail("times run backwards")
lost = [i for i, l in enumerate(lines) if l[1] == "測位なし"]
back = [i for i, l in enumerate(lines) if l[1] == "測位回復"]
if len(lost) != 1 or len(back) != 1 or back[0] != lost[0] + 1:
    fail("one 測位なし, then at once one 測位回復, expected")
if not gap_from <= lines[lost[0]][0] <= gap_to:
    fail(f"測位なし at {lines[lost[0]][0]}, outside the gap {gap_from}-{gap_to}")
if lines[back[0]][0] < gap_to:
    fail(f"測位回復 at {lines[back[0]][0]}, inside the gap")
after = lines[back[0] + 1]
if after[0] != lines[back[0]][0] or after[1] != "送り":
    fail(f"no catch-up at the fix that came back: {after}")
print(f"ok: {len(presses)} presses, gap held {lines[lost[0]][0]}-{lines[back[0]][0]}")
