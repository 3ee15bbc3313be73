"""Reads a tree written by `tessarin tree` back with Biopython's Bio.Phylo and
checks it against trees built here from the algorithms' definitions on the
distance matrix `tessarin distance` wrote for the same data: the same names,
the same branches (clades for UPGMA, splits for neighbour-joining) with the
same lengths, and the support of every branch equal to the share of the
bootstrap trees holding it, counted here.

  python3 check_tree_files.py ALGORITHM TREE DIST [BOOT B]
"""
import sys

from Bio import Phylo


def read_phylip(path):
    with open(path) as f:
        n = int(f.readline())
        names, rows = [], []
        for _ in range(n):
            fields = f.readline().rstrip("\n").split("\t")
            names.append(fields[0])
            rows.append([float(v) for v in fields[1:]])
    return names, rows


def upgma(d):
    """Clades (frozensets of units) and their heights, by average linkage."""
    clusters = [frozenset([i]) for i in range(len(d))]
    heights = {}
    while len(clusters) > 1:
        best = None
        for i in range(len(clusters)):
            for j in range(i + 1, len(clusters)):
                a, b = clusters[i], clusters[j]
                mean = sum(d[x][y] for x in a for y in b) / (len(a) * len(b))
                key = (mean, tuple(sorted((min(a), min(b)))))
                if best is None or key < best[0]:
                    best = (key, i, j)
        (mean, _), i, j = best
        merged = clusters[i] | clusters[j]
        heights[merged] = mean / 2
        clusters = [c for k, c in enumerate(clusters) if k not in (i, j)] + [merged]
    return heights


def nj(d):
    """Splits (the side without unit 0) and their branch lengths, by neighbour-joining."""
    n = len(d)
    units = frozenset(range(n))
    side = lambda s: units - s if 0 in s else s
    clusters = [frozenset([i]) for i in range(n)]
    d = [row[:] for row in d]
    lengths = {}
    while len(clusters) > 2:
        m = len(clusters)
        r = [sum(row) for row in d]
        best = None
        for i in range(m):
            for j in range(i + 1, m):
                q = (m - 2) * d[i][j] - (r[i] + r[j])
                key = (q, tuple(sorted((min(clusters[i]), min(clusters[j])))))
                if best is None or key < best[0]:
                    best = (key, i, j)
        _, a, b = best
        va = d[a][b] / 2 + (r[a] - r[b]) / (2 * (m - 2))
        lengths[side(clusters[a])] = va
        lengths[side(clusters[b])] = d[a][b] - va
        new = [(d[a][k] + d[b][k] - d[a][b]) / 2 for k in range(m)]
        keep = [k for k in range(m) if k not in (a, b)]
        d = [[d[x][y] for y in keep] + [new[x]] for x in keep] + [[new[x] for x in keep] + [0.0]]
        clusters = [clusters[k] for k in keep] + [clusters[a] | clusters[b]]
    lengths[side(clusters[0])] = d[0][1]
    return lengths


def tree_branches(tree, index, rooted):
    """A read tree's internal clades with their heights (rooted), or its splits with lengths."""
    units = frozenset(index.values())
    found = {}
    depths = tree.depths()
    deepest = max(depths[t] for t in tree.get_terminals())
    for clade in tree.find_clades():
        tips = frozenset(index[t.name] for t in clade.get_terminals())
        if rooted:
            if not clade.is_terminal():
                found[tips] = deepest - depths[clade]
        elif clade is not tree.root:
            s = units - tips if 0 in tips else tips
            found[s] = found.get(s, 0.0) + (clade.branch_length or 0.0)
    return found


def support_keys(tree, index, rooted):
    """The branches a tree holds, as the support count sees them."""
    units = frozenset(index.values())
    keys = set()
    for clade in tree.get_nonterminals():
        if clade is tree.root:
            continue
        tips = frozenset(index[t.name] for t in clade.get_terminals())
        keys.add(tips if rooted else (units - tips if 0 in tips else tips))
    return keys


def main():
    algorithm, tree_path, dist_path = sys.argv[1:4]
    rooted = algorithm == "upgma"
    names, d = read_phylip(dist_path)
    index = {name: i for i, name in enumerate(names)}
    trees = list(Phylo.parse(tree_path, "newick"))
    assert len(trees) == 1, f"{tree_path}: {len(trees)} trees"
    tree = trees[0]
    read_names = sorted(t.name for t in tree.get_terminals())
    assert read_names == sorted(names), f"names differ: {read_names} vs {sorted(names)}"

    expected = upgma(d) if rooted else nj(d)
    found = tree_branches(tree, index, rooted)
    assert set(expected) == set(found), "the branches differ from the plain algorithm's"
    for key, value in expected.items():
        assert abs(value - found[key]) <= 1e-9 * (1 + abs(value)), f"length {found[key]} where {value} was expected"

    if len(sys.argv) > 4:
        boot_path, count = sys.argv[4], int(sys.argv[5])
        boots = list(Phylo.parse(boot_path, "newick"))
        assert len(boots) == count, f"{boot_path} holds {len(boots)} trees, not {count}"
        held = [support_keys(t, index, rooted) for t in boots]
        labelled = 0
        for clade in tree.get_nonterminals():
            if clade is tree.root:
                continue
            tips = frozenset(index[t.name] for t in clade.get_terminals())
            key = tips if rooted else (frozenset(index.values()) - tips if 0 in tips else tips)
            if not rooted and (len(key) <= 1 or len(key) >= len(names) - 1):
                continue
            times = sum(1 for h in held if key in h)
            percent = (200 * times + count) // (2 * count)
            assert clade.confidence == percent, f"support {clade.confidence}, counted {percent} ({times} of {count})"
            labelled += 1
        assert labelled > 0, "no branch has a support"
    print("ok")


if __name__ == "__main__":
    main()
