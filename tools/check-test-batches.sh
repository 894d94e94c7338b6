#!/usr/bin/env bash
# Checks the test files that tests/CMakeLists.txt compiles together (the generated files under
# build/tests/batches/): no two files of one batch may define a function, a macro, a variable or a class,
# struct, enum or union of the same name outside classes, in the global, an anonymous or a named
# namespace. Two of one name in one scope stop the compile, but two functions of one name and different
# parameters pass as overloads, and a call in one file may then quietly reach the other's; and a constant
# or a type in one file's anonymous namespace hides one of the same name that a header defines in the
# global namespace from every later file of the unit (a later file's kRunFrames read an earlier file's).
# The headers under tests/ that the files include count as files of the batch too. GoogleTest's PrintTo is left out: each file's overload takes a type of that file, and two types of one
# name do stop the compile.
# usage: check-test-batches.sh SOURCE_ROOT BATCH_DIR
set -euo pipefail
root=$(cd "$1" && pwd) batches=$(cd "$2" && pwd)
command -v ctags >/dev/null || { echo "check-test-batches: ctags (universal-ctags) is needed" >&2; exit 1; }
# "batch file" for every test file in a batch and every header under tests/ that one of them includes,
# directly or through another: a header is read once in a unit, but its names meet those of all the
# unit's files.
includes=$(cd "$root" && grep -rHo '^#include "tests/[^"]*\.h"' tests | sed 's|:#include "| |; s|"$||')
members=$(find "$batches" -name '*.cpp' | sort | while IFS= read -r batch; do
    sed -n "s|^#include \"\(.*\)\"\$|${batch#"$batches"/} \1|p" "$batch"
done | awk -v includes="$includes" '
    BEGIN { n = split(includes, lines, "\n")
            for (i = 1; i <= n; i++) { split(lines[i], f, " "); deps[f[1]] = deps[f[1]] " " f[2] } }
    function walk(batch, file,    d, m, i) {
        m = split(deps[file], d, " ")
        for (i = 1; i <= m; i++) {
            if ((batch, d[i]) in done) continue
            done[batch, d[i]] = 1
            print batch, d[i]
            walk(batch, d[i])
        }
    }
    { print; walk($1, $2) }' | sort -u)
[ -n "$members" ] || { echo "check-test-batches: no batches under $batches" >&2; exit 1; }
count=$(grep -c '\.cpp$' <<<"$members")
clashes=$(cd "$root" && awk '{ print $2 }' <<<"$members" | sort -u |
    ctags -x --_xformat='%F|%N|%{scope}|%{scopeKind}|%K' --kinds-C++=fdvcsgu --language-force=C++ -L - -o - |
    awk -F'|' -v members="$members" '
        BEGIN { n = split(members, lines, "\n")
                for (i = 1; i <= n; i++) { split(lines[i], f, " "); batches[f[2]] = batches[f[2]] " " f[1] } }
        $2 ~ /^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P|PrintTo|__anon[0-9a-f]+)$/ { next }
        $4 != "" && $4 != "namespace" { next }
        { scope = $3; gsub(/(^|::)__anon[0-9a-f]+/, "", scope); sub(/^::/, "", scope)
          m = split(batches[$1], in_batches, " ")
          for (j = 1; j <= m; j++) {
              key = in_batches[j] ": " (scope == "" ? "" : scope "::") $2 " (" $5 ")"
              if (!(key in files)) files[key] = $1
              else if (index(" " files[key] " ", " " $1 " ") == 0) { files[key] = files[key] " " $1; dup[key] = 1 } } }
        END { for (k in dup) print k " in " files[k] }' | sort)
if [ -n "$clashes" ]; then
    echo "$clashes"
    echo "check-test-batches: files compiled in one unit define the same names above; rename one of each" >&2
    exit 1
fi
echo "check-test-batches: $count test files in batches, no name defined twice in one"
