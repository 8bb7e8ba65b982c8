#!/usr/bin/env python3
"""Generate the message catalogues and phrase tables of the front end.

Usage: make_catalogues.py DOCS_DIR [--out DIR] [--list FILE]

DOCS_DIR is the directory of the design documents (the *.md files).  The
script collects every numbered message text the documents quote, applies
the reviewed choices of catalogue_overrides.tsv (next to this script), and
writes four C++ files into front_end/diagnostics (or --out DIR):

  catalogue_semsg.cpp   english_semsg / nihongo_semsg   (numbers 3000-5701)
  catalogue_ypmsg.cpp   english_ypmsg / nihongo_ypmsg   (numbers 1000-1951)
  phrase_tables.cpp     the phrase tables and the two BLOCK texts
  catalogues.cpp        the working pointers and select_catalogues

--list FILE also writes the final catalogue as TSV (number, origin, text),
origin being "quoted", "override" or "own".

The build never runs this script: developers run it by hand after the
message texts change, review what it reports and commit its output.

Rules applied to the catalogue texts:
  * A number quoted with one text takes that text.  A number quoted with
    several texts (usually an insertion value quoted next to the number)
    must have a line in catalogue_overrides.tsv, else the script stops.
    A quoted text that looks like an extraction slip (leading or trailing
    blank, or a bare keyword without insertions) also needs an override.
  * A class prefix ("E: ", "W: ", "X9: " ...) is stripped: the caller gives
    the class of a numbered message.
  * A number no document quotes gets the text "Message NNNN" (its own
    number), which takes no insertions, so no caller can pass an argument
    that the text does not consume.
  * Every text is checked for well-formed insertions (letters
    CcDEHILNPSTVWX, sequential or numbered but not both, numbered ones
    consecutive from 1, at most ten); a bad text stops the script.
  * The Japanese catalogues repeat the English texts (ASCII is valid
    Shift_JIS) so that both take the same arguments in the same order.

A line of catalogue_overrides.tsv whose first field is "table:row" (for
example "blockname_string:23") replaces that row of a phrase table, in both
languages.

The phrase tables are read from the catalogue section's row lists; their
Japanese twins repeat the English rows, except the reason phrases of
node_is_writable_condition and the two BLOCK texts, whose Japanese wording
the documents give and which are stored as Shift_JIS bytes.
"""
import argparse
import collections
import glob
import os
import re
import sys

SEMSG_FIRST, SEMSG_LAST = 3000, 5701
YPMSG_FIRST, YPMSG_LAST = 1000, 1951
FIXED = {
    1000: "Pass 1 error",
    1951: "This is the last parser error message.",
    3000: "Semantic error",
    5701: "This is the last semantic error.",
}
INSERTION_LETTERS = set("CcDEHILNPSTVWX")
CLASS_NAMES = (r"Panic|Fatal Error|Sequence Error|Error|Warning|Questionable|"
               r"Deleted feature used|Deleted feature|Obsolescent|Extension|"
               r"Non-standard|Note|Info|Remark|class \d+")

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))


def own_text(n):
    return f"Message {n}"


def in_catalogue(n):
    return YPMSG_FIRST <= n <= YPMSG_LAST or SEMSG_FIRST <= n <= SEMSG_LAST


# ---------------------------------------------------------------------------
# Collecting the quoted texts.

QUOTED = r'"((?:[^"\\]|\\.)*)"'
PAREN = r'\((?:[^()"]|\([^()"]*\))*\)'
CLASS_PAREN = r'\((?:' + CLASS_NAMES + r')(?:[^()"]|\([^()"]*\))*\)'
# What may stand between a message number and its quoted text.
CONNECTORS = [
    (r'\s+\(?', False),                                       # 3044 "t" / 1363 ("t"
    (r'\s*\|\s*', True),                                      # | 3044 | "t"
    (r'\s*\|(?:[^|"`]{0,80}\|){1,3}\s*', True),               # | 3044 | 3 Error | ... | "t"
    (r'\s*' + CLASS_PAREN + r'\s*', False),                   # 4303 (class 14) "t"
    (r',\s*class\s+\d+\s*(?:' + PAREN + r')?,\s*', False),    # 4405, class 6, "t"
    (r'\s+(?:at|in)\s+class\s+\d+\s*(?:' + PAREN + r')?,?\s*', False),  # 3936 at class 3, "t"
    (r'\s+class\s+\d+\s*(?:' + PAREN + r')?\s*', False),      # 3229 class 3 "t"
    (r',\s*class\s+(?:' + CLASS_NAMES + r'):\s*', False),      # 4633, class Error: "t"
    (r'\s+is\s+', False),                                     # 3302 is "t"
]
NUMBER = re.compile(r'(?<![\d.$])([1-5]\d{3})(?!\d)')
# report (3, 3022) "t": the class and the number in parentheses.
PAIR = re.compile(r'\(\d+, ([1-5]\d{3})\)\s*' + QUOTED)
FORMS = [(re.compile(r'([1-5]\d{3})(?:' + c + r')' + QUOTED), cell)
         for c, cell in CONNECTORS]
# "| 4754 to 4759 | ... | "t1", "t2", ... |": one text per number, in order.
RANGE_ROW = re.compile(r'\|\s*([1-5]\d{3}) to ([1-5]\d{3})\s*\|[^|"]*\|\s*((?:' + QUOTED +
                       r'(?:,\s*)?)+)\s*\|')


def unescape(text):
    return re.sub(r'\\(.)', r'\1', text)


def table_cell_text(line, quote_start):
    """The whole cell holding a quoted text that starts at quote_start, when
    the cell is one quoted text (possibly with unescaped inner quotes)."""
    end = line.find('|', quote_start)
    if end < 0:
        return None
    cell = line[quote_start:end].rstrip()
    if len(cell) >= 2 and cell.endswith('"') and '", "' not in cell:
        return cell[1:-1]
    return None


def collect_quoted(docs_dir):
    texts = collections.defaultdict(lambda: collections.defaultdict(list))
    for path in sorted(glob.glob(os.path.join(docs_dir, "*.md"))):
        name = os.path.basename(path)
        with open(path, encoding="utf-8") as f:
            lines = f.readlines()
        for ln, line in enumerate(lines, 1):
            where = f"{name}:{ln}"
            skip = set()
            for m in RANGE_ROW.finditer(line):
                first, last = int(m.group(1)), int(m.group(2))
                items = re.findall(QUOTED, m.group(3))
                if len(items) == last - first + 1:
                    for k, t in enumerate(items):
                        texts[first + k][unescape(t)].append(where)
                    skip.add(m.start(2))
            pairs = set()
            for m in PAIR.finditer(line):
                n = int(m.group(1))
                if in_catalogue(n):
                    texts[n][unescape(m.group(2))].append(where)
                    pairs.add(m.start(1))
            for m in NUMBER.finditer(line):
                if m.start() in skip or m.start() in pairs:
                    continue
                for form, cell in FORMS:
                    mm = form.match(line, m.start())
                    if not mm:
                        continue
                    n = int(mm.group(1))
                    if not in_catalogue(n):
                        break
                    text = mm.group(2)
                    if cell:
                        whole = table_cell_text(line, mm.start(2) - 1)
                        if whole is not None:
                            text = whole
                    texts[n][unescape(text)].append(where)
                    break
    return texts


# ---------------------------------------------------------------------------
# Checks.

def insertion_faults(text):
    """Faults of the "$" insertions of a text (bytes), as the reporter's
    pre-scan sees them; an empty list for a sound text."""
    b = text if isinstance(text, bytes) else text.encode("shift_jis")
    faults, slots = [], {}
    sequential = numbered = False
    prev, i = -1, 0
    while i < len(b):
        c = b[i]
        if c >= 0x80 and i + 1 < len(b):
            i += 2
            continue
        if c == 0x24 and i + 1 < len(b) and b[i + 1] != 0x20 and not (b[i + 1] >= 0x80 and i + 2 < len(b)):
            d = b[i + 1]
            if 0x30 <= d <= 0x39:
                slot = 9 if d == 0x30 else d - 0x31
                numbered = True
                if sequential:
                    faults.append("numbered insertion after a sequential one")
                letter = chr(b[i + 2]) if i + 2 < len(b) else ""
                i += 3
            else:
                slot = prev + 1
                letter = chr(d)
                if numbered:
                    faults.append("sequential insertion after a numbered one")
                sequential = True
                i += 2
            if slot in slots:
                faults.append(f"slot {slot + 1} used twice")
            if letter not in INSERTION_LETTERS:
                faults.append(f"unknown insertion letter {letter!r}")
            slots[slot] = letter
            prev = slot
            continue
        i += 1
    if len(slots) > 10:
        faults.append("more than ten insertions")
    if numbered and sorted(slots) != list(range(len(slots))):
        faults.append("numbered insertions not consecutive from 1")
    return faults


CLASS_PREFIX = re.compile(r'^(?:[A-Za-z]|X\d): ')


def looks_like_slip(text):
    if text != text.strip():
        return "leading or trailing blank"
    if '$' not in text and not re.search(r'[a-z]{3}', text):
        return "bare keyword"
    return None


# ---------------------------------------------------------------------------
# Overrides.

PHRASE_ROW = re.compile(r'^(\w+):(\d+)$')


def read_overrides(path):
    """The catalogue overrides by number, and the phrase-row overrides by
    (table, row): a first field "table:row" names a row of a phrase table."""
    overrides, rows = {}, {}
    with open(path, encoding="utf-8") as f:
        for ln, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            m = PHRASE_ROW.match(fields[0]) if len(fields) == 3 else None
            if m:
                key = (m.group(1), int(m.group(2)))
                if key in rows:
                    sys.exit(f"{path}:{ln}: row {fields[0]} given twice")
                rows[key] = fields[1]
                continue
            if len(fields) != 3 or not fields[0].isdigit():
                sys.exit(f"{path}:{ln}: expected number, text and reason separated by tabs")
            n = int(fields[0])
            if n in overrides:
                sys.exit(f"{path}:{ln}: number {n} given twice")
            overrides[n] = fields[1]
    return overrides, rows


# ---------------------------------------------------------------------------
# Phrase tables.

ROW_LIST = re.compile(r'^- `(\w+)` \((\d+)\): (.*)$')
ROW = re.compile(r'(\d+) ' + QUOTED)


def catalogue_section(docs_dir):
    for path in sorted(glob.glob(os.path.join(docs_dir, "*.md"))):
        with open(path, encoding="utf-8") as f:
            lines = f.readlines()
        for i, line in enumerate(lines):
            if line.startswith("# ") and line.rstrip().endswith("Message catalogues and phrase tables"):
                j = i + 1
                while j < len(lines) and not lines[j].startswith("# "):
                    j += 1
                return lines[i:j]
    sys.exit("the catalogue section was not found")


def c_unescape(text):
    return text.encode("latin-1", "backslashreplace").decode("unicode_escape") if "\\" in text else text


def read_phrase_tables(section):
    tables = []
    for line in section:
        m = ROW_LIST.match(line.rstrip("\n"))
        if not m:
            continue
        name, count = m.group(1), int(m.group(2))
        rows = ROW.findall(m.group(3))
        if [int(k) for k, _ in rows] != list(range(count)):
            sys.exit(f"phrase table {name}: rows are not numbered 0 to {count - 1}")
        tables.append((name, [c_unescape(t) for _, t in rows]))
    return tables


def read_block_texts(section):
    for line in section:
        m = re.search(r'`BLOCK_construct_name` and `BLOCK_DATA_program_unit` are two single texts.*?: '
                      + QUOTED + r' and ' + QUOTED + r' \(Japanese ' + QUOTED + r' and ' + QUOTED + r'\)', line)
        if m:
            return m.group(1), m.group(2), m.group(3), m.group(4)
    sys.exit("the two BLOCK texts were not found")


def read_japanese_reasons(docs_dir, english_rows):
    """The Japanese reason phrases of node_is_writable_condition."""
    for path in sorted(glob.glob(os.path.join(docs_dir, "*.md"))):
        with open(path, encoding="utf-8") as f:
            lines = f.readlines()
        for i, line in enumerate(lines):
            if line.strip() == "| index | English phrase | Japanese twin |":
                rows = []
                for row in lines[i + 2:]:
                    m = re.match(r'\|\s*(\d+)\s*\|\s*' + QUOTED + r'\s*\|\s*' + QUOTED + r'\s*\|', row)
                    if not m:
                        break
                    rows.append((int(m.group(1)), m.group(2), m.group(3)))
                if [r[0] for r in rows] != list(range(len(english_rows))) or \
                        [r[1] for r in rows] != english_rows:
                    sys.exit("the Japanese reason phrases do not match the English rows")
                return [r[2] for r in rows]
    sys.exit("the Japanese reason phrases were not found")


def header_tables(path):
    with open(path, encoding="utf-8") as f:
        return [(n, int(c)) for n, c in re.findall(r'^\s*X\((\w+), (\d+)\)', f.read(), re.M)]


# ---------------------------------------------------------------------------
# Output.

HEAD = ("// Generated by front_end/tools/make_catalogues.py from the message texts\n"
        "// and front_end/tools/catalogue_overrides.tsv. Do not edit by hand: change\n"
        "// the overrides and run the script again.\n")


def c_literal(data):
    """A C string literal for bytes; a \\x escape is closed off before a
    following hex digit so that the digit is not read as part of it."""
    out, after_hex = ['"'], False
    for byte in data:
        ch = chr(byte)
        if after_hex and ch in "0123456789abcdefABCDEF":
            out.append('" "')
        after_hex = False
        if ch == '"':
            out.append('\\"')
        elif ch == '\\':
            out.append('\\\\')
        elif ch == '\n':
            out.append('\\n')
        elif 0x20 <= byte < 0x7f:
            out.append(ch)
        else:
            out.append(f"\\x{byte:02x}")
            after_hex = True
    out.append('"')
    return "".join(out)


def sjis(text):
    return text.encode("shift_jis")


def write_catalogue(path, name, first, texts, trailing_nulls, count_name):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(HEAD)
        f.write("#include \"diagnostics/catalogues.h\"\n")
        for lang in ("english", "nihongo"):
            size = f"{count_name} + 2" if trailing_nulls else count_name
            f.write(f"\nconst char *const {lang}_{name}[{size}] = {{\n")
            for k, t in enumerate(texts):
                f.write(f"    /* {first + k} */ {c_literal(sjis(t))},\n")
            for _ in range(trailing_nulls):
                f.write("    nullptr,\n")
            f.write("};\n")


def write_phrase_tables(path, tables, japanese, block):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(HEAD)
        f.write("#include \"diagnostics/catalogues.h\"\n")
        for lang in ("english", "nihongo"):
            for name, rows in tables:
                rows = japanese.get(name, rows) if lang == "nihongo" else rows
                f.write(f"\nconst char *const {lang}_{name}[{name}_rows] = {{\n")
                for t in rows:
                    f.write(f"    {c_literal(sjis(t))},\n")
                f.write("};\n")
        e_construct, e_data, j_construct, j_data = block
        f.write("\n// The BLOCK texts; the Japanese ones are Shift_JIS.\n")
        f.write(f"const char *const english_BLOCK_construct_name = {c_literal(sjis(e_construct))};\n")
        f.write(f"const char *const english_BLOCK_DATA_program_unit = {c_literal(sjis(e_data))};\n")
        f.write(f"const char *const nihongo_BLOCK_construct_name = {c_literal(sjis(j_construct))};\n")
        f.write(f"const char *const nihongo_BLOCK_DATA_program_unit = {c_literal(sjis(j_data))};\n")


def write_selection(path, tables):
    names = ["semsg", "ypmsg"] + [n for n, _ in tables]
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(HEAD)
        f.write("#include \"diagnostics/catalogues.h\"\n\n")
        f.write("// The working pointers start at the English tables, so that a phrase\n"
                "// looked up before the first message is reported (when the reporter\n"
                "// selects the language) is already a valid text.\n")
        for n in names:
            f.write(f"const char *const *{n} = english_{n};\n")
        f.write("\nvoid select_catalogues(int language)\n{\n")
        f.write("    const bool japanese = language == 1;\n")
        for n in names:
            f.write(f"    {n} = japanese ? nihongo_{n} : english_{n};\n")
        f.write("}\n")


# ---------------------------------------------------------------------------

def main():
    ap = argparse.ArgumentParser(description="Generate the message catalogues and phrase tables.")
    ap.add_argument("docs_dir")
    ap.add_argument("--out", default=os.path.join(REPO, "front_end", "diagnostics"))
    ap.add_argument("--overrides", default=os.path.join(HERE, "catalogue_overrides.tsv"))
    ap.add_argument("--list")
    args = ap.parse_args()

    quoted = collect_quoted(args.docs_dir)
    overrides, row_overrides = read_overrides(args.overrides)
    problems = []

    final, origin = {}, {}
    for n in list(range(YPMSG_FIRST, YPMSG_LAST + 1)) + list(range(SEMSG_FIRST, SEMSG_LAST + 1)):
        variants = quoted.get(n, {})
        if n in overrides:
            text, how = overrides[n], "override"
        elif n in FIXED:
            text, how = FIXED[n], "quoted"
        elif len(variants) > 1:
            problems.append(f"{n}: quoted with {len(variants)} texts and no override: "
                            + " | ".join(repr(t) for t in variants))
            continue
        elif len(variants) == 1:
            text, how = next(iter(variants)), "quoted"
            slip = looks_like_slip(text)
            if slip:
                problems.append(f"{n}: {slip} in {text!r} ({', '.join(variants[text][:3])}) and no override")
                continue
        else:
            text, how = own_text(n), "own"
        m = CLASS_PREFIX.match(text)
        if m:
            print(f"note: {n}: class prefix {m.group(0)!r} stripped", file=sys.stderr)
            text = text[m.end():]
        faults = insertion_faults(text)
        if faults:
            problems.append(f"{n}: {text!r}: {'; '.join(faults)}")
        final[n], origin[n] = text, how
    for n, text in FIXED.items():
        if final.get(n) != text:
            problems.append(f"{n}: must be {text!r}, is {final.get(n)!r}")
    for n in overrides:
        if not in_catalogue(n):
            problems.append(f"override for {n}, which is no catalogue number")
        elif n not in quoted:
            print(f"note: override for {n}, which no document quotes", file=sys.stderr)

    section = catalogue_section(args.docs_dir)
    tables = read_phrase_tables(section)
    for (name, row), text in row_overrides.items():
        table = dict(tables).get(name)
        if table is None or row >= len(table):
            problems.append(f"override for {name}:{row}, which is no phrase-table row")
        else:
            table[row] = text
    block = read_block_texts(section)
    expected = header_tables(os.path.join(REPO, "front_end", "diagnostics", "catalogues.h"))
    got = [(n, len(rows)) for n, rows in tables]
    if got != expected:
        problems.append(f"phrase tables {got} differ from catalogues.h {expected}")
    english = dict(tables)
    japanese = {"node_is_writable_condition":
                read_japanese_reasons(args.docs_dir, english["node_is_writable_condition"])}

    if problems:
        for p in problems:
            print("error: " + p, file=sys.stderr)
        sys.exit(1)

    write_catalogue(os.path.join(args.out, "catalogue_semsg.cpp"), "semsg", SEMSG_FIRST,
                    [final[n] for n in range(SEMSG_FIRST, SEMSG_LAST + 1)], 2, "SEMSG_COUNT")
    write_catalogue(os.path.join(args.out, "catalogue_ypmsg.cpp"), "ypmsg", YPMSG_FIRST,
                    [final[n] for n in range(YPMSG_FIRST, YPMSG_LAST + 1)], 0, "YPMSG_COUNT")
    write_phrase_tables(os.path.join(args.out, "phrase_tables.cpp"), tables, japanese, block)
    write_selection(os.path.join(args.out, "catalogues.cpp"), tables)

    if args.list:
        with open(args.list, "w", encoding="utf-8") as f:
            for n in sorted(final):
                f.write(f"{n}\t{origin[n]}\t{final[n]}\n")
    counts = collections.Counter(origin.values())
    print(f"{len(final)} texts: {counts['quoted']} quoted, {counts['override']} from overrides, "
          f"{counts['own']} with their own number as text", file=sys.stderr)


if __name__ == "__main__":
    main()
