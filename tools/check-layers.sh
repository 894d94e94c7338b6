#!/usr/bin/env bash
# The include-direction check: every folder of engine/, platform/ and game/ belongs to a layer of
# tools/layers.txt, and an #include may point to its own layer, a layer of the same rank or a lower one.
# An include that points higher passes only through an "allow" line (an edge the design wants); a lower
# layer that must reach a higher one calls a hook instead. engine/ and platform/ never include game/.
# Each include that breaks the rule is printed as file:line with both layers and the table line to
# change. With a docs/architecture.md in the tree, its layer map must be the one --map prints.
#
#   tools/check-layers.sh [--root DIR] [--table FILE] [--map]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
table=
print_map=0
while [ $# -gt 0 ]; do
    case "$1" in
        --root) root=$(cd "$2" && pwd); shift 2 ;;
        --table) table=$2; shift 2 ;;
        --map) print_map=1; shift ;;
        *) echo "check-layers: unknown argument $1 (use --root DIR, --table FILE, --map)" >&2; exit 2 ;;
    esac
done
[ -n "$table" ] || table=$root/tools/layers.txt
[ -f "$table" ] || { echo "check-layers: no layer table $table" >&2; exit 2; }

# The layer map: each rank from the top, its layers and their folders.
layer_map() {
    awk '
        $1 == "layer" { rank[$2] = $3; order[++n] = $2 }
        $1 == "map" { folders[$3] = folders[$3] (folders[$3] == "" ? "" : " ") $2 }
        END {
            top = 0
            for (i = 1; i <= n; i++) if (rank[order[i]] + 0 > top) top = rank[order[i]] + 0
            print "    rank  layer         folders (an include may point across a row or down, never up)"
            groups = 0
            for (r = top; r >= 0; r--) {
                first = 1
                for (i = 1; i <= n; i++) {
                    l = order[i]
                    if (rank[l] + 0 != r) continue
                    if (first && groups++ > 0) print "    ----  ------------"
                    line = sprintf("    %s  %-12s  ", first ? sprintf("%4d", r) : "    ", l)
                    width = length(line)
                    count = split(folders[l], f, " ")
                    for (j = 1; j <= count; j++) {
                        if (length(line) + length(f[j]) + 1 > 110) { print line; line = sprintf("%" width "s", "") }
                        line = line f[j] " "
                    }
                    sub(/ +$/, "", line)
                    print line
                    first = 0
                }
            }
        }' "$table" | sed 's/ *$//'
}

if [ "$print_map" = 1 ]; then
    layer_map
    exit 0
fi

# The include lines of the three trees: path, line number, included path.
includes() {
    cd "$root"
    local tops=() t
    for t in engine platform game; do [ -d "$t" ] && tops+=("$t"); done
    [ ${#tops[@]} -gt 0 ] || return 0
    grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${tops[@]}" |
        sed -E 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1 \2 \3/' |
        while read -r file line target; do
            # Paths are written from the tree's root; a path beside the file is taken too. Anything else
            # (a generated header, a system header) belongs to no layer here.
            if [ -f "$target" ]; then
                echo "$file $line $target"
            elif [ -f "$(dirname "$file")/$target" ]; then
                echo "$file $line $(realpath -m --relative-to=. "$(dirname "$file")/$target")"
            fi
        done
    # Every folder with sources, so an unmapped folder without includes is found too.
    find "${tops[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%p - -\n'
}

status=0
includes | awk -v table="$table" '
    function fail(msg) { print msg; bad = 1 }
    # The table line of the longest folder or file entry that holds path p, or 0.
    function entry(p,   best, n, i, k) {
        best = 0
        for (i = 1; i <= nmap; i++) {
            k = mapfrom[i]
            if ((p == k || substr(p, 1, length(k) + 1) == k "/") && (best == 0 || length(k) > length(mapfrom[best]))) best = i
        }
        return best
    }
    function covers(k, p) { return p == k || substr(p, 1, length(k) + 1) == k "/" }
    function top(p) { sub(/\/.*/, "", p); return p }
    BEGIN {
        while ((getline raw < table) > 0) {
            ln++
            text = raw
            sub(/#.*/, "", text)
            n = split(text, w, " ")
            if (n == 0) continue
            if (w[1] == "layer" && n == 3 && w[3] ~ /^[0-9]+$/) {
                if (w[2] in rank) { fail(table ":" ln ": layer " w[2] " is declared twice"); continue }
                rank[w[2]] = w[3] + 0
            } else if (w[1] == "map" && n == 3) {
                if (!(w[3] in rank)) { fail(table ":" ln ": map names layer " w[3] ", which no layer line declares above it"); continue }
                mapfrom[++nmap] = w[2]; maplayer[nmap] = w[3]; mapline[nmap] = ln
            } else if (w[1] == "allow" && n == 3) {
                edge[++nedge] = w[1]; edgefrom[nedge] = w[2]; edgeto[nedge] = w[3]; edgeline[nedge] = ln; used[nedge] = 0
            } else {
                fail(table ":" ln ": bad table line (want \"layer NAME RANK\", \"map PATH LAYER\" or \"allow FROM TO\"): " raw)
            }
        }
        if (nmap == 0) fail(table ": no map lines")
    }
    {
        file = $1; line = $2; target = $3
        e = entry(file)
        if (e == 0) {
            d = file; sub(/\/[^\/]*$/, "", d)
            if (!(d in unmapped)) { unmapped[d] = 1; fail(d ": unmapped folder: no map line of " table " holds it") }
            next
        }
        if (target == "-") next
        t = entry(target)
        if (t == 0) next  # reported as an unmapped folder by its own files
        a = maplayer[e]; b = maplayer[t]
        if ((top(file) == "engine" || top(file) == "platform") && top(target) == "game") {
            fail(file ":" line ": " top(file) "/ includes " target ": " top(file) "/ never includes game/ (no table line allows it)")
            next
        }
        if (rank[b] <= rank[a]) next
        for (i = 1; i <= nedge; i++)
            if (covers(edgefrom[i], file) && covers(edgeto[i], target)) { used[i]++; next }
        fail(file ":" line ": includes " target ": layer " a " (rank " rank[a] ") up to layer " b " (rank " rank[b] "); " \
             table ":" mapline[e] " maps " mapfrom[e] " to " a ": turn the call into a hook, move the file, or add \"allow " mapfrom[e] " " target "\" if the design wants the edge")
        upward++
    }
    END {
        for (i = 1; i <= nedge; i++)
            if (!used[i]) fail(table ":" edgeline[i] ": " edge[i] " " edgefrom[i] " " edgeto[i] " matches no include any more: delete the line")
        printf "check-layers: %d upward include(s) not in the table\n", upward
        exit bad
    }' || status=1

# The map the architecture page shows must be the table's.
doc=$root/docs/architecture.md
if [ -f "$doc" ]; then
    # The lines between the page's two markers, without the fence of the code block around them.
    shown=$(awk '/<!-- layer-map begin -->/ { on = 1; next } /<!-- layer-map end -->/ { on = 0 } on && !/^```/' "$doc")
    if [ "$shown" != "$(layer_map)" ]; then
        echo "check-layers: the layer map in docs/architecture.md is stale: run tools/check-layers.sh --map and paste its output there"
        status=1
    fi
fi
exit $status
