"""Validates JSON documents against one kind of the ppt95 schema.

    validate_json.py SCHEMA KIND FILE...

Every line of every FILE is one document; each must be valid as KIND
(#/$defs/KIND) and as the schema as a whole, and start with schemaVersion.
Prints each fault with its file and line; the exit code is 1 if any."""

import json
import sys

import jsonschema


def validators(schema_path, kind):
    with open(schema_path, encoding="utf-8") as stream:
        schema = json.load(stream)
    jsonschema.Draft202012Validator.check_schema(schema)
    if kind not in schema["$defs"]:
        raise SystemExit(f"{schema_path}: no kind {kind!r}")
    resolver = jsonschema.RefResolver.from_schema(schema)
    own = jsonschema.Draft202012Validator({"$ref": "#/$defs/" + kind}, resolver=resolver)
    return own, jsonschema.Draft202012Validator(schema)


def faults_of(document, own, whole):
    faults = [f"{'/'.join(map(str, error.absolute_path)) or '(top)'}: {error.message}"
              for error in own.iter_errors(document)]
    if not faults and not whole.is_valid(document):
        faults.append("(top): not valid against the schema as a whole")
    if isinstance(document, dict) and next(iter(document), None) != "schemaVersion":
        faults.append("(top): schemaVersion is not the first key")
    return faults


def main(arguments):
    if len(arguments) < 3:
        raise SystemExit(__doc__)
    own, whole = validators(arguments[0], arguments[1])
    failed = False
    documents = 0
    for path in arguments[2:]:
        with open(path, encoding="utf-8") as stream:
            for number, line in enumerate(stream, 1):
                if not line.strip():
                    continue
                documents += 1
                for fault in faults_of(json.loads(line), own, whole):
                    failed = True
                    print(f"{path}:{number}: {fault}")
    if documents == 0:
        print("no documents to validate")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
