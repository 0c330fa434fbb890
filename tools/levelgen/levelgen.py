#!/usr/bin/env python3
"""Level design aid for Crease.

Reads level files (the game's plain-text board format), plays them by the fold rules and prints what a
designer wants to know before a board goes into the catalogue:

  levelgen.py analyse FILE...   par, reachable boards, how many first folds keep the level winnable,
                                how often random play wins, and whether crease-solve agrees on the par
  levelgen.py show FILE         a shortest solution, board by board
  levelgen.py fill TEMPLATE     tries number assignments for a shape: the template's letters stand for
                                numbers (a..f), every assignment of 2, 4, 8, ... is solved and the
                                winnable ones are listed by par

Folds of 2048s are left out: their merge gives the template tile, and no level may need it, so a
par that differs from crease-solve's means a board that does. Coordinates are kept doubled (whole numbers) so that every mean and every comparison is exact; the
boards a designer makes are small enough that the game's 32-bit sums are exact too, and `analyse`
checks each par against crease-solve all the same.
"""

import argparse
import itertools
import json
import os
import random
import subprocess
import sys
from collections import deque
from fractions import Fraction

TILE_NUMBERS = {2 ** k for k in range(1, 12)}
DIRECTIONS = ("Up", "Down", "Left", "Right")


def parse_level(text, name="level"):
    """Returns (tiles, columns, rows, comments); tiles are (x2, z2, number) with doubled coordinates."""
    origin = None
    rows = []
    comments = []
    for line_no, raw in enumerate(text.splitlines(), 1):
        line = raw.strip()
        if not line:
            continue
        if line.startswith("#"):
            comments.append(line[1:].strip())
            continue
        tokens = line.split()
        if tokens[0] == "origin":
            if rows or origin is not None or len(tokens) != 3:
                raise ValueError(f"{name}:{line_no}: misplaced or malformed origin line")
            origin = (Fraction(tokens[1]), Fraction(tokens[2]))
            continue
        row = []
        for token in tokens:
            if token == ".":
                row.append(None)
            elif token.isdigit() and int(token) in TILE_NUMBERS:
                row.append(int(token))
            else:
                raise ValueError(f"{name}:{line_no}: bad token {token!r}")
        rows.append(row)
    width = max((len(r) for r in rows), default=0)
    height = len(rows)
    if origin is None:
        origin = (Fraction(-(width - 1), 2), Fraction(height - 1, 2))
    tiles = []
    for r, row in enumerate(rows):
        for c, number in enumerate(row):
            if number is not None:
                x = origin[0] + c
                z = origin[1] - r
                tiles.append((int(2 * x), int(2 * z), number))
    if not tiles:
        raise ValueError(f"{name}: no tile")
    return tiles, width, height, comments


def groups(board):
    """The connected groups of equal numbers (four-neighbourhood) of a board given as a dict."""
    seen = set()
    result = []
    for start in board:
        if start in seen:
            continue
        number = board[start]
        group = []
        stack = [start]
        seen.add(start)
        while stack:
            cell = stack.pop()
            group.append(cell)
            x, z = cell
            for n in ((x, z + 2), (x, z - 2), (x - 2, z), (x + 2, z)):
                if n not in seen and board.get(n) == number:
                    seen.add(n)
                    stack.append(n)
        result.append(group)
    return result


def balanced(group, axis):
    """The balance test on one axis: axis 0 folds across a line parallel to z (Left, Right)."""
    other = 1 - axis
    # Doubled coordinates: the mean is whole when (sum / n) is an even whole number.
    mean2 = Fraction(sum(cell[axis] for cell in group), len(group))
    if mean2.denominator != 1 or mean2.numerator % 2 != 0:
        return None
    below = [cell[other] for cell in group if cell[axis] < mean2]
    above = [cell[other] for cell in group if cell[axis] >= mean2]
    if not below or not above:
        return None
    if Fraction(sum(below), len(below)) != Fraction(sum(above), len(above)):
        return None
    return mean2


def folds(board):
    """Every fold of a board: (description, next board). Refusals and ignored swipes are no folds."""
    result = []
    for group in groups(board):
        if len(group) < 2:
            continue
        number = board[group[0]]
        if number >= 2048:
            # Two 2048s would merge into the template's tile: no level may rely on that.
            continue
        for direction in DIRECTIONS:
            axis = 0 if direction in ("Left", "Right") else 1
            line = balanced(group, axis)
            if line is None:
                continue
            if direction == "Right":
                stays = [c for c in group if c[0] >= line]
            elif direction == "Left":
                stays = [c for c in group if c[0] <= line]
            elif direction == "Up":
                stays = [c for c in group if c[1] >= line]
            else:
                stays = [c for c in group if c[1] <= line]
            nxt = {c: n for c, n in board.items()}
            for c in group:
                del nxt[c]
            doubled = 2 * number
            for c in stays:
                nxt[c] = doubled
            result.append(((group[0], direction, number, len(group) - len(stays)), nxt))
    return result


def key(board):
    return frozenset(board.items())


def explore(tiles):
    """Breadth-first over every reachable board: distances, edges and the boards that can still win."""
    start = {(x, z): n for x, z, n in tiles}
    start_key = key(start)
    dist = {start_key: 0}
    boards = {start_key: start}
    edges = {}
    queue = deque([start_key])
    while queue:
        k = queue.popleft()
        out = []
        for move, nxt in folds(boards[k]):
            nk = key(nxt)
            out.append((move, nk))
            if nk not in dist:
                dist[nk] = dist[k] + 1
                boards[nk] = nxt
                queue.append(nk)
        edges[k] = out
    wins = {k for k, b in boards.items() if len(b) == 1}
    # Boards from which a win is still reachable, and the folds still needed from each.
    to_win = {k: 0 for k in wins}
    reverse = {}
    for k, out in edges.items():
        for _, nk in out:
            reverse.setdefault(nk, []).append(k)
    queue = deque(wins)
    while queue:
        k = queue.popleft()
        for pk in reverse.get(k, []):
            if pk not in to_win:
                to_win[pk] = to_win[k] + 1
                queue.append(pk)
    return start_key, boards, edges, to_win


def random_win_rate(start_key, edges, to_win, trials=2000, seed=7):
    """How often a player who folds at random, among the distinct folds on offer, wins."""
    rng = random.Random(seed)
    won = 0
    for _ in range(trials):
        k = start_key
        while edges[k]:
            nexts = sorted({nk for _, nk in edges[k]}, key=lambda s: sorted(s))
            k = rng.choice(nexts)
        if k in to_win and to_win[k] == 0:
            won += 1
    return won / trials


def solver_path():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    for candidate in (os.environ.get("CREASE_SOLVE"),
                      os.path.join(root, "build-levels", "crease-solve"),
                      os.path.join(root, "build", "crease-solve")):
        if candidate and os.path.exists(candidate):
            return candidate
    return None


def solver_pars(paths):
    solver = solver_path()
    if not solver or not paths:
        return {}
    out = subprocess.run([solver, "--json", *paths], capture_output=True, text=True).stdout
    result = {}
    for line in out.splitlines():
        record = json.loads(line)
        result[record["file"]] = record
    return result


def board_text(board, bounds=None):
    """The board as rows of numbers, within `bounds` (x0, x1, z0, z1, doubled) or its own extent."""
    if bounds is None:
        bounds = (min(c[0] for c in board), max(c[0] for c in board),
                  min(c[1] for c in board), max(c[1] for c in board))
    lo_x, hi_x, lo_z, hi_z = bounds
    lines = []
    for z in range(hi_z, lo_z - 1, -2):
        cells = []
        for x in range(lo_x, hi_x + 1, 2):
            n = board.get((x, z))
            cells.append(f"{n:>5}" if n else "    .")
        lines.append("".join(cells))
    return "\n".join(lines)


def analyse(args):
    pars = solver_pars(args.files)
    print(f"{'file':40} {'par':>3} {'solver':>6} {'tiles':>5} {'boards':>6} {'good1st':>7} "
          f"{'dead':>5} {'random':>6} {'top':>5}")
    for path in args.files:
        with open(path) as f:
            tiles, width, height, _ = parse_level(f.read(), path)
        start_key, boards, edges, to_win = explore(tiles)
        par = to_win.get(start_key)
        firsts = {nk for _, nk in edges[start_key]}
        good = sum(1 for nk in firsts if nk in to_win)
        dead = sum(1 for k in boards if k not in to_win)
        rate = random_win_rate(start_key, edges, to_win)
        top = max(boards[start_key].values())
        k = start_key
        while par is not None and to_win[k] > 0:
            k = next(nk for _, nk in edges[k] if to_win.get(nk) == to_win[k] - 1)
            top = max(top, max(boards[k].values()))
        record = pars.get(path)
        solver = "-" if record is None else (str(record["folds"]) if record.get("solvable") else "no")
        flag = "" if record is None or record.get("folds") == par else "  MISMATCH"
        size = "" if width <= 6 and height <= 8 else f"  TOO BIG {width}x{height}"
        print(f"{os.path.basename(path):40} {str(par):>3} {solver:>6} {len(tiles):>5} {len(boards):>6} "
              f"{good:>3}/{len(firsts):<3} {dead:>5} {rate:>6.2f} {top:>5}{flag}{size}")


def show(args):
    with open(args.file) as f:
        tiles, _, _, comments = parse_level(f.read(), args.file)
    for line in comments:
        print("#", line)
    start_key, boards, edges, to_win = explore(tiles)
    if start_key not in to_win:
        print(board_text(boards[start_key]))
        print("unsolvable")
        return
    k = start_key
    step = 0
    start = boards[k]
    bounds = (min(c[0] for c in start), max(c[0] for c in start),
              min(c[1] for c in start), max(c[1] for c in start))
    print(board_text(boards[k], bounds))
    while to_win[k] > 0:
        move, nk = next((m, nk) for m, nk in edges[k] if to_win.get(nk) == to_win[k] - 1)
        step += 1
        (x2, z2), direction, number, gone = move
        alternatives = sum(1 for _, o in edges[k] if to_win.get(o) == to_win[k] - 1 and o != nk)
        print(f"\n{step}. swipe the {number}s at {x2 / 2:g},{z2 / 2:g} {direction} "
              f"({gone} fold over; {alternatives} other shortest folds)")
        k = nk
        print(board_text(boards[k], bounds))


def fill(args):
    """Every assignment of numbers to the template's letters, solved by crease-solve in batches."""
    import tempfile
    with open(args.template) as f:
        text = f.read()
    lines = text.splitlines()
    body = [line for line in lines if line.strip() and not line.lstrip().startswith(("#", "origin"))]
    letters = sorted({t for line in body for t in line.split() if t.isalpha()})
    values = [2 ** k for k in range(1, args.max_power + 1)]
    solver = solver_path()
    if solver is None:
        sys.exit("fill needs crease-solve (build it, or set CREASE_SOLVE)")
    combos = [c for c in itertools.product(values, repeat=len(letters))
              if not (args.distinct and len(set(c)) != len(c)) and min(c) == 2]
    found = []
    with tempfile.TemporaryDirectory() as folder:
        for start in range(0, len(combos), 400):
            paths = {}
            for i, combo in enumerate(combos[start:start + 400]):
                mapping = dict(zip(letters, combo))
                level = "\n".join(
                    line if line.lstrip().startswith(("#", "origin"))
                    else " ".join(str(mapping.get(t, t)) for t in line.split()) for line in lines)
                path = os.path.join(folder, f"{start + i}.txt")
                with open(path, "w") as out:
                    out.write(level + "\n")
                paths[path] = mapping
            out = subprocess.run([solver, "--json", *paths], capture_output=True, text=True).stdout
            for line in out.splitlines():
                record = json.loads(line)
                if record.get("solvable"):
                    found.append((record["folds"], record["states"], paths[record["file"]]))
    found.sort(key=lambda item: (-item[0], item[1]))
    print(f"{len(found)} of {len(combos)} assignments are winnable")
    for par, count, mapping in found[: args.limit]:
        print(f"par {par:2}  states {count:7}  " + " ".join(f"{k}={v}" for k, v in mapping.items()))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("analyse")
    p.add_argument("files", nargs="+")
    p.set_defaults(run=analyse)
    p = sub.add_parser("show")
    p.add_argument("file")
    p.set_defaults(run=show)
    p = sub.add_parser("fill")
    p.add_argument("template")
    p.add_argument("--max-power", type=int, default=4)
    p.add_argument("--distinct", action="store_true")
    p.add_argument("--limit", type=int, default=20)
    p.set_defaults(run=fill)
    args = parser.parse_args()
    args.run(args)


if __name__ == "__main__":
    sys.exit(main())
