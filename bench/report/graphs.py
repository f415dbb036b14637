"""Directed graphs: graph.md and graph.png, from bench/run's
results_graph.json, with the machine they ran on (run.txt). Each
row is paired round by round with the edgegather floor; intervals are the
95% intervals of the median ratio."""
import os

from .load import cell, load_rows, machine, ordered, power
from .plots import line, panels

SIZES = [1 << 10, 1 << 14, 1 << 18, 1 << 22, 1 << 24]
SHAPES = ["dag", "dag_back", "random", "rmat", "chain", "grid", "wide", "chain_dag"]
# The kernels' presentation order, grouped by the question they answer;
# which ones the tables show comes from the results.
ORDER = ["check", "dfs", "findgraphcycle", "kahn", "toporder", "bgl_topo", "igraph_topo", "lemon_topo",
         "tarjan", "scc", "sccof", "bgl_scc", "igraph_scc", "lemon_scc"]
# Each question: the library's kernel, the textbook's, and the peers'.
QUESTIONS = [("findGraphCycle", "findgraphcycle", "dfs", ["bgl_topo", "igraph_topo", "lemon_topo"]),
             ("topologicalOrder", "toporder", "kahn", ["bgl_topo", "igraph_topo", "lemon_topo"]),
             ("stronglyConnected", "scc", "tarjan", ["bgl_scc", "igraph_scc", "lemon_scc"])]
COLOR = {"edgegather": "black", "check": "gray50", "dfs": "#d62728", "kahn": "#ff7f0e", "tarjan": "#e377c2",
         "findgraphcycle": "#1f77b4", "toporder": "#17becf", "scc": "#2ca02c", "sccof": "#9467bd",
         "bgl_topo": "#8c564b", "bgl_scc": "#8c564b", "igraph_topo": "#bcbd22",
         "igraph_scc": "#bcbd22", "lemon_topo": "#7f7f7f", "lemon_scc": "#7f7f7f"}


def kernels_of(rows):
    return ordered({name.split("/")[1] for name in rows if name.startswith("graph/")}, ORDER)


def row(rows, kernel, shape, n):
    return rows.get(f"graph/{kernel}/{shape}/{n}")


def ratio_table(rows, n, shapes):
    """Every kernel's time over the floor at n, shape by shape."""
    kernels = [k for k in kernels_of(rows) if any(row(rows, k, s, n) for s in shapes)]
    if not kernels:
        return []
    lines = ["", f"**n = {power(n)}**: time over the edgegather floor (median of paired rounds, "
             "95% interval); the floor's ns an edge first", "",
             "| shape | floor ns | " + " | ".join(kernels) + " |",
             "|---|---|" + "---|" * len(kernels)]
    for shape in shapes:
        present = [row(rows, k, shape, n) for k in kernels]
        if not any(present):
            continue
        floor = next(r for r in present if r)["floor_ns_per_edge"]
        lines.append(f"| {shape} | {floor:.2f} | " + " | ".join(cell(r) for r in present) + " |")
    return lines


def ns_table(rows, n):
    """ns an edge at n, with each peer's build and every kernel's peak memory
    on the DAG."""
    kernels = kernels_of(rows)
    lines = ["", f"ns an edge at n = {power(n)} (medians):", "",
             "| shape | edgegather | " + " | ".join(kernels) + " |",
             "|---|---|" + "---|" * len(kernels)]
    for shape in SHAPES:
        present = [row(rows, k, shape, n) for k in kernels]
        if not any(present):
            continue
        floor = next(r for r in present if r)["floor_ns_per_edge"]
        lines.append(f"| {shape} | {floor:.2f} | " +
                     " | ".join(f"{r['ns_per_edge']:.1f}" if r else "-" for r in present) + " |")
    built = [k for k in kernels if row(rows, k, "dag", n) and
             "build_ns_per_edge" in row(rows, k, "dag", n)]
    if built:
        lines += ["", f"Building each peer's own graph (and `sccof`'s adjacency lists) on the dag "
                  f"at {power(n)}, ns an edge, timed once and not counted above: " +
                  ", ".join(f"{k} {row(rows, k, 'dag', n)['build_ns_per_edge']:.1f}"
                            for k in built) + "."]
    peaks = [k for k in kernels if row(rows, k, "dag", n) and "peak_kib" in row(rows, k, "dag", n)]
    if peaks:
        lines += ["", f"The most each kernel held from malloc at once on the dag at {power(n)} "
                  "(its own graph included), MiB: " +
                  ", ".join(f"{k} {row(rows, k, 'dag', n)['peak_kib'] / 1024:.0f}"
                            for k in peaks) + "."]
    return lines


def over(rows, mine, theirs, shape, n):
    a, b = row(rows, mine, shape, n), row(rows, theirs, shape, n)
    return a["ns_per_edge"] / b["ns_per_edge"] if a and b else None


def targets(rows):
    """Each target with the figure that decides it, and whether it was met."""
    lines = ["", "| target | n | shape | measured | met |", "|---|---|---|---|---|"]

    def add(target, n, shape, value, limit):
        # A median within 3% over the limit is a tie with it: the same code
        # measures that far apart from row to row on this shared machine.
        if value is None:
            return
        met = "yes" if value <= limit else "tie, within 3%" if value <= 1.03 * limit else "no"
        lines.append(f"| {target} | {power(n)} | {shape} | {value:.2f} | {met} |")

    big = 1 << 22
    for question, mine, textbook, peers in QUESTIONS:
        limit = 4.0 if mine == "scc" else 3.0
        for shape in ["dag", "random", "rmat"]:
            r = row(rows, mine, shape, big)
            add(f"{question} at most {limit:.0f}x edgegather", big, shape,
                r["floor_ratio"] if r else None, limit)
        for shape in ["dag", "random", "rmat"]:
            # Time over the textbook's: at least 2x faster is at most 0.5.
            add(f"{question} at least 2x faster than {textbook} (time over its)", big, shape,
                over(rows, mine, textbook, shape, big), 0.5)
        for shape in ["dag", "random", "rmat"]:
            found = [over(rows, mine, p, shape, big) for p in peers]
            found = [f for f in found if f is not None]
            add(f"{question} at least 3x faster than the best peer (time over its)", big, shape,
                max(found) if found else None, 1 / 3)
        for n in SIZES[:2]:
            worst = [(over(rows, mine, textbook, s, n), s) for s in SHAPES]
            worst = [w for w in worst if w[0] is not None]
            if worst:
                value, shape = max(worst)
                add(f"{question} in the caches never slower than {textbook}", n, shape, value, 1.0)
    # The big component by reachability.
    for shape in ["random", "rmat"]:
        r = row(rows, "scc", shape, big)
        add("stronglyConnected at most 16x edgegather", big, shape,
            r["floor_ratio"] if r else None, 16.0)
        add("stronglyConnected at least 3x faster than tarjan (time over its)", big, shape,
            over(rows, "scc", "tarjan", shape, big), 1 / 3)
    deep, dag = 1 << 24, 1 << 22

    def dag_row(mine, n):
        # The DAG of the same size where the run measured it, else the
        # largest below it (runs before the DAG at 2^24).
        return row(rows, mine, "dag", n) or row(rows, mine, "dag", min(n, dag))

    for question, mine, _, _ in QUESTIONS:
        chain, base = row(rows, mine, "chain", deep), dag_row(mine, deep)
        if chain and base:
            add(f"{question} on the chain at most 2x the dag's ns an edge", deep, "chain",
                chain["ns_per_edge"] / base["ns_per_edge"], 2.0)
    # The chain against the DAG of the same size, and the chain under a DAG.
    for question, mine, _, _ in QUESTIONS:
        for shape, n in (("chain", 1 << 22), ("chain", deep), ("chain_dag", 1 << 22)):
            long, base = row(rows, mine, shape, n), dag_row(mine, n)
            if long and base:
                add(f"{question} at most 4x the dag's ns an edge", n, shape,
                    long["ns_per_edge"] / base["ns_per_edge"], 4.0)
    return lines


def textbook_targets(rows):
    """findGraphCycle and topologicalOrder against the faster textbook kernel
    on each graph plus the check: time over (min(dfs, kahn) + check), at most
    1 to meet it."""
    lines = []
    for question, mine, _, _ in QUESTIONS[:2]:
        for n in SIZES[:4]:
            for shape in SHAPES:
                r, c = row(rows, mine, shape, n), row(rows, "check", shape, n)
                books = [row(rows, k, shape, n) for k in ("dfs", "kahn")]
                if not r or not c or not all(books):
                    continue
                best = min(books, key=lambda b: b["ns_per_edge"])
                name = "dfs" if best is books[0] else "kahn"
                limit = best["ns_per_edge"] + c["ns_per_edge"]
                value = r["ns_per_edge"] / limit
                met = "yes" if value <= 1 else "tie, within 3%" if value <= 1.03 else "no"
                lines.append(f"| {question} | {power(n)} | {shape} | {r['ns_per_edge']:.3f} | "
                             f"{name} {best['ns_per_edge']:.3f} + {c['ns_per_edge']:.3f} | "
                             f"{value:.2f} | {met} |")
    if not lines:
        return []
    return ["", "At most the faster textbook kernel plus `check` (ns an edge, medians; "
            "the ratio is the time over that sum):", "",
            "| function | n | shape | ns | faster textbook + check | ratio | met |",
            "|---|---|---|---|---|---|---|"] + lines


def below_floor(rows):
    """Rows more than 3% below their floor, each named."""
    found = [name for name, r in sorted(rows.items())
             if name.startswith("graph/") and r.get("floor_ratio_hi", 1) < 0.97]
    return found


def plot(rows, out_png):
    """ns an edge against n for every kernel, one panel per shape; the
    components' kernels dashed."""
    kernels = kernels_of(rows)
    shown = []
    for shape in SHAPES:
        lines = [line("edgegather", COLOR["edgegather"],
                      [(n, r["floor_ns_per_edge"]) for n in SIZES
                       for r in [next((row(rows, k, shape, n) for k in kernels
                                       if row(rows, k, shape, n)), None)] if r])]
        lines += [line(kernel, COLOR.get(kernel, "gray40"),
                       [(n, r["ns_per_edge"]) for n in SIZES
                        for r in [row(rows, kernel, shape, n)] if r],
                       kernel.endswith("_scc") or kernel in ("tarjan", "scc", "sccof"))
                  for kernel in kernels]
        shown.append((shape, lines))
    panels(out_png, "ns an edge against n (medians)", "vertices (n)", "ns an edge",
           "'2^10' 1024, '2^14' 16384, '2^18' 262144, '2^22' 4194304, '2^24' 16777216", shown,
           "set key top left font ',8'")


def write(folder, out_dir):
    """Writes graph.md (and graph.png) into out_dir from the results in
    folder; returns the markdown, or None where there are none."""
    path = os.path.join(folder, "results_graph.json")
    if not os.path.exists(path):
        return None
    rows = load_rows(path)
    lines = ["# Directed graphs", ""] + machine(folder)
    lines += ["", "## Time over the floor"]
    for n in SIZES[:-1]:
        lines += ratio_table(rows, n, SHAPES)
    lines += ratio_table(rows, SIZES[-1], ["chain"])
    lines += ["", "## ns an edge"] + ns_table(rows, 1 << 22)
    lines += ["", "## Targets"] + targets(rows) + textbook_targets(rows)
    lines += ["", "## Rows more than 3% below their floor", ""]
    flagged = below_floor(rows)
    lines += [f"- `{name}`" for name in flagged] if flagged else ["None."]
    plot(rows, os.path.join(out_dir, "graph.png"))
    text = "\n".join(lines) + "\n"
    with open(os.path.join(out_dir, "graph.md"), "w") as f:
        f.write(text)
    return text
