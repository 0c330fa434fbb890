#!/usr/bin/env python3
"""Level design aid for Crease.

Reads level files (the game's plain-text board format), plays them by the fold rules and prints what a
designer wants to know before a board goes into the catalogue:

  levelgen.py analyse FILE...   par, reachable boards, how many first folds keep the level winnable,
                                dead ends, the random player's odds, and whether crease-solve agrees
                                on the par; --markdown prints the table for docs/levels.md, and
                                --catalogue analyses every level LevelsData.json lists, in order
  levelgen.py show FILE         a shortest solution, board by board
  levelgen.py fill TEMPLATE     tries number assignments for a shape: the template's letters stand for
                                numbers (a..f), every assignment of 2, 4, 8, ... is solved and the
                                winnable ones are listed by par

What `analyse` counts, over every board that folds can reach from the level's start:

  boards   the distinct reachable boards, the start and the won ones included.
  dead     the dead ends: reachable boards that are not won and from which no fold sequence wins,
           whether or not a fold is left on them. A board of two islands (tiles that no chain of
           neighbours joins) is one: cells never refill, so the islands never join.
  random   the chance, worked out exactly over the reachable boards, that a random player wins. The
           random player, on each board, picks uniformly one of the distinct boards its legal folds
           lead to (two swipes that leave the same board count once) and plays on until no fold is
           left. Refusals and one-row swipes leave the board as it is, so they only delay that player
           and do not change the odds. The chance of a board is 1 when it is won, 0 when no fold is
           left, and otherwise the mean of the chances of the boards its folds lead to; every fold
           takes at least one tile away, so the boards are worked through from the fewest tiles up.
  good1st  of the distinct first folds, those after which the level can still be won.
  top      the largest number on the shortest solution's boards.
  needs    what every win needs beyond the folds of the first levels: "off-centre" (a fold whose line
           is not the middle of the group's span: the tiles are spread unevenly and balance on a line
           beside the middle, such as a group five tiles wide, whose middle runs through a column of
           tiles, folding three over against five), "split" (a fold whose staying tiles are no longer
           joined to each other, each piece a group of its own), and "1024+1024" (a board whose
           numbers sum to 2048 and whose shortest solution ends by folding two 1024s together).

Folds of 2048s are left out: their merge gives the template tile, and no level may need it, so a
par that differs from crease-solve's means a board that does. Coordinates are kept doubled (whole
numbers) so that every mean and every comparison is exact; the boards a designer makes are small
enough that the game's 32-bit sums are exact too, and `analyse` checks each par against crease-solve
all the same.
"""

import argparse
import itertools
import json
import os
import subprocess
import sys
from collections import deque
from fractions import Fraction

TILE_NUMBERS = {2 ** k for k in range(1, 12)}
DIRECTIONS = ("Up", "Down", "Left", "Right")
TOP_EXPONENT = 11  # 2048
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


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
                if (2 * x).denominator != 1 or (2 * z).denominator != 1:
                    raise ValueError(f"{name}: the origin puts tiles off the half-unit grid")
                tiles.append((int(2 * x), int(2 * z), number))
    if not tiles:
        raise ValueError(f"{name}: no tile")
    return tiles, width, height, comments


class Rules:
    """The fold rules over one level's cells. A board is a bytes object with one entry per starting
    cell: 0 for an empty cell, else log2 of its number. Tiles never move and cells never refill, so
    every reachable board is a subset of the starting cells."""

    def __init__(self, tiles):
        tiles = sorted(tiles)
        self.x = [t[0] for t in tiles]
        self.z = [t[1] for t in tiles]
        index = {(t[0], t[1]): i for i, t in enumerate(tiles)}
        self.neighbours = []
        for x, z, _ in tiles:
            self.neighbours.append([index[n] for n in ((x, z + 2), (x, z - 2), (x - 2, z), (x + 2, z))
                                    if n in index])
        self.start = bytes(n.bit_length() - 1 for _, _, n in tiles)

    def board_dict(self, board):
        return {(self.x[c], self.z[c]): 1 << e for c, e in enumerate(board) if e}

    def connected(self, board):
        cells = [c for c, e in enumerate(board) if e]
        if len(cells) <= 1:
            return True
        seen = {cells[0]}
        stack = [cells[0]]
        while stack:
            c = stack.pop()
            for n in self.neighbours[c]:
                if board[n] and n not in seen:
                    seen.add(n)
                    stack.append(n)
        return len(seen) == len(cells)

    def groups(self, board):
        seen = bytearray(len(board))
        result = []
        for start, e in enumerate(board):
            if not e or seen[start]:
                continue
            group = [start]
            seen[start] = 1
            i = 0
            while i < len(group):
                for n in self.neighbours[group[i]]:
                    if not seen[n] and board[n] == e:
                        seen[n] = 1
                        group.append(n)
                i += 1
            result.append(group)
        return result

    def _line(self, group, along, across):
        """The whole-number fold line (doubled) of the balance test on one axis, or None."""
        n = len(group)
        total = sum(along[c] for c in group)
        # Doubled coordinates: the mean is whole when total / n is an even whole number.
        if total % n or (total // n) % 2:
            return None
        line = total // n
        below = [across[c] for c in group if along[c] < line]
        above = [across[c] for c in group if along[c] >= line]
        if not below or not above or sum(below) * len(above) != sum(above) * len(below):
            return None
        return line

    def moves(self, board):
        """Every fold: (first cell of the group, direction, exponent, tiles folded over, next board)."""
        result = []
        for group in self.groups(board):
            if len(group) < 2:
                continue
            e = board[group[0]]
            if e >= TOP_EXPONENT:
                # Two 2048s would merge into the template's tile: no level may rely on that.
                continue
            lines = (self._line(group, self.z, self.x), self._line(group, self.x, self.z))
            for direction in DIRECTIONS:
                vertical = direction in ("Up", "Down")
                line = lines[0] if vertical else lines[1]
                if line is None:
                    continue
                coordinate = self.z if vertical else self.x
                keep_above = direction in ("Up", "Right")
                nxt = bytearray(board)
                folded = 0
                for c in group:
                    if (coordinate[c] >= line) if keep_above else (coordinate[c] <= line):
                        nxt[c] = e + 1
                    else:
                        nxt[c] = 0
                        folded += 1
                result.append((min(group), direction, e, folded, bytes(nxt)))
        return result

    def successors(self, board):
        return {m[4] for m in self.moves(board)}

    def kind(self, board, move):
        """(off_centre, split) of one fold. Off-centre: the fold line is not the middle of the group's
        span across it; the tiles are spread unevenly and balance on a line beside the middle (a
        group five tiles wide whose middle runs through a column of tiles, folding three over
        against five). Split: the tiles that stay are no longer joined to each other."""
        _, direction, e, _, nxt = move
        group = [c for c, n in enumerate(board) if n == e and nxt[c] != n]
        vertical = direction in ("Up", "Down")
        along, across = (self.z, self.x) if vertical else (self.x, self.z)
        line = sum(along[c] for c in group) // len(group)
        # Doubled coordinates: the middle of the group's span is (lowest + highest) / 2.
        off_centre = 2 * line != min(along[c] for c in group) + max(along[c] for c in group)
        stays = {c for c in group if nxt[c]}
        first = next(iter(stays))
        seen = {first}
        stack = [first]
        while stack:
            c = stack.pop()
            for n in self.neighbours[c]:
                if n in stays and n not in seen:
                    seen.add(n)
                    stack.append(n)
        return off_centre, len(seen) != len(stays)


class Analysis:
    """Every board reachable from the start, with the fewest folds to a win and the random player's
    chance on each."""

    def __init__(self, tiles):
        self.rules = Rules(tiles)
        start = self.rules.start
        self.ids = {start: 0}
        self.boards = [start]
        self.edges = []
        i = 0
        while i < len(self.boards):
            out = []
            for nxt in self.rules.successors(self.boards[i]):
                j = self.ids.get(nxt)
                if j is None:
                    j = self.ids[nxt] = len(self.boards)
                    self.boards.append(nxt)
                out.append(j)
            self.edges.append(out)
            i += 1
        tiles_of = [len(b) - b.count(0) for b in self.boards]
        islands = [not self.rules.connected(b) for b in self.boards]
        order = sorted(range(len(self.boards)), key=lambda k: tiles_of[k])
        self.to_win = [None] * len(self.boards)
        self.chance = [0.0] * len(self.boards)
        for k in order:
            if tiles_of[k] == 1:
                self.to_win[k] = 0
                self.chance[k] = 1.0
                continue
            out = self.edges[k]
            if not out or islands[k]:
                continue
            self.chance[k] = sum(self.chance[j] for j in out) / len(out)
            best = min((self.to_win[j] for j in out if self.to_win[j] is not None), default=None)
            if best is not None:
                self.to_win[k] = best + 1
        self.par = self.to_win[0]
        self.dead = sum(1 for k in range(len(self.boards)) if self.to_win[k] is None)
        self.random_win = self.chance[0]
        firsts = self.edges[0]
        self.good_first = sum(1 for j in firsts if self.to_win[j] is not None)
        self.first_folds = len(firsts)

    def winnable_without(self, unwanted):
        """Whether the level can be won with no fold for which unwanted(board, move) holds."""
        win = [False] * len(self.boards)
        for k in sorted(range(len(self.boards)), key=lambda k: len(self.boards[k]) - self.boards[k].count(0)):
            board = self.boards[k]
            if len(board) - board.count(0) == 1:
                win[k] = True
            elif self.to_win[k] is not None:
                win[k] = any(win[self.ids[m[4]]] and not unwanted(board, m) for m in self.rules.moves(board))
        return win[0]

    def ideas(self):
        """What every win needs: an off-centre fold, a split, or (on a board whose numbers sum to 2048)
        a last fold of two 1024s."""
        if self.par is None:
            return []
        found = []
        if not self.winnable_without(lambda b, m: self.rules.kind(b, m)[0]):
            found.append("off-centre")
        if not self.winnable_without(lambda b, m: self.rules.kind(b, m)[1]):
            found.append("split")
        start = self.boards[0]
        if sum(1 << e for e in start if e) == 2048:
            path = self.shortest_path()
            last = next(m for m in self.rules.moves(self.boards[path[-2]]) if m[4] == self.boards[path[-1]])
            if last[2] == 10:
                found.append("1024+1024")
        return found

    def shortest_path(self):
        """Board ids of a shortest solution, the start first (just the start when there is none)."""
        k = 0
        path = [0]
        while self.to_win[k]:
            k = next(j for j in sorted(self.edges[k], key=lambda j: self.boards[j])
                     if self.to_win[j] == self.to_win[k] - 1)
            path.append(k)
        return path

    def top(self):
        return max(max(self.rules.board_dict(self.boards[k]).values()) for k in self.shortest_path())


def solver_path():
    for candidate in (os.environ.get("CREASE_SOLVE"),
                      os.path.join(ROOT, "build-levels", "crease-solve"),
                      os.path.join(ROOT, "build", "crease-solve")):
        if candidate and os.path.exists(candidate):
            return candidate
    return None


def solver_records(paths):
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


def catalogue_files():
    path = os.path.join(ROOT, "assets", "data", "LevelsData.json")
    with open(path) as f:
        data = json.load(f)
    entries = []
    for entry in data["levels"]:
        file = entry if isinstance(entry, str) else entry["file"]
        par = None if isinstance(entry, str) else entry.get("par")
        entries.append((os.path.join(ROOT, "assets", file), par))
    return entries


def percent(chance):
    value = 100 * chance
    if value == 0 or value >= 10:
        return f"{value:.1f}"
    if value >= 1:
        return f"{value:.2f}"
    return f"{value:.2g}" if value < 0.01 else f"{value:.3f}"


def analyse(args):
    if args.catalogue:
        entries = catalogue_files()
    else:
        entries = [(path, None) for path in args.files]
    if not entries:
        sys.exit("analyse needs level files, or --catalogue")
    records = solver_records([path for path, _ in entries])
    rows = []
    for number, (path, listed_par) in enumerate(entries, 1):
        prefix = os.path.basename(path).split("-")[0]
        number = int(prefix) if prefix.isdigit() else number
        with open(path) as f:
            tiles, width, height, comments = parse_level(f.read(), path)
        a = Analysis(tiles)
        record = records.get(path)
        problems = []
        if record is not None and record.get("folds") != a.par:
            problems.append("MISMATCH")
        recorded = next((c for c in comments if c.startswith("par:")), None)
        if recorded is not None and recorded[4:].strip() != str(a.par):
            problems.append("FILE PAR")
        if listed_par is not None and listed_par != a.par:
            problems.append("CATALOGUE PAR")
        if width > 6 or height > 8:
            problems.append(f"TOO BIG {width}x{height}")
        rows.append({
            "number": number, "file": os.path.basename(path), "par": a.par,
            "solver": "-" if record is None else (str(record["folds"]) if record.get("solvable") else "no"),
            "states": "-" if record is None else record.get("states", "-"),
            "tiles": len(tiles), "boards": len(a.boards), "good": f"{a.good_first}/{a.first_folds}",
            "dead": a.dead, "random": a.random_win, "top": a.top() if a.par is not None else "-",
            "idea": comments[0] if comments else "", "problems": problems, "needs": a.ideas(),
        })
    if args.markdown:
        print("| # | file | par | solver states | random-play win % | dead ends | needs |")
        print("|---:|---|---:|---:|---:|---:|---|")
        for r in rows:
            print(f"| {r['number']} | `{r['file']}` | {r['par']} | {r['states']} | {percent(r['random'])} "
                  f"| {r['dead']} | {', '.join(r['needs'])} |")
    else:
        print(f"{'#':>3} {'file':34} {'par':>3} {'solver':>6} {'states':>7} {'tiles':>5} {'boards':>7} "
              f"{'good1st':>7} {'dead':>7} {'random%':>7} {'top':>5}  needs")
        for r in rows:
            print(f"{r['number']:>3} {r['file']:34} {str(r['par']):>3} {r['solver']:>6} {r['states']:>7} "
                  f"{r['tiles']:>5} {r['boards']:>7} {r['good']:>7} {r['dead']:>7} {percent(r['random']):>7} "
                  f"{r['top']:>5}  {','.join(r['needs']) or '-'}{''.join('  ' + p for p in r['problems'])}")
    hard = sum(1 for r in rows if r["random"] < 0.005)
    states = [r["states"] for r in rows if isinstance(r["states"], int)]
    print(f"\n{hard} of {len(rows)} levels are won by random play less than 0.5 % of the time"
          + (f"; the largest solver search stores {max(states)} boards." if states else "."))
    if any(r["problems"] for r in rows):
        return 1
    return 0


def show(args):
    with open(args.file) as f:
        tiles, _, _, comments = parse_level(f.read(), args.file)
    for line in comments:
        print("#", line)
    a = Analysis(tiles)
    rules = a.rules
    start = rules.board_dict(rules.start)
    bounds = (min(c[0] for c in start), max(c[0] for c in start),
              min(c[1] for c in start), max(c[1] for c in start))
    print(board_text(start, bounds))
    if a.par is None:
        print("unsolvable")
        return
    path = a.shortest_path()
    for step, (k, nk) in enumerate(zip(path, path[1:]), 1):
        moves = rules.moves(a.boards[k])
        cell, direction, e, gone, _ = next(m for m in moves if m[4] == a.boards[nk])
        alternatives = len({m[4] for m in moves if m[4] != a.boards[nk]
                            and a.to_win[a.ids[m[4]]] == a.to_win[k] - 1})
        print(f"\n{step}. swipe the {1 << e}s at {rules.x[cell] / 2:g},{rules.z[cell] / 2:g} {direction} "
              f"({gone} fold over; {alternatives} other shortest folds)")
        print(board_text(rules.board_dict(a.boards[nk]), bounds))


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
    p.add_argument("files", nargs="*")
    p.add_argument("--markdown", action="store_true", help="print a Markdown table for docs/levels.md")
    p.add_argument("--catalogue", action="store_true", help="analyse the levels LevelsData.json lists")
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
    return args.run(args)


if __name__ == "__main__":
    sys.exit(main())
