"""Items of the art format (docs/asset-format.md) as the generators write
them: a shape of paths and an instance of a symbol."""


def shape(*paths, **kw):
    """A shape item: its paths, given one by one or as one list, and any
    further settings (fill, stroke, width...)."""
    if len(paths) == 1 and isinstance(paths[0], list):
        paths = paths[0]
    item = {"kind": "shape", "paths": list(paths)}
    item.update(kw)
    return item


def inst(symbol, name=None, x=0, y=0, number=None, **kw):
    """An instance of `symbol`, with a name and a place only when given;
    `number` (optional) rounds the place as the generator writes numbers."""
    item = {"symbol": symbol}
    if name:
        item["name"] = name
    if x:
        item["x"] = number(x) if number else x
    if y:
        item["y"] = number(y) if number else y
    item.update(kw)
    return item
