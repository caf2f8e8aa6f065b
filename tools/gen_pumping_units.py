#!/usr/bin/env python3
"""Writes catalog/PumpingUnitTable.cpp, the built-in pumping-unit catalogue.

The catalogue is generated, not typed: 3278 units of 64 manufacturers whose
designations follow the API form "C-320D-256-100" (type letter, gear-reducer
rating in thousands of in-lb with "D" for a double reduction, structure rating
in hundreds of lb, longest stroke in inches) over the standard rating series.
Each beam unit gets a linkage (A, C, I, K, P) in the proportions of its type,
and every crank hole a radius solved so that the beam kinematics give that
hole's stroke; a long-stroke belt unit gets a sprocket whose travel is its
stroke.  The generator checks everything it promises before it writes, so a
change that breaks a promise fails here and not in the library.

Only the standard library is used, and all randomness comes from the PCG32
generator below with a fixed seed: the same generator always writes the same
bytes, whatever the Python version.

Usage: gen_pumping_units.py [--output PATH] [--quiet]
"""
import argparse
import math
import os
import re
import struct
import sys

SEED = 0x5EED_0D1A_2024_0007

# ---------------------------------------------------------------------------
# Fixed shape of the catalogue.

UNIT_COUNT = 3278
MANUFACTURER_COUNT = 64
MISSING_ID = 3176             # a withdrawn unit: ids run 0 ... 3278 without it
HOLE_HISTOGRAM = {1: 31, 2: 222, 3: 2188, 4: 675, 5: 162}
MANUFACTURER0_COUNT = 76
MANUFACTURER0_START = 2602    # manufacturer 0's first unit
QUOTED_MANUFACTURER = 31      # maker of the units at positions 0 and 1
SMALLEST_MANUFACTURER = 5     # maker of the smallest unit
BELT_MAKERS = (12, 47)        # makers of long-stroke belt units

# Text tables: (number of texts, record width in bytes).
TEXT_TABLES = {
    "unitIds": (3273, 32),
    "manufacturers": (64, 64),
    "apiDesignations": (785, 32),
    "unitNames": (2274, 48),
    "otherInfo": (138, 128),
}

# Range ends every catalogue reaches, carried by two anchor units.
GEAR_RANGE = (6, 2560)        # thousands of in-lb
STRUCT_RANGE = (21, 600)      # hundreds of lb
STROKE_RANGE = (12, 366.88)   # in

# ---------------------------------------------------------------------------
# Rating series.

GEAR_SERIES = [6.4, 10, 16, 25, 40, 57, 80, 114, 160, 228, 320, 456, 640, 912, 1280, 1824, 2560]
STRUCT_SERIES = [32, 40, 53, 56, 76, 89, 109, 133, 143, 173, 186, 200, 213, 246, 256, 305, 365,
                 427, 470, 500]
STROKE_SERIES = [16, 20, 24, 30, 36, 42, 48, 54, 64, 74, 86, 100, 120, 144, 168, 192, 216, 240,
                 260, 288, 300]
# The structure rating a gear reducer is usually paired with.
STRUCT_FOR_GEAR = {6.4: 32, 10: 40, 16: 53, 25: 56, 40: 76, 57: 89, 80: 109, 114: 133, 160: 173,
                   228: 213, 320: 256, 456: 305, 640: 305, 912: 365, 1280: 427, 1824: 427,
                   2560: 470}
BELT_GEARS = [320, 456, 640, 912, 1280]
BELT_STRUCTS = [305, 365, 427, 470, 500]
BELT_STROKES = [288, 306, 336]

# Smallest gear reducer each type is built with.
SMALLEST_GEAR = {"C": 0, "R": 40, "M": 114, "A": 160}
TYPE_WEIGHT = {"C": 0.55, "R": 0.13, "M": 0.17, "A": 0.15}
TYPE_WORD = {"C": "Conventional", "R": "Phased Crank", "M": "Front Mounted",
             "A": "Air Balanced", "X": "Long Stroke Belt"}

# Linkage proportions by type, as ranges of A/C, I/C, K/C, P/C and of the
# longest hole's crank radius over C.
PROPORTIONS = {
    "C": {"A": (1.15, 2.35), "I": (0.93, 1.02), "K": (1.45, 2.15), "P": (1.10, 1.90),
          "R": (0.30, 0.42)},
    "M": {"A": (1.60, 1.90), "I": (0.95, 1.05), "K": (1.20, 1.60), "P": (1.00, 1.40),
          "R": (0.30, 0.40)},
    "A": {"A": (1.60, 2.30), "I": (0.90, 1.05), "K": (1.30, 1.80), "P": (1.10, 1.60),
          "R": (0.30, 0.40)},
}
PROPORTIONS["R"] = PROPORTIONS["C"]

# Transmission angle (pitman to beam) kept inside this range over a turn.
BETA_LIMITS = (25.0, 155.0)
SWEEP_POINTS = 360

# ---------------------------------------------------------------------------
# Random numbers: PCG32 (XSH RR), 64-bit state.

MASK64 = (1 << 64) - 1


class Pcg32:
    MULTIPLIER = 6364136223846793005

    def __init__(self, seed, stream=54):
        self.inc = ((stream << 1) | 1) & MASK64
        self.state = 0
        self.next_u32()
        self.state = (self.state + seed) & MASK64
        self.next_u32()

    def next_u32(self):
        old = self.state
        self.state = (old * self.MULTIPLIER + self.inc) & MASK64
        xorshifted = (((old >> 18) ^ old) >> 27) & 0xFFFFFFFF
        rot = old >> 59
        return ((xorshifted >> rot) | (xorshifted << ((-rot) & 31))) & 0xFFFFFFFF

    def random(self):
        """Uniform in [0, 1) with 53 bits."""
        hi = self.next_u32() >> 5
        lo = self.next_u32() >> 6
        return (hi * 67108864 + lo) / 9007199254740992.0

    def below(self, n):
        """Uniform integer in [0, n), without modulo bias."""
        limit = (1 << 32) - ((1 << 32) % n)
        while True:
            x = self.next_u32()
            if x < limit:
                return x % n

    def uniform(self, lo, hi):
        return lo + (hi - lo) * self.random()

    def choice(self, items):
        return items[self.below(len(items))]

    def weighted(self, items, weights):
        total = sum(weights)
        x = self.random() * total
        for item, w in zip(items, weights):
            x -= w
            if x < 0:
                return item
        return items[-1]

    def shuffle(self, items):
        for i in range(len(items) - 1, 0, -1):
            j = self.below(i + 1)
            items[i], items[j] = items[j], items[i]

    def normal(self):
        u1 = 1.0 - self.random()
        u2 = self.random()
        return math.sqrt(-2.0 * math.log(u1)) * math.cos(2.0 * math.pi * u2)


# ---------------------------------------------------------------------------
# Promises: checked by explicit failures, which python -O keeps (it strips
# assert statements, and a broken table would be written).

class BrokenPromise(Exception):
    """A promise of the catalogue does not hold; nothing is written."""


def promise(holds, message):
    """Raises BrokenPromise(message) unless `holds`."""
    if not holds:
        raise BrokenPromise(message)


# ---------------------------------------------------------------------------
# Numbers as the library stores them.

def f32(x):
    """x rounded to the nearest single-precision float, as the table holds it."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def decimal(x, places):
    """x rounded to `places` decimals (and to float precision, as stored)."""
    return f32(round(x, places))


# ---------------------------------------------------------------------------
# Beam-unit kinematics: A, C, I, K, P, R in inches.  The polished rod moves
# A x (psi at the bottom - psi at the top), psi the beam angle at the two
# dead points of the crank, where crank and pitman are in line.

def beam_stroke(A, C, K, P, R):
    bottom = (K * K + C * C - (P + R) ** 2) / (2 * K * C)
    top = (K * K + C * C - (P - R) ** 2) / (2 * K * C)
    return A * (math.acos(bottom) - math.acos(top))


def crank_reference_angle(kind, I, K):
    phi = math.asin(I / K)
    if kind == "M":
        return phi + math.pi
    if kind == "A":
        return math.pi - phi
    return phi


def beam_sweep(kind, A, C, I, K, P, R, points=SWEEP_POINTS):
    """Polished-rod travel and the range of the transmission angle over one
    crank turn, from the beam angle at each crank angle.  Raises ValueError
    when the linkage cannot close somewhere on the turn."""
    phi = crank_reference_angle(kind, I, K)
    lowest = highest = None
    beta_lo, beta_hi = math.pi, 0.0
    for j in range(points):
        d = 2 * math.pi * j / points - phi
        beta = math.acos((C * C + P * P - K * K - R * R + 2 * K * R * math.cos(d)) / (2 * C * P))
        J = math.sqrt(K * K + R * R - 2 * K * R * math.cos(d))
        if kind in "CR":
            psi = math.acos((C * C + J * J - P * P) / (2 * C * J)) - math.asin(R * math.sin(d) / J)
        elif kind == "A":
            psi = math.asin(P * math.sin(beta) / J) + math.asin(R * math.sin(d) / J)
        else:
            psi = math.asin(P * math.sin(beta) / J) - math.asin(R * math.sin(d) / J)
        position = A * psi
        lowest = position if lowest is None else min(lowest, position)
        highest = position if highest is None else max(highest, position)
        beta_lo, beta_hi = min(beta_lo, beta), max(beta_hi, beta)
    return highest - lowest, math.degrees(beta_lo), math.degrees(beta_hi)


def linkage_closes(A, C, K, P, R):
    """The crank turns fully: pitman and beam reach at both dead points."""
    return P + R < K + C and P - R > abs(K - C) and R < min(C, K, P)


def solve_radius(A, C, K, P, stroke):
    """Crank radius whose beam stroke is `stroke`, by bisection (the stroke
    grows with the radius while the linkage closes)."""
    lo, hi = 0.0, min(C, K, P)
    while hi - lo > 1e-9:
        mid = 0.5 * (lo + hi)
        if not linkage_closes(A, C, K, P, mid) or beam_stroke(A, C, K, P, mid) > stroke:
            hi = mid
        else:
            lo = mid
    return lo


# ---------------------------------------------------------------------------
# Designations.

class Designation:
    def __init__(self, kind, gear, double, struct_, stroke, note=""):
        self.kind = kind
        self.gear = gear
        self.double = double
        self.struct = struct_
        self.stroke = stroke          # the longest stroke, in
        self.note = note              # free text after the designation proper

    def ratings_text(self):
        gear = f"{self.gear:g}" + ("D" if self.double else "")
        return f"{gear}-{self.struct:g}-{round(self.stroke)}"

    def text(self):
        base = f"{self.kind}-{self.ratings_text()}"
        return f"{base} {self.note}" if self.note else base

    def key(self):
        return (self.kind, self.gear, self.double, self.struct, self.stroke)

    def sort_key(self):
        """Catalogue order within a maker: type, then the ratings."""
        return (self.kind, self.gear, self.struct, self.stroke, self.double, self.note)


DESIGNATION_FORM = re.compile(r"([CRMAX])-(\d+(?:\.\d+)?)(D?)-(\d+)-(\d+)(?: .+)?")


def parse_designation(text):
    m = DESIGNATION_FORM.fullmatch(text)
    if not m:
        raise ValueError(f"not a designation: {text!r}")
    return m.group(1), float(m.group(2)), m.group(3) == "D", int(m.group(4)), int(m.group(5))


def beam_candidates():
    """Every standard (type, gear, reduction, structure, stroke) a beam unit
    is built with, and how common it is."""
    out = []
    for kind in "CRMA":
        for gear in GEAR_SERIES:
            if gear < SMALLEST_GEAR[kind]:
                continue
            centre = STRUCT_SERIES.index(STRUCT_FOR_GEAR[gear])
            for offset in range(-2, 3):
                si = centre + offset
                if not 0 <= si < len(STRUCT_SERIES):
                    continue
                struct_ = STRUCT_SERIES[si]
                # Peak torque grows with load times stroke: a reducer rated
                # g thousand in-lb suits about 80 g / s inches on s hundred lb.
                natural = 80.0 * gear / struct_
                for stroke in STROKE_SERIES:
                    u = stroke / natural
                    if not 0.55 <= u <= 1.45:
                        continue
                    weight = (TYPE_WEIGHT[kind] * math.exp(-(math.log(u) / 0.3) ** 2)
                              * math.exp(-(offset / 1.5) ** 2))
                    doubles = [False] if gear <= 16 else [True] if gear >= 160 else [True, False]
                    for double in doubles:
                        w = weight if double or gear <= 16 else weight * 0.4
                        out.append((Designation(kind, gear, double, struct_, stroke), w))
    return out


# ---------------------------------------------------------------------------
# The catalogue.

class Unit:
    """One record of the table, before it is written."""

    def __init__(self, manufacturer, line):
        self.manufacturer = manufacturer
        self.line = line              # its (manufacturer, designation) product line
        self.designation = line.designation
        self.holes = 0
        self.strokes = [0.0] * 5
        self.radii = [0.0] * 5
        self.values = {}
        self.unit_id = ""
        self.other_info = ""
        # Indexes into the text tables, once the texts are known.
        self.unit_id_idx = self.designation_idx = self.name_idx = self.info_idx = None


class Line:
    """A product line: one manufacturer's units of one designation.  They
    share the structure (linkage, ratings, name) and differ in cranks."""

    def __init__(self, manufacturer, designation):
        self.manufacturer = manufacturer
        self.designation = designation
        self.geometry = None          # (A, C, I, K, P) for beam units
        self.name = ""


def split_total(rng, total, parts, fixed):
    """`parts` positive counts adding up to `total`, spread like a market
    (a few large makers, many small ones); `fixed` pins some of them."""
    weights = [math.exp(0.8 * rng.normal()) for _ in range(parts)]
    free = [i for i in range(parts) if i not in fixed]
    remaining = total - sum(fixed.values())
    free_weight = sum(weights[i] for i in free)
    counts = [0] * parts
    for i, n in fixed.items():
        counts[i] = n
    for i in free:
        counts[i] = max(8, int(remaining * weights[i] / free_weight))
    order = sorted(free, key=lambda i: -weights[i])
    k = 0
    while sum(counts) != total:
        i = order[k % len(order)]
        step = 1 if sum(counts) < total else -1
        if counts[i] + step >= 8:
            counts[i] += step
        k += 1
    return counts


class Catalogue:
    def __init__(self):
        self.units = []               # in table order
        self.texts = {name: [] for name in TEXT_TABLES}
        self.index = {name: {} for name in TEXT_TABLES}
        self.manufacturer_index = []  # (start, count) into the unit list
        self.unit_list = []           # table positions, by manufacturer

    def intern(self, table, text):
        idx = self.index[table]
        if text not in idx:
            idx[text] = len(self.texts[table])
            self.texts[table].append(text)
        return idx[text]


def fit_exactly(bases, width, endings, sep=" "):
    """The first base text that, followed by one of the endings, is exactly
    `width` characters long: (its index, the text)."""
    for i, base in enumerate(bases):
        for ending in endings:
            text = base + sep + ending
            if len(text) == width:
                return i, text
    raise ValueError(f"no text fills {width} characters")


def plan_blocks(rng):
    """How many units each maker has, and the order of the table: one block
    per maker, maker 31 first and maker 0's block at MANUFACTURER0_START,
    then a tail of later additions from a few makers."""
    counts = split_total(rng, UNIT_COUNT, MANUFACTURER_COUNT, {0: MANUFACTURER0_COUNT})
    others = [m for m in range(MANUFACTURER_COUNT) if m not in (0, QUOTED_MANUFACTURER)]
    rng.shuffle(others)
    additions = {m: 2 + rng.below(5) for m in others[:9]}
    order = [QUOTED_MANUFACTURER]
    prefix = counts[QUOTED_MANUFACTURER]
    rest = list(others)
    while prefix + counts[rest[0]] - additions.get(rest[0], 0) <= MANUFACTURER0_START:
        m = rest.pop(0)
        order.append(m)
        prefix += counts[m] - additions.get(m, 0)
    # The last maker before maker 0 takes what is missing from the largest
    # maker after it.
    gap = MANUFACTURER0_START - prefix
    donor = max(rest, key=lambda m: counts[m])
    counts[order[-1]] += gap
    counts[donor] -= gap
    promise(counts[donor] - additions.get(donor, 0) >= 8,
            f"maker {donor} keeps fewer than 8 units of its own after giving {gap}")
    promise(sum(counts) == UNIT_COUNT, f"maker blocks hold {sum(counts)} units, not {UNIT_COUNT}")
    return counts, order + [0] + rest, additions


def designation_pool(rng):
    """The 785 designations: the fixed ones (quoted units, both range ends,
    belt units), then standard ones by popularity, and one with a remark
    that fills its whole text record."""
    fixed = {
        "quoted0": Designation("C", 1500, True, 400, 192),
        "quoted1": Designation("C", 320, True, 270, 100),
        "smallest": Designation("C", GEAR_RANGE[0], False, STRUCT_RANGE[0], STROKE_RANGE[0]),
    }
    belts = [Designation("X", GEAR_RANGE[1], True, STRUCT_RANGE[1], STROKE_RANGE[1])]
    while len(belts) < 6:
        d = Designation("X", rng.choice(BELT_GEARS), True, rng.choice(BELT_STRUCTS),
                        rng.choice(BELT_STROKES))
        if all(d.key() != b.key() for b in belts):
            belts.append(d)
    pool = list(fixed.values()) + belts
    candidates = beam_candidates()
    taken = {d.key() for d in pool}
    while len(pool) < TEXT_TABLES["apiDesignations"][0] - 1:
        d = rng.weighted([c for c, _ in candidates], [w for _, w in candidates])
        if d.key() not in taken:
            taken.add(d.key())
            pool.append(d)
    large = [d for d in pool if d.kind == "M" and d.gear >= 912]
    i, text = fit_exactly([d.text() for d in large], 32, REMARKS)
    pool.append(Designation(large[i].kind, large[i].gear, large[i].double, large[i].struct,
                            large[i].stroke, text.split(" ", 1)[1]))
    return pool, fixed, belts


def product_lines(rng, counts, pool, fixed, belts):
    """Which designations each maker builds, and how many units of each.
    Every designation is built by someone, and the lines number as many as
    the unit names.  The quoted units and the smallest unit have a line of
    their own; the belt units come from two makers."""
    belt_lines = {BELT_MAKERS[0]: [(belts[1], 2), (belts[2], 2), (belts[3], 2)],
                  BELT_MAKERS[1]: [(belts[4], 3), (belts[5], 2), (belts[0], 1)]}
    fixed_lines = {QUOTED_MANUFACTURER: [fixed["quoted0"], fixed["quoted1"]],
                   SMALLEST_MANUFACTURER: [fixed["smallest"]]}
    beam_pool = [d for d in pool if d.kind != "X"]
    makes = {m: {"C"} for m in range(MANUFACTURER_COUNT)}
    for kind, share in (("R", 0.3), ("M", 0.35), ("A", 0.3)):
        for m in range(MANUFACTURER_COUNT):
            if rng.random() < share:
                makes[m].add(kind)
    belt_units = {m: sum(n for _, n in ls) for m, ls in belt_lines.items()}
    line_total = TEXT_TABLES["unitNames"][0] - sum(len(v) for v in belt_lines.values())
    beam_units = [counts[m] - belt_units.get(m, 0) for m in range(MANUFACTURER_COUNT)]
    share = line_total / sum(beam_units)
    line_counts = [max(1, min(n, round(n * share))) for n in beam_units]
    k = 0
    while sum(line_counts) != line_total:
        m = k % MANUFACTURER_COUNT
        step = 1 if sum(line_counts) < line_total else -1
        if 1 + len(fixed_lines.get(m, [])) <= line_counts[m] + step <= beam_units[m]:
            line_counts[m] += step
        k += 1

    lines = {m: list(fixed_lines.get(m, [])) for m in range(MANUFACTURER_COUNT)}
    covered = {d.key() for ds in fixed_lines.values() for d in ds}
    for d in beam_pool:
        if d.key() in covered:
            continue

        def free(m):
            return len(lines[m]) < line_counts[m] and all(d.key() != e.key() for e in lines[m])
        makers = [m for m in range(MANUFACTURER_COUNT) if free(m) and d.kind in makes[m]]
        if not makers:
            makers = [m for m in range(MANUFACTURER_COUNT) if free(m)]
            promise(makers, "product lines cannot cover every designation")
        m = rng.weighted(makers, [line_counts[x] - len(lines[x]) for x in makers])
        makes[m].add(d.kind)
        lines[m].append(d)
    for m in range(MANUFACTURER_COUNT):
        own = {d.key() for d in lines[m]}
        choices = [d for d in beam_pool if d.kind in makes[m] and d.key() not in own]
        while len(lines[m]) < line_counts[m]:
            d = rng.choice(choices)
            if d.key() not in own:
                own.add(d.key())
                lines[m].append(d)

    # Units: one per line, the rest spread over the maker's open lines.
    per_maker = {}
    for m in range(MANUFACTURER_COUNT):
        made = [Line(m, d) for d in lines[m]]
        units = [Unit(m, ln) for ln in made]
        open_lines = made[len(fixed_lines.get(m, [])):]
        while len(units) < beam_units[m]:
            units.append(Unit(m, rng.choice(open_lines)))
        for d, n in belt_lines.get(m, []):
            ln = Line(m, d)
            units += [Unit(m, ln) for _ in range(n)]
        first = len(fixed_lines.get(m, [])) if m == QUOTED_MANUFACTURER else 0
        units[first:] = sorted(units[first:], key=lambda u: u.designation.sort_key())
        per_maker[m] = units
    return per_maker


def build(rng):
    cat = Catalogue()
    counts, order, additions = plan_blocks(rng)
    pool, fixed, belts = designation_pool(rng)
    per_maker = product_lines(rng, counts, pool, fixed, belts)

    # Table order; a maker's later additions are drawn from its sorted list.
    tail = []
    for m in order:
        units = per_maker[m]
        picks = set()
        while len(picks) < additions.get(m, 0):
            picks.add(2 + rng.below(len(units) - 2))
        cat.units += [u for i, u in enumerate(units) if i not in picks]
        tail += [u for i, u in enumerate(units) if i in picks]
    cat.units += tail
    promise(len(cat.units) == UNIT_COUNT, f"catalogue holds {len(cat.units)} units, not {UNIT_COUNT}")
    promise(cat.units[MANUFACTURER0_START].manufacturer == 0,
            f"maker 0 does not start at position {MANUFACTURER0_START}")
    promise(all(u.manufacturer != 0 for u in cat.units[:MANUFACTURER0_START]),
            f"a unit of maker 0 stands before position {MANUFACTURER0_START}")

    assign_holes(rng, cat, fixed["smallest"])
    for p, quoted in QUOTED_UNITS.items():
        cat.units[p].line.geometry = tuple(f32(x) for x in quoted["geometry"])
    for u in cat.units:
        if u.line.geometry is None:
            u.line.geometry = sample_line(rng, u.line)
    for p, u in enumerate(cat.units):
        fill_unit(rng, u, p)
    name_texts(rng, cat)
    index_lists(cat)
    return cat


def assign_holes(rng, cat, smallest):
    """Crank-hole counts with the catalogue's histogram: one hole for belt
    units and the smallest beam units, the quoted counts for units 0 and 1."""
    left = dict(HOLE_HISTOGRAM)
    cat.units[0].holes, cat.units[1].holes = 2, 3
    left[2] -= 1
    left[3] -= 1
    for u in cat.units:
        if u.designation.kind == "X" or u.designation is smallest:
            u.holes = 1
            left[1] -= 1
    small = [u for u in cat.units if not u.holes and u.designation.stroke <= 48]
    rng.shuffle(small)
    for u in small[:left[1]]:
        u.holes = 1
    left[1] = 0
    rest = [u for u in cat.units if not u.holes]
    bag = [h for h, n in sorted(left.items()) for _ in range(n)]
    promise(len(bag) == len(rest), f"{len(bag)} hole counts left for {len(rest)} units")
    rng.shuffle(bag)
    for u, h in zip(rest, bag):
        u.holes = h


def sample_line(rng, line):
    """Beam linkage in the proportions of its type, scaled so that the
    longest hole's crank sits at the sampled fraction of C.  Resampled until
    the crank turns fully with a sound transmission angle."""
    d = line.designation
    if d.kind == "X":
        return None
    prop = PROPORTIONS[d.kind]
    for _ in range(1000):
        a = rng.uniform(*prop["A"])
        r = rng.uniform(*prop["R"])
        C = d.stroke / (2 * a * r)
        A = decimal(a * C, 2)
        I = decimal(rng.uniform(*prop["I"]) * C, 2)
        K = decimal(rng.uniform(*prop["K"]) * C, 2)
        P = decimal(rng.uniform(*prop["P"]) * C, 2)
        C = decimal(C, 2)
        if I >= K:
            continue
        R = solve_radius(A, C, K, P, d.stroke)
        if not linkage_closes(A, C, K, P, R * 1.02):
            continue
        try:
            travel, beta_lo, beta_hi = beam_sweep(d.kind, A, C, I, K, P, R)
        except ValueError:
            continue
        if abs(travel / d.stroke - 1) > 1e-3 or beta_lo < BETA_LIMITS[0] or beta_hi > BETA_LIMITS[1]:
            continue
        return (A, C, I, K, P)
    raise RuntimeError(f"no linkage found for {d.text()}")


# The two units the catalogue quotes, as given.
QUOTED_UNITS = {
    0: {"strokes": [192, 170], "radii": [40.375, 35.75],
        "geometry": (276.2, 118, 114.5, 254.2, 227)},
    # Only the cranks of unit 1 are quoted; its linkage is fitted to them.
    1: {"strokes": [100, 89, 76, 64], "radii": [22.062, 19.875, 17.125, 14.5],
        "geometry": (87.92, 44.42, 43.9, 69.63, 74.57)},
}


def hole_strokes(rng, longest, count):
    """Strokes of `count` crank holes, longest first, each hole about 80 to
    90 per cent of the one before (whole inches, half inches when short)."""
    out = [longest]
    while len(out) < count:
        s = out[-1] * rng.uniform(0.80, 0.90)
        s = round(s) if s >= 30 else round(s * 2) / 2
        out.append(min(s, out[-1] - 0.5))
    return out


def fill_unit(rng, u, position):
    d = u.designation
    v = u.values
    v["StructRating"], v["GearboxRating"] = f32(d.struct), f32(d.gear)
    for name in ("A", "C", "I", "K", "P", "M", "S", "V0", "DrumDiamRatio", "SprocketRadius",
                 "SprocketDistance", "Unbalance", "Tau", "ArtInertia"):
        v[name] = 0.0
    quoted = QUOTED_UNITS.get(position)
    if d.kind == "X":
        r = decimal(rng.uniform(14.0, 22.0), 3)
        v["SprocketRadius"] = r
        v["SprocketDistance"] = decimal(d.stroke - 2 * r, 3)
        v["DrumDiamRatio"] = decimal(rng.uniform(1.0, 1.4), 3)
        u.strokes[0] = f32(d.stroke)
        u.radii[0] = r
        v["MaxStroke"] = f32(d.stroke)
        return
    A, C, I, K, P = u.line.geometry
    v.update(A=A, C=C, I=I, K=K, P=P)
    if quoted:
        stored = len(quoted["strokes"])
        u.strokes[:stored] = [f32(s) for s in quoted["strokes"]]
        u.radii[:stored] = [f32(r) for r in quoted["radii"]]
    else:
        # About half the units keep one more hole on file than they have.
        stored = min(5, u.holes + (1 if rng.random() < 0.45 else 0))
        for i, s in enumerate(hole_strokes(rng, d.stroke, stored)):
            u.strokes[i] = f32(s)
            u.radii[i] = decimal(solve_radius(A, C, K, P, s), 3)
    v["MaxStroke"] = u.strokes[0]
    load = d.struct * 100.0
    if d.kind in "CR" and d.gear > 16:
        v["Unbalance"] = decimal(round(load * rng.uniform(0.01, 0.06), -1), 1)
    elif d.kind == "M":
        v["Unbalance"] = decimal(-round(load * rng.uniform(0.02, 0.08), -1), 1)
    elif d.kind == "A":
        v["Unbalance"] = decimal(round(load * rng.uniform(-0.03, 0.03), -1), 1)
    if d.kind == "R":
        v["Tau"] = decimal(-rng.uniform(5.0, 20.0), 1)
    elif d.kind == "M":
        v["Tau"] = decimal(rng.uniform(20.0, 26.0), 1)
    if d.kind == "A":
        # Air cylinder: effective factor (lb/psi), pressure that carries the
        # structure (psi, negative when the beam is nose-heavy), volume (in3).
        v["M"] = decimal(d.struct * 0.25 * rng.uniform(0.8, 1.2), 2)
        v["S"] = decimal(rng.uniform(-20.0, 40.0), 1)
        v["V0"] = decimal(d.struct * rng.uniform(15.0, 35.0), 0)
    v["ArtInertia"] = decimal(d.struct * (A / 12.0) ** 2 * rng.uniform(0.3, 0.9), 0)


# Words that lengthen one text of each table until it fills its record.
REMARKS = ["reinforced frame", "reinforced base", "heavy frame", "heavy base", "wide base",
           "on heavy skid", "with walkway", "export frame"]
ID_SUFFIXES = ["SPECIAL-ORDER", "EXPORT-SPEC", "EXPORT-FRAME", "REV-B", "SO", "XS"]
NAME_SUFFIXES = ["with walkway", "on heavy skid base", "with service walkway",
                 "on portable skid base", "with reinforced frame", "heavy-duty frame",
                 "export frame", "on heavy skid"]
INFO_SUFFIXES = ["counterweights and lubrication as the maker's bulletin gives",
                 "counterweights as the maker's bulletin gives",
                 "lubrication as the maker's bulletin gives",
                 "see the maker's bulletin for the counterweights",
                 "see the maker's bulletin for the counterweight arrangement",
                 "see the maker's bulletin for counterweights and lubrication"]
MAKER_SUFFIXES = ["Oilfield Pumping Units and Artificial Lift Corp."]

OTHER_NOTES = ["skid base", "portable base", "low-profile base", "enlarged base",
               "extended horsehead", "brake on reducer input", "overspeed switch fitted",
               "production model", "discontinued model", "field-rebuilt stock",
               "offshore platform version", "sour-service finish"]


def counterbalance_words(d):
    if d.kind == "X":
        return "Counterweight box, belt drive"
    if d.kind == "A":
        return "Air counterbalance"
    if d.kind == "M":
        return "Crank counterbalance, front-mounted geometry"
    if d.kind == "R":
        return "Phased crank counterbalance"
    return "Beam counterbalance" if d.gear <= 25 else "Crank counterbalance"


def other_info_base(u):
    d = u.designation
    reducer = "double-reduction" if d.double else "single-reduction"
    holes = f"{u.holes} crank hole" + ("" if u.holes == 1 else "s")
    return f"{counterbalance_words(d)}; {reducer} gear reducer; {holes}"


def name_texts(rng, cat):
    """Unit identifiers, names and other information, hitting the text
    counts of the tables exactly."""
    serial = {}
    for u in cat.units:
        key = (u.manufacturer, u.designation.ratings_text(), u.designation.kind)
        serial[key] = serial.get(key, 0) + 1
        u.unit_id = (f"U{u.manufacturer + 1:02d}-{u.designation.kind}"
                     f"{u.designation.ratings_text()}-{serial[key]}")
    # One identifier fills its record; five units are second listings of the
    # unit before them (another crank) and share its identifier.
    air = [u for u in cat.units if u.designation.kind == "A"]
    i, text = fit_exactly([u.unit_id for u in air], 32, ID_SUFFIXES, sep="-")
    air[i].unit_id = text
    p, shared = 1000, 0
    while shared < UNIT_COUNT - TEXT_TABLES["unitIds"][0]:
        u, prev = cat.units[p], cat.units[p - 1]
        if u.line is prev.line and u.holes != prev.holes and air[i] not in (u, prev):
            u.unit_id = prev.unit_id
            shared += 1
            p += 397
        else:
            p += 1

    # Unit names: one per product line; one of them fills its record.
    named = []
    for u in cat.units:
        if not u.line.name:
            d = u.designation
            u.line.name = f"M{u.manufacturer + 1:02d} {TYPE_WORD[d.kind]} {d.ratings_text()}"
            named.append(u.line)
    big = [ln for ln in named if ln.designation.kind == "C" and ln.designation.gear >= 912]
    i, text = fit_exactly([ln.name for ln in big], 48, NAME_SUFFIXES)
    big[i].name = text

    # Other information: a base text per kind of unit, some with a note.
    bases = []
    for u in cat.units:
        u.other_info = other_info_base(u)
        if u.other_info not in bases:
            bases.append(u.other_info)
    first_of_base = set()
    noted = []
    for p, u in enumerate(cat.units):
        if u.other_info not in first_of_base:
            first_of_base.add(u.other_info)
        elif rng.random() < 0.5:
            noted.append((p, f"{u.other_info}; {rng.choice(OTHER_NOTES)}"))
    distinct_noted = []
    for _, text in noted:
        if text not in distinct_noted:
            distinct_noted.append(text)
    rng.shuffle(distinct_noted)
    keep = distinct_noted[:TEXT_TABLES["otherInfo"][0] - len(bases)]
    i, long_text = fit_exactly(keep, 128, INFO_SUFFIXES, sep="; ")
    replaced = {t: t for t in keep}
    replaced[keep[i]] = long_text
    for p, text in noted:
        if text in replaced:
            cat.units[p].other_info = replaced[text]

    for u in cat.units:
        u.unit_id_idx = cat.intern("unitIds", u.unit_id)
        u.designation_idx = cat.intern("apiDesignations", u.designation.text())
        u.name_idx = cat.intern("unitNames", u.line.name)
        u.info_idx = cat.intern("otherInfo", u.other_info)
    makers = [f"Manufacturer {m + 1:02d}" for m in range(MANUFACTURER_COUNT)]
    _, makers[-1] = fit_exactly(makers[-1:], 64, MAKER_SUFFIXES)
    for text in makers:
        cat.intern("manufacturers", text)


def index_lists(cat):
    """Each maker's units as table positions in ascending order, and the
    index of (start, count) over them."""
    for m in range(MANUFACTURER_COUNT):
        positions = [p for p, u in enumerate(cat.units) if u.manufacturer == m]
        cat.manufacturer_index.append((len(cat.unit_list), len(positions)))
        cat.unit_list += positions


def unit_id_number(position):
    return position if position < MISSING_ID else position + 1


# ---------------------------------------------------------------------------
# Checks of every promise, run before anything is written.

def check(cat):
    """Raises BrokenPromise on a broken promise; returns the check figures."""
    units = cat.units
    promise(len(units) == UNIT_COUNT, f"catalogue holds {len(units)} units, not {UNIT_COUNT}")
    for name, (count, width) in TEXT_TABLES.items():
        texts = cat.texts[name]
        promise(len(texts) == count, f"{name}: {len(texts)} texts, not {count}")
        promise(len(set(texts)) == count, f"{name}: a text repeats")
        promise(all(0 < len(t) <= width and t.isascii() and '"' not in t and "\\" not in t
                    for t in texts),
                f"{name}: a text is empty, longer than {width}, not ASCII or holds a quote or backslash")
        promise(sum(1 for t in texts if len(t) == width) == 1,
                f"{name}: not exactly one text fills its {width} characters")
    used = {name: set() for name in TEXT_TABLES}
    histogram = {h: 0 for h in HOLE_HISTOGRAM}
    worst = {}                       # type -> (relative stroke error, position, hole)
    for p, u in enumerate(units):
        d = u.designation
        v = u.values
        kind, gear, double, struct_, stroke = parse_designation(cat.texts["apiDesignations"][u.designation_idx])
        promise((kind, gear, double, struct_) == (d.kind, d.gear, d.double, d.struct),
                f"position {p}: the designation text does not read back as its designation")
        promise(v["GearboxRating"] == f32(gear) and v["StructRating"] == struct_,
                f"position {p}: gearbox or structure rating differs from the designation")
        promise(round(v["MaxStroke"]) == stroke and v["MaxStroke"] == u.strokes[0],
                f"position {p}: longest stroke differs from the designation or from hole 1")
        promise(1 <= u.holes <= 5, f"position {p}: {u.holes} crank holes, not 1..5")
        histogram[u.holes] += 1
        used["unitIds"].add(u.unit_id_idx)
        used["apiDesignations"].add(u.designation_idx)
        used["unitNames"].add(u.name_idx)
        used["otherInfo"].add(u.info_idx)
        used["manufacturers"].add(u.manufacturer)
        stored = [i for i in range(5) if u.strokes[i] > 0]
        promise(stored == list(range(len(stored))) and len(stored) >= u.holes,
                f"position {p}: strokes not stored from hole 1 on, or fewer than its holes")
        promise(all(u.strokes[i] > u.strokes[i + 1] and u.radii[i] > u.radii[i + 1]
                    for i in range(len(stored) - 1)),
                f"position {p}: strokes and radii do not fall from hole to hole")
        if d.kind == "X":
            travel = 2 * v["SprocketRadius"] + v["SprocketDistance"]
            promise(abs(travel / u.strokes[0] - 1) < 1e-6,
                    f"position {p}: sprocket travel {travel} is not the stroke {u.strokes[0]}")
            promise(u.radii[0] == v["SprocketRadius"],
                    f"position {p}: the first radius is not the sprocket radius")
            continue
        A, C, I, K, P = (v[n] for n in "ACIKP")
        for i in stored:
            R = u.radii[i]
            promise(linkage_closes(A, C, K, P, R),
                    f"position {p}, hole {i + 1}: the linkage does not close")
            err = abs(beam_stroke(A, C, K, P, R) / u.strokes[i] - 1)
            key = "quoted" if p < 2 else d.kind
            if err > worst.get(key, (0,))[0]:
                worst[key] = (err, p, i + 1)
        travel, beta_lo, beta_hi = beam_sweep(d.kind, A, C, I, K, P, u.radii[0])
        promise(abs(travel / beam_stroke(A, C, K, P, u.radii[0]) - 1) < 1e-3,
                f"position {p}: swept travel {travel} differs from the stroke by 1e-3 or more")
        promise(BETA_LIMITS[0] - 1 <= beta_lo and beta_hi <= BETA_LIMITS[1] + 1,
                f"position {p}: beam angle {beta_lo}..{beta_hi} outside {BETA_LIMITS}")
    for key, (err, p, hole) in worst.items():
        promise(err < (5e-3 if key == "quoted" else 1e-3),
                f"{key}: stroke error {err} at position {p}, hole {hole}, over the limit")
    promise(histogram == HOLE_HISTOGRAM, f"crank holes {histogram}, not {HOLE_HISTOGRAM}")
    for name, (count, _) in TEXT_TABLES.items():
        promise(used[name] == set(range(count)), f"{name}: not every text is used")
    for field, (lo, hi) in (("GearboxRating", GEAR_RANGE), ("StructRating", STRUCT_RANGE),
                            ("MaxStroke", STROKE_RANGE)):
        values = [u.values[field] for u in units]
        promise(min(values) == f32(lo) and max(values) == f32(hi),
                f"{field}: range {min(values)}..{max(values)}, not {lo}..{hi}")
    # Manufacturer index and unit list.
    start = 0
    for m, (s, n) in enumerate(cat.manufacturer_index):
        promise(s == start and n > 0, f"maker {m}: its index entry ({s}, {n}) does not follow on")
        chunk = cat.unit_list[s:s + n]
        promise(chunk == sorted(chunk) and all(units[e].manufacturer == m for e in chunk),
                f"maker {m}: its list is not sorted or holds another maker's unit")
        start += n
    promise(start == UNIT_COUNT and sorted(cat.unit_list) == list(range(UNIT_COUNT)),
            "the unit list does not hold every position once")
    promise(cat.manufacturer_index[0] == (0, MANUFACTURER0_COUNT),
            f"maker 0's index entry is {cat.manufacturer_index[0]}, not (0, {MANUFACTURER0_COUNT})")
    promise(cat.unit_list[:3] == [MANUFACTURER0_START + i for i in range(3)],
            f"maker 0's list does not start at position {MANUFACTURER0_START}")
    # The quoted units.
    u0, u1 = units[0], units[1]
    promise(u0.manufacturer == u1.manufacturer == QUOTED_MANUFACTURER,
            f"the quoted units are not of maker {QUOTED_MANUFACTURER}")
    promise((u0.holes, u1.holes) == (2, 3),
            f"the quoted units have {u0.holes} and {u1.holes} crank holes, not 2 and 3")
    promise((u0.values["StructRating"], u0.values["GearboxRating"], u0.values["MaxStroke"])
            == (400, 1500, 192), "quoted unit 0 is not rated 400, 1500 with a 192 in stroke")
    promise((u1.values["StructRating"], u1.values["GearboxRating"], u1.values["MaxStroke"])
            == (270, 320, 100), "quoted unit 1 is not rated 270, 320 with a 100 in stroke")
    return {"worst": worst, "histogram": histogram}


# ---------------------------------------------------------------------------
# Output.

def number(x):
    """Shortest of the decimals the table was rounded to."""
    if x == 0:
        return "0"
    for places in range(0, 7):
        text = f"{x:.{places}f}"
        if f32(float(text)) == f32(x):
            return text
    return repr(x)


def c_text(text, width):
    """A fixed-width text record: a string literal, or a list of characters
    when the text fills the record and leaves no room for a zero byte."""
    if len(text) < width:
        return f'"{text}"'
    return "{" + ",".join("'\\''" if c == "'" else f"'{c}'" for c in text) + "}"


RECORD_FIELDS = ["A", "C", "I", "K", "P", "M", "S", "V0", "DrumDiamRatio", "SprocketRadius",
                 "SprocketDistance", "Unbalance", "Tau", "StructRating", "GearboxRating",
                 "MaxStroke", "ArtInertia"]

TABLE_NAMES = {"unitIds": ("unitIds", "kUnitIdCount", "kUnitIdWidth"),
               "manufacturers": ("manufacturers", "kManufacturerCount", "kManufacturerWidth"),
               "apiDesignations": ("apiDesignations", "kApiDesignationCount", "kApiDesignationWidth"),
               "unitNames": ("unitNames", "kUnitNameCount", "kUnitNameWidth"),
               "otherInfo": ("otherInfo", "kOtherInfoCount", "kOtherInfoWidth")}


def render(cat):
    out = []
    w = out.append
    w("// The built-in pumping-unit catalogue.  Written by tools/gen_pumping_units.py;")
    w("// do not edit: change the generator and run it again (a test checks that the")
    w("// generator still writes this file byte for byte).")
    w("//")
    w("// Record fields: id, UnitIDIdx, ManufIDIdx, APIDesignationIdx, UnitNameIdx,")
    w("// OtherInfoIdx, CrankHoles, {Stroke}, {R}, " + ", ".join(RECORD_FIELDS[:8]) + ",")
    w("// " + ", ".join(RECORD_FIELDS[8:13]) + ",")
    w("// " + ", ".join(RECORD_FIELDS[13:]) + ".")
    w("// clang-format off")
    w('#include "catalog/PumpingUnitTable.h"')
    w("")
    w("namespace pumping_unit_table {")
    for key, (count, width) in TEXT_TABLES.items():
        name, count_name, width_name = TABLE_NAMES[key]
        w("")
        w(f"const char {name}[{count_name}][{width_name}] = {{")
        for t in cat.texts[key]:
            w(f"    {c_text(t, width)},")
        w("};")
    w("")
    w("const PumpingUnitRecord units[kUnitCount] = {")
    for p, u in enumerate(cat.units):
        strokes = ", ".join(number(s) for s in u.strokes)
        radii = ", ".join(number(r) for r in u.radii)
        values = ", ".join(number(u.values[f]) for f in RECORD_FIELDS)
        w(f"    {{{unit_id_number(p)}, {u.unit_id_idx}, {u.manufacturer}, {u.designation_idx}, "
          f"{u.name_idx}, {u.info_idx}, {u.holes}, {{{strokes}}}, {{{radii}}}, {values}}},")
    w("};")
    w("")
    w("const ManufacturerRange manufacturerIndex[kManufacturerCount] = {")
    for i in range(0, MANUFACTURER_COUNT, 8):
        w("    " + " ".join(f"{{{s}, {n}}}," for s, n in cat.manufacturer_index[i:i + 8]))
    w("};")
    w("")
    w("const uint16_t unitList[kUnitCount] = {")
    for i in range(0, UNIT_COUNT, 16):
        w("    " + " ".join(f"{e}," for e in cat.unit_list[i:i + 16]))
    w("};")
    w("")
    w("}  // namespace pumping_unit_table")
    return "\n".join(out) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--output", default=os.path.join(here, "..", "catalog", "PumpingUnitTable.cpp"))
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args()
    try:
        cat = build(Pcg32(SEED))
        figures = check(cat)
    except BrokenPromise as broken:
        raise SystemExit(f"{os.path.basename(__file__)}: broken promise: {broken}; nothing written")
    with open(args.output, "w", encoding="ascii", newline="\n") as f:
        f.write(render(cat))
    if not args.quiet:
        for key, (err, p, hole) in sorted(figures["worst"].items()):
            print(f"{key}: largest stroke error {err * 100:.4f}% (position {p}, hole {hole})")
        kinds = {}
        for u in cat.units:
            kinds[u.designation.kind] = kinds.get(u.designation.kind, 0) + 1
        print("units by type:", ", ".join(f"{k} {n}" for k, n in sorted(kinds.items())))
        print("crank holes:", figures["histogram"])
        print(f"wrote {args.output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
