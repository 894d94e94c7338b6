#!/usr/bin/env bash
# Checks the library files that cmake/LibraryBatches.cmake compiles together (the generated files under
# build/batches/): in one batch, a file's file-local functions, variables and types (in an anonymous
# namespace or static) and the macros it leaves defined must not be named by a later file of the batch, and
# only the batch's last file may have a using-directive outside functions. Two types or variables of one name
# in one scope stop the compile, but a second function of one name and other parameters passes as an
# overload, a call in a later file may quietly reach an earlier file's helper instead of the function it
# meant, a constant or type in an anonymous namespace hides one of the same name from a header for the code
# in a later file's anonymous namespace, a macro rewrites every later use of its name, and a using-directive
# opens its namespace to every later file. Comments and string literals are not read.
# usage: check-library-batches.sh SOURCE_ROOT BATCH_DIR
set -euo pipefail
root=$(cd "$1" && pwd) batches=$(cd "$2" && pwd)
command -v ctags >/dev/null || { echo "check-library-batches: ctags (universal-ctags) is needed" >&2; exit 1; }
# "batch position file" for every file of every batch.
members=$(find "$batches" -name '*.cpp' | sort | while IFS= read -r batch; do
    sed -n 's|^#include "\(.*\)"$|\1|p' "$batch" | awk -v b="${batch#"$batches"/}" '{ print b, NR, $0 }'
done)
[ -n "$members" ] || { echo "check-library-batches: no batches under $batches" >&2; exit 1; }
files=$(awk '{ print $3 }' <<<"$members" | sort -u)
cd "$root"
# "file kind name" for what each file keeps to itself: functions, variables, classes, structs, enums and
# unions in an anonymous namespace or static outside classes, macros still defined at its end, and
# using-directives outside functions.
own=$( {
    ctags -x --_xformat='%F|%N|%{scope}|%{scopeKind}|%K|%{C++.properties}' --kinds-C++=fUvcsgu \
        --fields-C++=+{properties} --language-force=C++ -L - -o - <<<"$files" 2>/dev/null |
        awk -F'|' '
            $5 == "using" { if ($4 != "function") print $1, "using", $2; next }
            $4 != "" && $4 != "namespace" { next }
            $3 ~ /(^|::)__anon/ || $6 ~ /(^|,)static(,|$)/ { print $1, $5, $2 }'
    while IFS= read -r f; do
        awk -v f="$f" '
            match($0, /^[ \t]*#[ \t]*define[ \t]+[A-Za-z_][A-Za-z0-9_]*/) {
                n = substr($0, RSTART, RLENGTH); sub(/.*define[ \t]+/, "", n); defined[n] = 1 }
            match($0, /^[ \t]*#[ \t]*undef[ \t]+[A-Za-z_][A-Za-z0-9_]*/) {
                n = substr($0, RSTART, RLENGTH); sub(/.*undef[ \t]+/, "", n); delete defined[n] }
            END { for (n in defined) print f, "macro", n }' "$f"
    done <<<"$files"
} | sort -u)
# "file name" for every identifier a file names outside comments and string literals.
names=$(while IFS= read -r f; do
    sed -e 's|//.*$||' "$f" | perl -0pe 's|/\*.*?\*/||gs; s/"(?:[^"\\\n]|\\.)*"//g; s/'"'"'(?:[^'"'"'\\\n]|\\.)*'"'"'//g' |
        grep -oE '[A-Za-z_][A-Za-z0-9_]*' | sort -u | sed "s|^|$f |"
done <<<"$files")
owned_file=$(mktemp)
trap 'rm -f "$owned_file"' EXIT
printf '%s\n' "$own" >"$owned_file"
clashes=$(awk -v members="$members" -v ownfile="$owned_file" '
    BEGIN {
        n = split(members, lines, "\n")
        for (i = 1; i <= n; i++) {
            split(lines[i], f, " "); batch[i] = f[1]; pos[i] = f[2]; file[i] = f[3]
            if (f[2] + 0 > last[f[1]]) last[f[1]] = f[2] + 0
        }
        count = n
        while ((getline row < ownfile) > 0) { split(row, o, " "); if (o[1] != "") owned[o[1]] = owned[o[1]] " " o[2] ":" o[3] }
    }
    { said[$1, $2] = 1 }
    END {
        for (i = 1; i <= count; i++) {
            m = split(owned[file[i]], items, " ")
            for (j = 1; j <= m; j++) {
                split(items[j], it, ":")
                if (it[1] == "using") {
                    if (pos[i] + 0 < last[batch[i]])
                        print batch[i] ": " file[i] " opens namespace " it[2] " to the files after it"
                    continue
                }
                for (l = 1; l <= count; l++)
                    if (batch[l] == batch[i] && pos[l] + 0 > pos[i] + 0 && ((file[l], it[2]) in said))
                        print batch[i] ": " it[1] " " it[2] " of " file[i] " is named in " file[l]
            }
        }
    }' <<<"$names" | sort -u)
count=$(wc -l <<<"$members")
if [ -n "$clashes" ]; then
    echo "$clashes"
    echo "check-library-batches: rename one of each, or compile the file alone (its library's ALONE list)" >&2
    exit 1
fi
echo "check-library-batches: $count library files in batches, none names what an earlier one keeps to itself"
