"""Writing generated files: atomically (a half-written file is never seen by
the game or by a later run) and only when the bytes change, so the files of an
unchanged asset keep their times and nothing downstream rebuilds."""
import os
from pathlib import Path


def replace(path, write):
    """Calls write(tmp) to make a temporary sibling of `path`, then moves it
    over `path`. The temporary file is removed if write fails."""
    path = Path(path)
    tmp = path.with_name(path.name + ".tmp")
    try:
        write(tmp)
        os.replace(tmp, path)
    finally:
        if tmp.exists():
            tmp.unlink()


def write_bytes(path, data):
    """Writes `data` to `path` unless it already holds exactly that.
    Returns True when the file was written."""
    path = Path(path)
    try:
        if path.read_bytes() == data:
            return False
    except OSError:
        pass
    replace(path, lambda tmp: tmp.write_bytes(data))
    return True


def write_text(path, text):
    """write_bytes for text, stored as UTF-8."""
    return write_bytes(path, text.encode("utf-8"))
