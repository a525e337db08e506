"""A seeded random generator whose numbers never change."""


class Rng:
    """A tiny linear congruential generator: the same numbers on every run and
    every Python version (random.Random's algorithms are not promised stable)."""

    def __init__(self, seed):
        self.s = (seed * 2654435761 + 12345) & 0xFFFFFFFF

    def next(self):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.s / 4294967296.0

    def uniform(self, a, b):
        return a + (b - a) * self.next()
