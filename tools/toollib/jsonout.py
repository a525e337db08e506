"""JSON output of the generators: the art files and the digest manifests
that let a generator skip what is already up to date."""
import json
import os

from . import files


def dumps(obj, indent=None, sort_keys=False, newline=True):
    """JSON text. Without `indent` it is compact (no spaces at all); with it,
    one item a line. `newline` ends the text with a line break."""
    if indent is None:
        text = json.dumps(obj, separators=(",", ":"), sort_keys=sort_keys)
    else:
        text = json.dumps(obj, indent=indent, sort_keys=sort_keys)
    return text + "\n" if newline else text


def write_json(path, obj, indent=None, sort_keys=False, newline=True):
    """Writes `obj` as JSON (see dumps) unless the file already holds it.
    Returns True when the file was written."""
    return files.write_text(path, dumps(obj, indent, sort_keys, newline))


def load_manifest(path):
    """The {name: digest} manifest at `path`; empty when it is missing or
    unreadable, so a damaged manifest only makes everything again."""
    try:
        with open(path, encoding="utf-8") as f:
            manifest = json.load(f)
    except (OSError, ValueError):
        return {}
    return manifest if isinstance(manifest, dict) else {}


def save_manifest(path, manifest):
    write_json(path, manifest, indent=0, sort_keys=True, newline=False)


def drop_stale(manifest, wanted, folder, suffix):
    """Removes from `manifest` (and deletes folder/NAME+suffix of) every name
    no longer in `wanted`: outputs of an older version of a table."""
    for old in sorted(set(manifest) - set(wanted)):
        try:
            os.remove(os.path.join(folder, old + suffix))
        except OSError:
            pass
        del manifest[old]


def out_of_date(names, manifest, digest_of, folder, suffix):
    """The names whose recorded digest differs from digest_of(name) or whose
    file folder/NAME+suffix is missing."""
    return [n for n in names if manifest.get(n) != digest_of(n)
            or not os.path.exists(os.path.join(folder, n + suffix))]
