#!/usr/bin/env bash
# The questions about a whole module, run as users run them: refs, callers,
# calls, unused, slots and diff. The counts are checked against a count of
# the tagged values in the compiled files made here, without the program.
# Usage: cli_module_test.sh CLI SOURCE_DIR SHARED_DIR [EMULATOR...]
set -u
cli=$1 source_dir=$2 shared_dir=$3
shift 3
emulator=("$@")
example="$source_dir/examples/modules/Example"
native="$shared_dir/modules/Native"
. "$(dirname "$0")/cli_test_env.sh"

# Standard output without the CRs a Windows console might add.
out() { tr -d '\r' <"$tmp/out"; }
last() { out | tail -n 1; }

block_files="scripts.txt simple_triggers.txt triggers.txt mission_templates.txt menus.txt conversation.txt
presentations.txt item_kinds1.txt scene_props.txt map_icons.txt tableau_materials.txt"
# How often the decimal text $2 stands as a whole token in module $1's
# block files.
token_count() {
  local f n=0
  for f in $block_files; do
    [ -f "$1/$f" ] || continue
    n=$((n + $(tr ' \r\n' '\n\n\n' <"$1/$f" | grep -cx "$2")))
  done
  echo "$n"
}
tagged() { echo $((($1 << 56) + $2)); }
# The 0-based record index of the line $2 of file $1 after its $3 header lines.
record_index() { echo $(($(tr -d '\r' <"$1" | grep -nx -m1 -- "$2" | cut -d: -f1) - 1 - $3)); }

for args in "refs" "refs x --writes --reads" "refs x y" "callers" "calls" "calls x --depth 0" "calls x --depth many" \
            "slots" "slots troops" "unused extra" "refs x --depth 2"; do
  # shellcheck disable=SC2086
  expect 2 "usage error for '$args'" -- "$cli" --module "$example" $args
  [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "usage error for '$args' gives one line"
done
for args in "diff" "diff $example" "--module $example diff $example $example"; do
  # shellcheck disable=SC2086
  expect 2 "usage error for '$args'" -- "$cli" $args
  [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "usage error for '$args' gives one line"
done
expect 2 "diff with a folder that is not there" -- "$cli" diff "$example" "$tmp/missing"
expect 1 "refs of a name the module lacks" -- "$cli" --module "$example" refs trp_nobody
expect 1 "callers of what is no script" -- "$cli" --module "$example" callers trp_player

# refs NAME: as many uses as the value stands in the block files, and as many
# blocks as the lines name; the summary in both languages.
# check_refs MODULE NAME VALUE
check_refs() {
  local module=$1 name=$2 value=$3 want
  want=$(token_count "$module" "$value")
  expect 0 "refs $name" -- "$cli" --lang en --module "$module" refs "$name"
  local blocks
  blocks=$(out | sed '$d' | cut -f1 | uniq | wc -l)
  [ "$(last)" = "$want uses in $blocks blocks" ] || fail "refs $name in $module: '$(last)', counted $want"
  [ "$(out | sed '$d' | grep -cv $'^[^\t]*\t[1-9][0-9]*\t(.*),$')" -eq 0 ] \
    || fail "refs $name: each line BLOCK<tab>N<tab>(MS line): $(out | head -n 2)"
  local writes reads
  writes=$("$cli" --lang en --module "$module" refs "$name" --writes 2>/dev/null | tail -n 1 | cut -d' ' -f1)
  reads=$("$cli" --lang en --module "$module" refs "$name" --reads 2>/dev/null | tail -n 1 | cut -d' ' -f1)
  [ $((writes + reads)) -eq "$want" ] || fail "refs $name: $writes writes and $reads reads, $want uses"
}

for module in "$example" "$native"; do
  [ -d "$module" ] || { echo "skipped: no $module"; continue; }
  check_refs "$module" trp_player "$(tagged 5 0)"
  check_refs "$module" '"trp_player"' "$(tagged 5 0)"
  check_refs "$module" reg0 "$(tagged 1 0)"
  check_refs "$module" '"@Next Page"' "$(tagged 22 "$(record_index "$module/quick_strings.txt" 'qstr_Next_Page Next_Page' 1)")"
  expect 0 "refs in Chinese" -- "$cli" --lang zh_CN --module "$module" refs trp_player
  last | grep -qx '[0-9]*处使用，共[0-9]*个块' || fail "the Chinese summary: $(last)"

  # callers SCRIPT: every call_script of it, the script's tagged value being
  # found nowhere else.
  script=$( [ "$module" = "$native" ] && echo troop_get_player_relation || echo check_gold )
  # scripts.txt: two header lines, then a name line and a block line each.
  id=$((($(tr -d '\r' <"$module/scripts.txt" | grep -n -m1 "^$script " | cut -d: -f1) - 3) / 2))
  want=$(token_count "$module" "$(tagged 13 "$id")")
  expect 0 "callers $script" -- "$cli" --lang en --module "$module" callers "script_$script"
  blocks=$(out | sed '$d' | cut -f1 | uniq | wc -l)
  [ "$(last)" = "$want calls in $blocks blocks" ] || fail "callers $script: '$(last)', counted $want"
  out | sed '$d' | grep -qv $'\t(call_script,"script_'"$script"'"' && fail "callers lists only call_script of it"
done

# A copy of the example in which a script calls itself and a troop is named
# by its plain number where the slot operation's rule names it.
ex="$tmp/example"
cp -R "$example" "$ex"
# add_line BLOCK MS_LINE: the block of the copy with one more operation (a
# patch builds on the copy already written).
add_line() {
  "$cli" --module "$example" block "$1" >"$tmp/b.txt" 2>/dev/null \
    && "$cli" --module "$example" to-ms --count "$tmp/b.txt" >"$tmp/b.ms" 2>/dev/null \
    && printf '%s\r\n' "$2" >>"$tmp/b.ms" && "$cli" --module "$example" patch "$1" "$tmp/b.ms" --out "$ex" >/dev/null 2>&1 \
    || fail "a line added to $1"
}
add_line 'scripts.txt/script_check_gold[4]' '(call_script,"script_check_gold"),'
add_line 'scripts.txt/script_pay_wages[5]' '(troop_set_slot,0,1,2),'
expect 0 "refs --plain" -- "$cli" --lang en --module "$ex" refs trp_player --plain
[ "$(out | grep -A1 '^# and')" = $'# and 1 plain numbers the operand rules name, in 1 blocks:\nscripts.txt/script_pay_wages[5]\t4\t(troop_set_slot,trp_player,1,2),' ] \
  || fail "refs --plain lists the plain number apart: $(out)"
[ "$(last)" = "$(token_count "$ex" "$(tagged 5 0)") uses in 2 blocks" ] || fail "refs --plain: the summary counts the tagged uses: $(last)"
expect 0 "refs --plain --writes" -- "$cli" --lang en --module "$ex" refs trp_player --plain --writes
out | grep -qx '# and 0 plain numbers the operand rules name, in 0 blocks:' || fail "the plain number is read: $(out)"
expect 0 "calls of a recursive script" -- "$cli" --lang en --module "$ex" calls check_gold --depth 4
[ "$(out)" = $'"script_check_gold" (recursion)\n1 scripts called' ] || fail "a recursion is marked: $(out)"
expect 0 "callers of a recursive script" -- "$cli" --lang en --module "$ex" callers '"script_check_gold"'
[ "$(last)" = "1 calls in 1 blocks" ] || fail "callers: $(out)"

if [ -d "$native" ]; then
  # The call tree: each callee of the first level once, deeper ones indented.
  expect 0 "calls" -- "$cli" --lang en --module "$native" calls script_game_start
  n=$(out | sed '$d' | wc -l)
  [ "$(last)" = "$n scripts called" ] || fail "calls: '$(last)' after $n lines"
  expect 0 "calls --depth" -- "$cli" --lang en --module "$native" calls script_game_start --depth 3
  out | grep -q '^    "script_' || fail "a third level, indented: $(out | head -n 5)"

  # unused: a heading with the count over that many names.
  expect 0 "unused" -- "$cli" --lang en --module "$native" unused
  heading="" want=0 names=0
  while IFS= read -r line; do
    if [[ $line == "  "* ]]; then
      names=$((names + 1))
    elif [[ $line =~ \(([0-9]+)\):$ ]]; then
      [ -n "$heading" ] && [ "$names" -ne "$want" ] && fail "unused: $names names under '$heading'"
      heading=$line want=${BASH_REMATCH[1]} names=0
    fi
  done < <(out)
  [ "$names" -ne "$want" ] && fail "unused: $names names under '$heading'"
  grep -q '^Engine entry points no block calls; the engine calls them ([1-9][0-9]*):$' "$tmp/out" \
    || fail "unused lists the engine's entry points apart"
  out | grep -q '^  "script_game_' && ! out | sed -n '/^Scripts no block calls/,/^Engine/p' | grep -q '"script_game_' \
    || fail "game_* scripts stand only among the entry points"

  # slots KIND: the line of a slot agrees with refs of its name.
  expect 0 "slots troop" -- "$cli" --lang en --module "$native" slots troop
  line=$(out | grep $'^[0-9]*\tslot_troop_occupation\t')
  reads=$(echo "$line" | cut -f3 | cut -d' ' -f1) writes=$(echo "$line" | cut -f4 | cut -d' ' -f1)
  expect 0 "refs of a slot name" -- "$cli" --lang en --module "$native" refs slot_troop_occupation
  [ "$(last | cut -d' ' -f1)" -eq $((reads + writes)) ] || fail "slots and refs agree: '$line' / $(last)"
  last_slots=$("$cli" --lang en --module "$native" slots troop 2>/dev/null | tail -n 1)
  echo "$last_slots" | grep -qx '[0-9]* slot numbers, [0-9]* reads, [0-9]* writes' || fail "slots summary: $last_slots"

  # diff: the module against itself, then against a copy with one operand
  # changed in each of three blocks of three files.
  expect 0 "diff of a module with itself" -- "$cli" --lang en diff "$native" "$native"
  [ "$(out)" = "0 blocks changed, 0 added, 0 removed; 0 records changed, 0 added, 0 removed" ] \
    || fail "diff with itself: $(out)"
  expect 0 "diff in Chinese, --module BASE" -- "$cli" --lang zh_CN --module "$native" diff "$native"
  [ "$(out)" = "0个代码块改动，0个新增，0个删除；0条记录改动，0条新增，0条删除" ] || fail "Chinese summary: $(out)"

  copy="$tmp/copy"
  cp -R "$native" "$copy"
  changed=(
    'scripts.txt/script_troop_get_player_relation[269]|s/(ge,"$player_honor",0)/(ge,"$player_honor",1)/'
    'menus.txt/mnu_start_game_0[0]/option 0 mno_continue/consequences|s/"mnu_start_game_1"/"mnu_start_game_0"/'
    'simple_triggers.txt/trigger[2] (1)|s/(position_set_x,pos0,7050)/(position_set_x,pos0,7051)/'
  )
  for c in "${changed[@]}"; do
    name=${c%%|*} edit=${c#*|}
    "$cli" --module "$native" block "$name" >"$tmp/b.txt" 2>/dev/null || fail "block $name"
    "$cli" --module "$native" to-ms --count "$tmp/b.txt" >"$tmp/b.ms" 2>/dev/null
    sed "$edit" "$tmp/b.ms" >"$tmp/b2.ms"
    cmp -s "$tmp/b.ms" "$tmp/b2.ms" && fail "the edit of $name changed nothing"
    "$cli" --module "$native" patch "$name" "$tmp/b2.ms" --out "$copy" >/dev/null 2>&1 || fail "patch $name"
  done
  expect 1 "diff against the changed copy" -- "$cli" --lang en diff "$native" "$copy"
  [ "$(last)" = "3 blocks changed, 0 added, 0 removed; 0 records changed, 0 added, 0 removed" ] \
    || fail "three blocks changed: $(last)"
  for c in "${changed[@]}"; do
    name=${c%%|*}
    out | grep -qxF -- "--- base/$name" || fail "the diff of $name: $(out | grep -- '^---')"
  done
  [ "$(out | grep -c '^--- ')" -eq 3 ] || fail "exactly three blocks: $(out | grep '^--- ')"
  out | grep -qx -- '-.*(ge,"$player_honor",0),' && out | grep -qx -- '+.*(ge,"$player_honor",1),' \
    || fail "the changed operation as MS code: $(out | head -n 12)"
  expect 1 "diff --stat" -- "$cli" --lang en diff --stat "$native" "$copy"
  [ "$(out | wc -l)" -eq 4 ] || fail "--stat: three files and the summary: $(out)"
  out | grep -qx 'menus.txt: 1 blocks changed, 0 added, 0 removed; 0 records changed, 0 added, 0 removed' \
    || fail "a line per file: $(out)"
fi

[ "$failures" -eq 0 ] && echo "all module-command checks passed"
[ "$failures" -eq 0 ]
