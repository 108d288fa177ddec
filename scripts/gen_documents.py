#!/usr/bin/env python3
"""Writes the model's distribution pack, model description, reading table and
the built-in catalog from one source.

Each capability is written once (scripts/documents/caps_*.py) and gives both its
distribution-pack entry and its model-description entry, so the two documents
cannot drift apart; its key and the order of its inputs are its row of the C++
capability list (differential-equations/src/procedures/procedures_capabilities.inc),
which scripts/documents/capdef.py reads. The catalog's topics are the areas of
the records. What the model declares for the question reader (roles of inputs,
equations, cue words: scripts/documents/reading*.py) becomes the reading table.
Run from the repository root:

    python3 scripts/gen_documents.py           # rewrite the four documents
    python3 scripts/gen_documents.py --check   # fail when they are out of date

The structural checks at the end (one record per row of the capability list,
input order, placeholders, math markup) run on every invocation; no count is
written here, every count comes from the sources.
"""

import json
import os
import re
import sys
from decimal import Decimal

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "documents"))

import mathmarkup  # noqa: E402
from capdef import INPUTS, cond_notation  # noqa: E402
import caps_first_order  # noqa: E402
import caps_second_order  # noqa: E402
import caps_laplace  # noqa: E402
import caps_numerical  # noqa: E402
import caps_linear_systems  # noqa: E402
import caps_pde  # noqa: E402
import caps_dynamical  # noqa: E402
import reading  # noqa: E402
import reading_caps  # noqa: E402
import reading_results  # noqa: E402

ROOT = os.path.dirname(HERE)
PACK_PATH = os.path.join(ROOT, "resources", "differential_equations.pack.json")
MODEL_PATH = os.path.join(ROOT, "resources", "differential_equations.model.json")
READING_PATH = os.path.join(ROOT, "resources", "differential_equations.reading.json")
CATALOG_PATH = os.path.join(ROOT, "resources", "catalog.json")

MODEL_ID = "differential_equations"
DISTRIBUTION = "differential-equations-velnor"


def project_version():
    """The version of the project() call in CMakeLists.txt, where it is written once."""
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        m = re.search(r"project\(\s*\w+\s+VERSION\s+([0-9.]+)", f.read())
    if m is None:
        sys.exit("gen_documents: CMakeLists.txt names no project version")
    return m.group(1)


VERSION = project_version()
DISPLAY = "Differential Equations"
FIELD = "Mathematics"
SUMMARY = ("first- and second-order ODEs, linear systems, Laplace transforms, stability and phase "
           "portraits, numerical methods, classic PDEs (heat, wave, Laplace) and dynamical systems")

# The areas of the model, one module each, in the pack's order. A module's
# records are its area's capabilities in the catalog's order; every topic of
# a record is "<area> / <topic>".
AREAS = (caps_first_order, caps_second_order, caps_laplace, caps_numerical, caps_linear_systems,
         caps_pde, caps_dynamical)

NUMBER_TYPES = {"number", "integer"}


def all_caps():
    return [c for module in AREAS for c in module.CAPS]


def area_of(cap):
    return cap.topic.split(" / ")[0]


def catalog_name(area):
    """The catalog's name of an area: with a capital, and an abbreviation's
    plural in capitals ("classic PDEs" is "Classic PDES")."""
    name = area[:1].upper() + area[1:]
    return re.sub(r"\b([A-Z]{2,})s\b", r"\1S", name)


def catalog_topics(caps):
    """[(catalog name, [key, ...])]: the areas in alphabetical order, each with
    its capabilities in the order of its module."""
    areas = {}
    for c in caps:
        areas.setdefault(catalog_name(area_of(c)), []).append(c.key)
    return sorted(areas.items())


def structured_example(cap):
    types = {i.symbol: i.type for i in cap.inputs}
    parts = []
    for sym, text in cap.example:
        parts.append(f"{sym}={text}" if types[sym] in NUMBER_TYPES else f"{sym}='{text}'")
    return f"solve('{cap.key}', " + ", ".join(parts) + ")"


def pack_input(i):
    d = {"symbol": i.symbol, "kind": "number", "meaning": i.meaning, "type": i.type,
         "required": i.required, "choices": list(i.choices)}
    for name in ("min", "max", "min_length", "max_length"):
        v = getattr(i, name)
        if v is not None:
            d[name] = v
    return d


def pack_procedure(cap):
    return {
        "key": cap.key,
        "name": cap.name,
        "topic": cap.topic,
        "method": cap.method,
        "inputs": [pack_input(i) for i in cap.inputs],
        "outputs": [{"symbol": o.symbol, "kind": o.kind, "meaning": o.meaning, "expr": None}
                    for o in cap.outputs],
        "conditions": [],
        "equations": [],
        "assumptions": list(cap.assumptions),
        "keywords": list(cap.keywords),
        "questions": [f.q for f in cap.forms],
        "templates": list(cap.templates),
        "structured_example": structured_example(cap),
        "primary": cap.primary,
        "native": True,
    }


def other_number(text):
    """Another number written like `text`: its last digit one up (one down
    from a 9), so 0.25 gives 0.26, -10 gives -11 and 9.81 gives 9.82."""
    d = Decimal(text)
    last = Decimal(1).scaleb(d.as_tuple().exponent)
    step = -last if d.as_tuple().digits[-1] == 9 else last
    return str(d - step if d < 0 else d + step)


def number_value(text):
    d = Decimal(text)
    return int(d) if d == d.to_integral_value() and "." not in text and "e" not in text.lower() else float(d)


def other_list(text):
    """The written list with its first number changed as other_number does."""
    m = re.search(r"-?\d+(?:\.\d+)?", text)
    return text[:m.start()] + other_number(m.group(0)) + text[m.end():]


def list_value(text):
    t = text.strip()
    if t.startswith("("):
        t = "[" + t[1:-1] + "]"
    return json.loads(t if t.startswith("[") else "[" + t + "]")


def is_list_text(text):
    return text.lstrip().startswith(("[", "("))


def stated_check(f, s):
    """The form's question with the one stated value s changed, and its inputs
    with that input changed to match."""
    documented = f.inputs[s.symbol]
    inputs = dict(f.inputs)
    if is_list_text(s.text):
        new_text = other_list(s.text)
        inner = new_text.strip()[1:-1]
        inputs[s.symbol] = new_text if documented.lstrip().startswith("[") else inner
    else:
        new_text = other_number(s.text)
        inputs[s.symbol] = number_value(new_text)
    return {"q": f.q[:s.start] + new_text + f.q[s.end:], "inputs": inputs}


def stated_problems(key, f):
    """What does not fit between a form's stated values and its inputs."""
    problems = []
    seen = set()
    for s in f.stated:
        where = f"{key}: form {f.q!r}: stated {s.symbol} = {s.text}"
        if s.symbol in seen:
            problems.append(where + " is stated twice")
        seen.add(s.symbol)
        if s.symbol not in f.inputs:
            problems.append(where + " is no input of the form")
            continue
        value = f.inputs[s.symbol]
        try:
            if is_list_text(s.text):
                same = isinstance(value, str) and list_value(s.text) == list_value(value)
            else:
                same = not isinstance(value, (str, bool)) and Decimal(s.text) == Decimal(repr(value))
        except (ValueError, ArithmeticError):
            same = False
        if not same:
            problems.append(where + f" but the input is {value!r}")
    return problems


def pack_form(cap, f):
    d = {"q": f.q, "outcome": f.outcome}
    if f.outcome == "SOLVED":
        d["key"] = cap.key
        d["inputs"] = dict(f.inputs)
        d["checks"] = [stated_check(f, s) for s in f.stated]
    return d


def build_pack(caps):
    return {
        "distribution": DISTRIBUTION,
        "forms": [pack_form(c, f) for c in caps for f in c.forms],
        "kinds": {"number": {"dim": ["0"] * 8, "unit": "1", "difference": False}},
        "labels": {},
        "model": MODEL_ID,
        "procedures": [pack_procedure(c) for c in caps],
        "relations": [],
        "skipped": [],
        "terms": {"context": [], "implied": [], "kind_tags": {}, "refine": [], "role_default_tags": [],
                  "sign": [], "unsupported": []},
        "version": VERSION,
    }


def cap_data(cap):
    conditions = list(cap.conditions if cap.conditions is not None else cap.assumptions)
    d = {
        "name": cap.name,
        "kind": "procedure",
        "purpose": cap.purpose,
        "eq": mathmarkup.eq_runs(cap.eq),
        "math": mathmarkup.to_tree(cap.math),
        "conditions": conditions,
    }
    if cap.cond is not None:
        notes = [cond_notation(c) for c in conditions] if cap.cond == "auto" else cap.cond
        if len(notes) != len(conditions):
            raise SystemExit(f"{cap.key}: cond_math and conditions differ in length")
        d["cond_math"] = [None if n is None else mathmarkup.to_tree(n) for n in notes]
    d["outputs"] = [{"symbol": o.symbol, "meaning": o.meaning, "unit": ""} for o in cap.outputs]
    d["question"] = cap.question or next(f.q for f in cap.forms if f.outcome == "SOLVED")
    d["example"] = {sym: [text, ""] for sym, text in cap.example}
    return d


def build_model(caps):
    by_key = {c.key: c for c in caps}
    topics = catalog_topics(caps)
    explain = {}
    for key in [k for _, keys in topics for k in keys]:
        c = by_key[key]
        if c.short is not None or c.standard is not None:
            explain[key] = {"short": c.short, "standard": c.standard}
    return {
        "id": MODEL_ID,
        "dist": DISTRIBUTION,
        "display": DISPLAY,
        "field": FIELD,
        "summary": SUMMARY,
        "version": VERSION,
        "topics": [{"name": name, "caps": keys} for name, keys in topics],
        "caps": {k: cap_data(by_key[k]) for _, keys in topics for k in keys},
        "explain": explain,
    }


def build_catalog(model):
    """The built-in catalog: the model's entry with its topics' rows [key, name, kind]."""
    return [{
        "id": model["id"],
        "display": model["display"],
        "field": model["field"],
        "summary": model["summary"],
        "version": model["version"],
        "topics": [{"name": t["name"], "caps": [[k, model["caps"][k]["name"], model["caps"][k]["kind"]]
                                                for k in t["caps"]]}
                   for t in model["topics"]],
    }]


# ---- The reading table --------------------------------------------------------------------

# Names an equation may hold besides inputs, variables and free symbols.
READING_FUNCTIONS = {"exp", "log", "sqrt", "sin", "cos", "tan", "delta", "u", "pi", "e"}
_NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


def reading_input(decl):
    d = {"role": decl} if isinstance(decl, str) else dict(decl)
    out = {"role": d.pop("role")}
    for k in ("cues", "of", "order", "point", "implied"):
        if k in d:
            out[k] = d.pop(k)
    if d:
        raise SystemExit(f"reading: unknown input keys {sorted(d)}")
    return out


def reading_cap(cap, r):
    out = {}
    if "vars" in r:
        out["vars"] = r["vars"]
    eqs = r.get("equations", [])
    if eqs and isinstance(eqs[0], str):
        eqs = [eqs]
    if eqs:
        out["equations"] = eqs
    groups = []
    for g in r.get("given", []):
        if isinstance(g, str):
            groups.append({"given": [g]})
        else:
            groups.append({"given": list(g["given"]), "sets": dict(g.get("sets", {})), "whole": True})
    if groups:
        out["given"] = groups
    for k in ("asks", "free", "where", "transform", "interval", "assumes"):
        if k in r:
            out[k] = r[k]
    out["cues"] = list(r.get("cues", []))
    out["inputs"] = {i.symbol: reading_input(r["inputs"][i.symbol]) for i in cap.inputs if i.symbol in r["inputs"]}
    if "computes" in r:
        out["computes"] = {sym: reading_input(decl) for sym, decl in r["computes"].items()}
    roles = reading_results.RESULTS.get(cap.key, {})
    out["results"] = {o.symbol: [roles[o.symbol]] if isinstance(roles[o.symbol], str) else list(roles[o.symbol])
                      for o in cap.outputs if o.symbol in roles}
    return out


def build_reading(caps):
    return {
        "model": MODEL_ID,
        "version": VERSION,
        "quantities": reading.QUANTITIES,
        "decrease": reading.DECREASE_WORDS,
        "links": reading.LINKS,
        "roles": reading.ROLES,
        "spellings": reading.SPELLINGS,
        "choices": reading.CHOICE_NAMES,
        "points": reading.POINTS,
        "conditions": reading.CONDITIONS,
        "result_roles": reading.RESULT_ROLES,
        "asking": reading.ASKING,
        "words": reading.WORDS,
        "capabilities": {c.key: reading_cap(c, reading_caps.READS[c.key]) for c in caps
                         if c.key in reading_caps.READS},
    }


def unknown_names(text, allowed):
    """The names of an equation template that are not allowed; a name with a
    subscript ("u_xx", "x_n", "x_{n+1}") counts by the part before it."""
    text = re.sub(r"\{[A-Za-z_][A-Za-z0-9_]*\}", " ", text)  # expression slots
    text = re.sub(r"_\{[^}]*\}", "_n", text)
    out = set()
    for m in _NAME.finditer(text):
        w = m.group(0)
        if w not in allowed and not ("_" in w and w.split("_")[0] in allowed):
            out.add(w)
    return out


def reader_word_classes():
    """The word class names the reader knows: the names of read_word_classes
    in vn-engine/src/search/ask_declared.cpp."""
    with open(os.path.join(ROOT, "vn-engine", "src", "search", "ask_declared.cpp"), encoding="utf-8") as f:
        m = re.search(r"kNames\[\] = \{(.*?)\};", f.read(), re.S)
    return set(re.findall(r'"([^"]+)"', m.group(1))) if m else set()


def check_reading(caps, table):
    problems = []
    quantities, roles, links = table["quantities"], table["roles"], table["links"]
    # The reader reads a word class by its name: a class it does not know is
    # read by none of its code, and a class it knows that is missing reads no word.
    known = reader_word_classes()
    for name in set(table["words"]) - known:
        problems.append(f"reading: word class {name!r} is none the reader knows")
    for name in known - set(table["words"]):
        problems.append(f"reading: word class {name!r} declares no words")
    for name, quantity in quantities.items():
        # Unit words are the engine's unit table's, whose rows name their quantity.
        if "units" in quantity:
            problems.append(f"reading: quantity {name}: unit words belong in "
                            "vn-engine/src/capability/unit_table.inc")
        if name in reading.UNIT_DIMENSIONS and quantity["dim"] != reading.UNIT_DIMENSIONS[name]:
            problems.append(f"reading: quantity {name}: its dimension is not that of its units in "
                            "vn-engine/src/capability/unit_table.inc")
    for name, role in roles.items():
        qs = role["quantity"] if isinstance(role["quantity"], list) else [role["quantity"]]
        for q in qs:
            if q not in quantities:
                problems.append(f"reading: role {name}: no quantity {q}")
        for link in role.get("links", []):
            if link not in links:
                problems.append(f"reading: role {name}: no link {link}")
    for name, link in links.items():
        for ph in link["phrases"]:
            if ph.count("{}") != 1:
                problems.append(f"reading: link {name}: phrase {ph!r} needs one slot")
        # The formula's names: x, functions, quantities, or roles whose inputs give values.
        for word in re.findall(r"[A-Za-z_][A-Za-z_0-9]*", link["value"]):
            if word not in ("x", "log", "sqrt", "pi") and word not in quantities and word not in roles:
                problems.append(f"reading: link {name}: {word} is no quantity or role")
    for a in table["asking"]:
        for role in a["asks"]:
            if role not in table["result_roles"]:
                problems.append(f"reading: asking {a['phrase']!r}: no result role {role}")
        if "unit" in a and a["unit"] not in quantities:
            problems.append(f"reading: asking {a['phrase']!r}: no quantity {a['unit']}")
    for c in table["conditions"]:
        shape = c["shape"]
        if shape.count("{value}") != 1 or shape.count("{time}") != (0 if "time" in c else 1):
            problems.append(f"reading: condition {shape!r} needs one {{value}} and one {{time}} or a time")
    for key, r in table["capabilities"].items():
        # The reader reads a cue phrase by its words and numbers only: one
        # whose signs leave a single letter ("c+") would be read as that
        # letter wherever it stands.
        for cue in r.get("cues", []):
            pieces = re.findall(r"[A-Za-z0-9']+", cue)
            if len(pieces) == 1 and len(pieces[0]) == 1 and cue != pieces[0]:
                problems.append(f"reading: {key}: cue {cue!r} reads as the letter {pieces[0]!r} alone")
        for a in r.get("assumes", []):
            for ph in a["phrases"]:
                if ph.count("{}") != 1:
                    problems.append(f"reading: {key}: assumed phrase {ph!r} needs one slot")
    for c in caps:
        r = table["capabilities"].get(c.key)
        if r is None:
            problems.append(f"reading: {c.key} declares nothing")
            continue
        syms = [i.symbol for i in c.inputs]
        for s in syms:
            if s not in r["inputs"]:
                problems.append(f"reading: {c.key}: input {s} has no role")
            elif r["inputs"][s]["role"] not in roles:
                problems.append(f"reading: {c.key}: input {s}: no role {r['inputs'][s]['role']}")
        outputs = {o.symbol for o in c.outputs} | set(r.get("free", []))
        for sym, decl in r.get("computes", {}).items():
            if sym not in outputs:
                problems.append(f"reading: {c.key}: computes {sym}, no output or free unknown")
            if decl["role"] not in roles:
                problems.append(f"reading: {c.key}: computes {sym}: no role {decl['role']}")
        declared = reading_results.RESULTS.get(c.key, {})
        for o in c.outputs:
            if o.symbol not in declared:
                problems.append(f"reading: {c.key}: result {o.symbol} has no role")
        for sym, result_roles in r.get("results", {}).items():
            for role in result_roles:
                if role not in table["result_roles"]:
                    problems.append(f"reading: {c.key}: result {sym}: no result role {role}")
        for sym in set(declared) - {o.symbol for o in c.outputs}:
            problems.append(f"reading: {c.key}: role of no result {sym}")
        extra = set(reading_caps.READS[c.key]["inputs"]) - set(syms)
        if extra:
            problems.append(f"reading: {c.key}: roles of no input {sorted(extra)}")
        variables = {v.split("_")[0] for v in _NAME.findall(r.get("vars", ""))}
        allowed = (set(syms) | variables | set(r.get("free", [])) | READING_FUNCTIONS
                   | {o.symbol for o in c.outputs})
        texts = [e for alt in r.get("equations", []) for e in alt]
        texts += [g for grp in r.get("given", []) for g in grp["given"]]
        texts += r.get("asks", []) + r.get("where", [])
        for text in texts:
            unknown = unknown_names(text, allowed)
            if unknown:
                problems.append(f"reading: {c.key}: {text!r} names {sorted(unknown)}")
            for slot in re.findall(r"\{([A-Za-z_][A-Za-z0-9_]*)\}", text):
                if slot not in syms:
                    problems.append(f"reading: {c.key}: slot {{{slot}}} is no input")
        for grp in r.get("given", []):
            for k in grp.get("sets", {}):
                if k not in syms:
                    problems.append(f"reading: {c.key}: sets {k}, no input")
    return problems


PLACEHOLDER = re.compile(r"\{(in|out|val|unit):([A-Za-z_][A-Za-z0-9_]*)\}")


def check(caps, pack, model):
    problems = []
    keys = [c.key for c in caps]
    # Every row of the capability list has one record, and no record stands
    # without a row (K.<key> refuses a key the list lacks).
    for key in INPUTS:
        if keys.count(key) != 1:
            problems.append(f"{key}: {keys.count(key)} records, one expected")
    for module in AREAS:
        areas = {area_of(c) for c in module.CAPS}
        if len(areas) != 1:
            problems.append(f"{module.__name__}: capabilities of the areas {sorted(areas)}")
    outcomes = {"SOLVED", "INVALID_INPUT", "NEEDS_INPUT"}
    for f in pack["forms"]:
        if f["outcome"] not in outcomes:
            problems.append(f"form {f['q']!r}: outcome {f['outcome']}")
    for c in caps:
        syms = [i.symbol for i in c.inputs]
        row = INPUTS.get(c.key, [])
        if syms != [s.rstrip("?") for s in row]:
            problems.append(f"{c.key}: inputs {syms}, the capability list has {row}")
        for i in c.inputs:
            if i.required != (i.symbol + "?" not in row):
                problems.append(f"{c.key}: input {i.symbol} is required={i.required} but the list "
                                "writes it " + ("with" if i.symbol + "?" in row else "without") + " '?'")
        if not any(f.outcome == "SOLVED" for f in c.forms):
            problems.append(f"{c.key}: no solved documented question")
        if c.primary not in [o.symbol for o in c.outputs]:
            problems.append(f"{c.key}: primary {c.primary} is no output")
        if [s for s, _ in c.example] != [s for s in syms if s in dict(c.example)]:
            problems.append(f"{c.key}: example out of order")
        for i in c.inputs:
            if i.symbol not in dict(c.example) and i.required:
                problems.append(f"{c.key}: no example for {i.symbol}")
        for f in c.forms:
            if f.outcome == "SOLVED":
                missing = [s for s in syms if s not in f.inputs and not next(
                    i for i in c.inputs if i.symbol == s).required is False]
                extra = [s for s in f.inputs if s not in syms]
                if missing or extra:
                    problems.append(f"{c.key}: form {f.q!r} missing {missing} extra {extra}")
                problems.extend(stated_problems(c.key, f))
            elif f.inputs is not None or f.stated:
                problems.append(f"{c.key}: unsolved form with inputs")
        if len(set(f.q for f in c.forms)) != len(c.forms):
            problems.append(f"{c.key}: repeated question")
    for key, d in model["caps"].items():
        err = mathmarkup.check_node(d["math"])
        if err:
            problems.append(f"{key}: math: {err}")
        for node in d.get("cond_math", []):
            if node is not None:
                err = mathmarkup.check_node(node)
                if err:
                    problems.append(f"{key}: cond_math: {err}")
    names = {}
    for key, e in model["explain"].items():
        d = model["caps"][key]
        allowed = set(d["example"]) | {o["symbol"] for o in d["outputs"]}
        for text in (e["short"], e["standard"]):
            if not text:
                problems.append(f"{key}: empty explanation")
                continue
            for kind, name in PLACEHOLDER.findall(text):
                names[kind] = names.get(kind, 0) + 1
                if name not in allowed:
                    problems.append(f"{key}: placeholder {{{kind}:{name}}} names nothing")
                if kind == "in" and name not in d["example"]:
                    problems.append(f"{key}: {{in:{name}}} is no input")
                if kind == "out" and name not in {o["symbol"] for o in d["outputs"]}:
                    problems.append(f"{key}: {{out:{name}}} is no output")
                if kind == "val" and name in d["example"] and name in {o["symbol"] for o in d["outputs"]}:
                    problems.append(f"{key}: {{val:{name}}} would show the output, not the input")
    for c in caps:
        written = (c.short is not None, c.standard is not None)
        if written != (c.explained, c.explained):
            problems.append(f"{c.key}: explained={c.explained} but short and standard are "
                            f"{'written' if written[0] else 'absent'} and "
                            f"{'written' if written[1] else 'absent'}")
    with_cond = [d for d in model["caps"].values() if "cond_math" in d]
    nulls = sum(1 for d in with_cond for n in d["cond_math"] if n is None)
    stats = (f"cond_math on {len(with_cond)} capabilities with {nulls} null entries; placeholders "
             f"{names}")
    return problems, stats


def dump(doc):
    return json.dumps(doc, ensure_ascii=False, indent=1) + "\n"


def main():
    caps = all_caps()
    pack = build_pack(caps)
    model = build_model(caps)
    table = build_reading(caps)
    problems, stats = check(caps, pack, model)
    problems += check_reading(caps, table)
    print(stats)
    for p in problems:
        print("problem:", p)
    texts = {PACK_PATH: dump(pack), MODEL_PATH: dump(model), READING_PATH: dump(table),
             CATALOG_PATH: json.dumps(build_catalog(model), ensure_ascii=False, indent=2) + "\n"}
    if "--check" in sys.argv:
        stale = [p for p, t in texts.items() if not os.path.exists(p) or open(p, encoding="utf-8").read() != t]
        for p in stale:
            print("out of date:", os.path.relpath(p, ROOT))
        sys.exit(1 if stale or problems else 0)
    for path, text in texts.items():
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
