#!/usr/bin/python3
"""Every JSON output of astable against its schema in share/astable/schema/.

Runs the program over a table of command lines that gives every form of every output (a design
with and without its spread, simulated by a fake ngspice, refused; batch lines that design,
refuse and fail; sweep and compare rows, refused and simulated; the parts library; the
transcript), validates each top-level object with python3-jsonschema and checks that it ends
with its format. Then checks that the validator refuses documents that break the schemas.

usage: json_schema_test.py ASTABLE SCHEMA_DIR PARTS_FILE
"""

import copy
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

import jsonschema

FORMAT = "astable/1"

# A fake ngspice: the results file of a circuit running near 1.37 kHz, and the banner's version.
FAKE_NGSPICE = """#!/bin/sh
printf 'freq = 1.3693e+03\\nduty = 5.0e+01\\nvpp = 2.8e+01\\nperiods = 3\\nstart = 1.28e-03\\n' \\
  > results.txt
echo 'ngspice-39 done'
"""

DESIGN = ["design", "bipolar", "--frequency", "1000", "--output", "10", "--supply", "15",
          "--tolerance", "5"]
SPREAD = ["--spread", "--samples", "2000"]
SOLVE_LINES = "".join(line + "\n" for line in [
    '{"design": "bipolar", "frequency": 1000, "supply": 15, "solve": true}',
    '{"design": "bifet", "frequency": 5000, "supply": 12, "solve": true, "capacitorTolerance": 5}',
    '{"design": "bipolar", "frequency": 0, "supply": 15, "solve": true}',
    '{"design": "bipolar", "frequency": 1000, "supply": 15, "solve": "yes"}',
    '{"design": "bipolar", "frequency": 1000, "output": 10, "supply": 15, "solve": false}',
    '{"design": "bifet", "frequency": 2000, "supply": 24, "singleSupply": true, "duty": 30}',
])
BATCH_LINES = "".join(line + "\n" for line in [
    '{"design": "bipolar", "frequency": 1000, "output": 10, "supply": 15}',
    '{"design": "bifet", "frequency": "1000", "output": 2, "supply": 3, "tolerance": 10}',
    # Simulated by the fake at ten times its frequency and more: a simulation that fails.
    '{"design": "bipolar", "frequency": 10, "output": 10, "supply": 15}',
    '{"id": 4, "design": "bipolar", "frequency": 1000, "output": 10, "supply": 30}',
    '{"id": "five", "design": "bipolar", "frequency": 1000}',
    '{"id": "six", "design": "bipolar", "frequency": 1000, "output": 10, "supply": 15}',
    '{"design": "bipolar", "frequency": 1000, "output": 10, "supply": 15, "x": 1}',
    'not json',
])
SCRIPT = "\n1\n1000\n10\n15\n5\n\n3\n"

# (name, schema, arguments, standard input, status, whether the output is JSON Lines, members
# that the output shows at some depth: the form of it that the case is for)
CASES = [
    ("design", "design", DESIGN + ["--json"], "", 0, False, ["circuit"]),
    ("design beyond its table", "design",
     ["design", "bifet", "--frequency", "100000", "--output", "1", "--supply", "5", "--json"],
     "", 0, False, ["warnings"]),
    ("design with a part", "design", DESIGN + ["--part", "TL071", "--json"], "", 0, False,
     ["part"]),
    ("design with a spread", "design", DESIGN + SPREAD + ["--json"], "", 0, False, ["spread"]),
    ("design simulated", "design", DESIGN + ["--simulate", "--json"], "", 0, False,
     ["simulation"]),
    ("design spread and simulated", "design", DESIGN + SPREAD + ["--simulate", "--json"], "",
     0, False, ["simulatedCorners"]),
    ("design refused", "design",
     ["design", "bipolar", "--frequency", "1000", "--output", "10", "--supply", "30", "--json"],
     "", 2, False, ["refused"]),
    ("batch", "batch", ["batch"], BATCH_LINES, 2, True, ["refused", "error", "circuit"]),
    ("batch that solves", "batch", ["batch"], SOLVE_LINES, 2, True,
     ["candidates", "refused", "error", "circuit"]),
    ("batch with a spread", "batch", ["batch"] + SPREAD, BATCH_LINES, 2, True, ["spread"]),
    ("batch simulated", "batch", ["batch", "--simulate"], BATCH_LINES, 4, True,
     ["simulation", "simulationError"]),
    ("sweep", "sweep", ["sweep", "bipolar", "--from", "1", "--to", "1e7", "--points", "8",
                        "--json"], "", 2, True, ["refused", "circuit"]),
    ("sweep simulated", "sweep", ["sweep", "bipolar", "--from", "500", "--to", "2000",
                                  "--points", "3", "--simulate", "--json"], "", 0, True,
     ["simulation"]),
    ("compare", "compare", ["compare"] + DESIGN[1:] + ["--json"], "", 0, True,
     ["refused", "circuit"]),
    ("compare solved", "compare", ["compare"] + DESIGN[1:] + ["--solve", "--json"], "", 0, True,
     ["solvedMeritPercent"]),
    ("compare simulated", "compare", ["compare"] + DESIGN[1:] + ["--simulate", "--json"], "",
     0, True, ["simulation"]),
    ("parts", "parts", ["parts", "--json"], "", 0, False, ["commonModeVolts"]),
    ("solve", "solve", ["solve", "bipolar", "--frequency", "1000", "--supply", "15", "--tolerance",
                        "5", "--top", "2", "--samples", "500", "--within", "5", "--json"], "", 0,
     False, ["candidates", "within"]),
    ("solve simulated", "solve", ["solve", "bipolar", "--frequency", "1000", "--supply", "15",
                                  "--top", "1", "--samples", "500", "--simulate", "--json"], "",
     0, False, ["simulation"]),
    ("solve on one supply with a duty", "solve",
     ["solve", "bipolar", "--frequency", "1000", "--supply", "15", "--single-supply", "--part",
      "LM358", "--duty", "25", "--diode", "BAT54", "--top", "1", "--samples", "500",
      "--simulate", "--json"], "", 0, False, ["r1LowOhms", "r3HighOhms", "referenceVolts"]),
    ("transcript", "transcript", ["--script", "-"], SCRIPT, 0, True, ["pixels", "exit"]),
    ("transcript with snapshots", "transcript", ["--script", "-", "--snapshots", "shots"],
     SCRIPT, 0, True, ["png"]),
    ("transcript at the end of input", "transcript", ["--script", "-"], "\n1\n", 3, True,
     ["exit"]),
]


def validators(schema_dir):
    """A validator for each schema of the folder, its references resolved within the folder."""
    store = {}
    for path in sorted(schema_dir.glob("*.schema.json")):
        store[path.resolve().as_uri()] = json.loads(path.read_text())
    found = {}
    for uri, schema in store.items():
        jsonschema.Draft202012Validator.check_schema(schema)
        resolver = jsonschema.RefResolver(base_uri=uri, referrer=schema, store=store)
        name = uri.rsplit("/", 1)[1].removesuffix(".schema.json")
        found[name] = jsonschema.Draft202012Validator(
            schema, resolver=resolver, format_checker=jsonschema.FormatChecker())
    return found


class Members(list):
    """The members of an object, (name, value) in their order."""


def documents(text, lines):
    """The top-level objects of an output, each as its Members."""
    texts = text.splitlines() if lines else [text]
    return [json.loads(t, object_pairs_hook=Members) for t in texts if t]


def as_dict(value):
    if isinstance(value, Members):
        return {name: as_dict(inner) for name, inner in value}
    if isinstance(value, list):
        return [as_dict(inner) for inner in value]
    return value


def names_in(value):
    """Every member name in a value, at any depth."""
    if isinstance(value, dict):
        return set(value).union(*(names_in(inner) for inner in value.values()))
    if isinstance(value, list):
        return set().union(*(names_in(inner) for inner in value))
    return set()


def faults_of(validator, document):
    return [error.message[:300] for error in validator.iter_errors(document)]


def check_outputs(astable, found, work, environment):
    faults = []
    for name, schema, arguments, standard_input, status, lines, shows in CASES:
        run = subprocess.run([astable] + arguments, input=standard_input.encode(),
                             capture_output=True, cwd=work, env=environment, timeout=120)
        if run.returncode != status:
            faults.append(f"{name}: status {run.returncode}, not {status}: {run.stderr!r}")
        parsed = documents(run.stdout.decode(), lines)
        seen = set()
        for members in parsed:
            if not members or members[-1] != ("format", FORMAT):
                faults.append(f"{name}: the last member is not the format: {members[-1:]}")
            document = as_dict(members)
            seen |= names_in(document)
            for fault in faults_of(found[schema], document):
                faults.append(f"{name}: {fault}")
        if not set(shows) <= seen:
            faults.append(f"{name}: shows none of {sorted(set(shows) - seen)}")
    return faults


def wrong_documents(work, astable, environment):
    """Documents each schema must refuse, made from good ones."""
    design = json.loads(subprocess.run([astable] + DESIGN + ["--json"], capture_output=True,
                                       cwd=work, env=environment).stdout)
    row = json.loads(subprocess.run(
        [astable, "sweep", "bipolar", "--from", "100", "--to", "200", "--points", "2",
         "--json"], capture_output=True, cwd=work, env=environment).stdout.splitlines()[0])
    wrong = []

    def changed(schema, document, why, change):
        document = copy.deepcopy(document)
        change(document)
        wrong.append((schema, document, why))

    changed("design", design, "a resistor as text",
            lambda d: d.update(r1Standard="4700"))
    changed("design", design, "an unknown member", lambda d: d.update(r4Ohms=1))
    changed("design", design, "no format", lambda d: d.pop("format"))
    changed("design", design, "another format", lambda d: d.update(format="astable/2"))
    changed("design", design, "a member of the circuit missing",
            lambda d: d["circuit"].pop("beta"))
    changed("design", design, "an unknown member of the trim",
            lambda d: d["circuit"]["trim"].update(r2Ohms=1))
    changed("sweep", row, "the circuit's frequency as text",
            lambda d: d["circuit"].update(frequencyHz="fast"))
    changed("sweep", row, "a design's name missing", lambda d: d.pop("r1Standard"))
    changed("batch", design, "no line number", lambda d: None)
    return wrong


def main():
    astable, schema_dir, parts_file = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3]
    found = validators(schema_dir)
    work = tempfile.mkdtemp(prefix="astable-json-schema-")
    try:
        fakes = os.path.join(work, "fakes")
        os.mkdir(fakes)
        os.mkdir(os.path.join(work, "tmp"))
        os.mkdir(os.path.join(work, "shots"))
        ngspice = os.path.join(fakes, "ngspice")
        with open(ngspice, "w") as script:
            script.write(FAKE_NGSPICE)
        os.chmod(ngspice, 0o755)
        environment = dict(os.environ, PATH=fakes + ":" + os.environ["PATH"],
                           TMPDIR=os.path.join(work, "tmp"))
        faults = check_outputs(astable, found, work, environment)
        shipped = json.loads(pathlib.Path(parts_file).read_text())
        faults += [f"the shipped parts library: {f}" for f in faults_of(found["parts"], shipped)]
        for schema, document, why in wrong_documents(work, astable, environment):
            if found[schema].is_valid(document):
                faults.append(f"the {schema} schema takes a document with {why}")
    finally:
        shutil.rmtree(work)
    for fault in faults:
        print(fault)
    print(f"{len(CASES)} command lines checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
