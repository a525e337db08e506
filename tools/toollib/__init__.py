"""Helpers shared by the build-time generators in tools/: the command line,
output files written only when their bytes change, JSON and PNG encoding,
the art format's shape and instance items,
colours, polygon geometry and a seeded random generator.

Standard library only. A generator imports it after putting the tools folder
on sys.path (see any tools/gen_*.py).
"""
