#!/bin/sh
# Checks that a built library exports exactly the names of its table: none missing, none
# extra, all undecorated.   check_exports.sh OBJDUMP LIBRARY EXPECTED_NAMES_FILE
objdump=$1 library=$2 expected=$3
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
# The name table of `objdump -p`: lines "[ n] Name" after "[Ordinal/Name Pointer] Table".
"$objdump" -p "$library" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' \
    | sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*\([^[:space:]]*\).*/\1/p' | sort > "$tmp/actual"
sort "$expected" > "$tmp/expected"
if ! cmp -s "$tmp/actual" "$tmp/expected"; then
    echo "exports of $library differ from its table (< missing, > extra):" >&2
    diff "$tmp/expected" "$tmp/actual" >&2
    exit 1
fi
echo "$(basename "$library"): $(wc -l < "$tmp/actual") exports, as in its table"
