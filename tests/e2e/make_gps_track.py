#!/usr/bin/env python3
"""Writes an NMEA track (RMC + GGA at 1 Hz) along a route from its stops file.

The bus dwells at each stop, drives straight from stop to stop with a fix every 10-20 m, passes
one stop at speed without coming within its arrival radius, and loses its fix for 20 seconds
while leaving another. A lead-in dwell at the first stop comes first: whatever a replay sends
before its listener is watching is lost.

  make_gps_track.py STOPS_CSV OUT_NMEA [--passed RECORD] [--gap-at RECORD] [--start ISO_UTC]
                    [--lead-in SECONDS]

Prints, one per line, the track's facts the tests check against: "gap FROM TO" (UTC, HH:MM:SS).
"""
import argparse
import csv
import datetime as dt
import io
import math
import sys

EARTH = 6371008.8
SPEED = 15.0      # m/s between stops: a fix every 15 m
FAST = 20.0       # m/s past the stop passed at speed
DWELL = 10        # s at each stop
LEAD_IN = 30      # s at the first stop before the trip
PASS_OFFSET = 45  # m beside the stop passed at speed
GAP = 20          # s without a fix


def read_stops(path):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8-sig")
    rows = list(csv.DictReader(io.StringIO(text, newline="")))
    stops = []
    for r in rows:
        lat, lon = r["lat"].strip(), r["lon"].strip()
        if not lat or not lon:
            sys.exit(f"{path}: record {r['record']} has no position")
        stops.append((int(r["record"]), float(lat), float(lon)))
    return stops


def offset(lat, lon, north, east):
    dlat = north / EARTH * 180 / math.pi
    dlon = east / (EARTH * math.cos(math.radians(lat))) * 180 / math.pi
    return lat + dlat, lon + dlon


def metres(a, b):
    n = math.radians(b[0] - a[0]) * EARTH
    e = math.radians(b[1] - a[1]) * EARTH * math.cos(math.radians(a[0]))
    return n, e


def leg(a, b, speed):
    """Points from a (exclusive) to b (inclusive), one per second."""
    n, e = metres(a, b)
    d = math.hypot(n, e)
    steps = max(1, math.ceil(d / speed))
    return [offset(a[0], a[1], n * i / steps, e * i / steps) for i in range(1, steps + 1)]


def nmea(body):
    c = 0
    for ch in body.encode():
        c ^= ch
    return f"${body}*{c:02X}\r\n"


def coord(value, width):
    a = abs(value)
    deg = int(a)
    minutes = (a - deg) * 60
    return f"{deg:0{width}d}{minutes:07.4f}"


def sentences(t, point):
    hms = t.strftime("%H%M%S") + ".00"
    date = t.strftime("%d%m%y")
    if point is None:
        return (nmea(f"GPRMC,{hms},V,,,,,,,{date},,,N") +
                nmea(f"GPGGA,{hms},,,,,0,00,99.9,,M,,M,,"))
    lat, lon = point
    ns, ew = ("N" if lat >= 0 else "S"), ("E" if lon >= 0 else "W")
    return (nmea(f"GPRMC,{hms},A,{coord(lat, 2)},{ns},{coord(lon, 3)},{ew},0.0,0.0,{date},,,A") +
            nmea(f"GPGGA,{hms},{coord(lat, 2)},{ns},{coord(lon, 3)},{ew},1,08,0.9,10.0,M,39.0,M,,"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("stops")
    ap.add_argument("out")
    ap.add_argument("--passed", type=int, default=8, help="record passed at speed")
    ap.add_argument("--gap-at", type=int, default=12, help="record left while the fix is lost")
    ap.add_argument("--start", default="2026-12-21T21:16:00")
    ap.add_argument("--lead-in", type=int, default=LEAD_IN, help="seconds at the first stop")
    a = ap.parse_args()

    stops = read_stops(a.stops)
    points = []  # (point or None)
    first = (stops[0][1], stops[0][2])
    points += [first] * a.lead_in
    gap_start = None
    for i in range(1, len(stops)):
        prev = (stops[i - 1][1], stops[i - 1][2])
        here = (stops[i][1], stops[i][2])
        record = stops[i][0]
        if record == a.passed and i + 1 < len(stops):
            continue  # driven past on the next leg
        if i >= 2 and stops[i - 1][0] == a.passed:
            # Past the previous stop at speed, well beside it.
            before = (stops[i - 2][1], stops[i - 2][2])
            n1, e1 = metres(before, prev)
            d = math.hypot(n1, e1)
            side = offset(prev[0], prev[1], -e1 / d * PASS_OFFSET, n1 / d * PASS_OFFSET)
            points += leg(points[-1], side, FAST) + leg(side, here, FAST)
        else:
            points += leg(prev, here, SPEED)
        if record == a.gap_at:
            gap_start = len(points) + DWELL // 2
        points += [here] * (DWELL if i + 1 < len(stops) else DWELL * 2)
    start = dt.datetime.fromisoformat(a.start)
    with open(a.out, "w", newline="") as f:
        for s, p in enumerate(points):
            lost = gap_start is not None and gap_start <= s < gap_start + GAP
            f.write(sentences(start + dt.timedelta(seconds=s), None if lost else p))
    if gap_start is not None:
        g0 = start + dt.timedelta(seconds=gap_start)
        g1 = g0 + dt.timedelta(seconds=GAP)
        print(f"gap {g0:%H:%M:%S} {g1:%H:%M:%S}")


if __name__ == "__main__":
    main()
