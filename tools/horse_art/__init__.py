"""Pieces of the hub horse's art generator (tools/gen_horse_art.py)."""
