#!/usr/bin/env bash
# Runs torvane-cli as users do and checks exit codes, streams and bytes.
# Usage: cli_test.sh CLI SOURCE_DIR SHARED_DIR [EMULATOR...]
# EMULATOR, when given, runs CLI (wine for a Windows build).
set -u
cli=$1 source_dir=$2 shared_dir=$3
shift 3
emulator=("$@")
cli_dir=$(dirname "$cli")
example="$source_dir/examples/modules/Example"
native="$shared_dir/modules/Native"
. "$(dirname "$0")/cli_test_env.sh"
user_config="$XDG_CONFIG_HOME/Torvane"
if [ ${#emulator[@]} -gt 0 ]; then
  # A Windows build keeps the user's files in its local application data
  # folder, here inside the emulator's (wine's) own prefix.
  appdata=$("${emulator[@]}" cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')
  user_config=$("${emulator[@]}" winepath -u "$appdata\\Torvane" | tr -d '\r')
  user_config=${user_config%/}
fi


expect 0 "--help" -- "$cli" --help
grep -q '^Usage: torvane-cli \[--program-dir DIR\] \[--lang LANG\] \[--module-system DIR\]$' "$tmp/out" \
  || fail "--help prints the interface"
grep -q '^  --module-system DIR ' "$tmp/out" || fail "--help names --module-system"
for args in "" "--module $tmp" "--module $tmp frobnicate" "--module $tmp to-ms --crlf" \
            "--module $tmp scripts extra" "to-txt" "--module $tmp to-ms a b" "--module $tmp to-ms $tmp/missing" \
            "--module $tmp blocks --list --check" "--module $tmp blocks --file troops.txt" "--module $tmp block" \
            "--module $tmp patch x" "--module $tmp patch x $tmp/missing --out $tmp" "--module $tmp blocks extra" \
            "--module $tmp load --module-system" "--module $tmp blocks --list --source-form" \
            "--module $tmp to-txt --source-form" "--module $tmp --module-system"; do
  # shellcheck disable=SC2086
  expect 2 "usage error for '$args'" -- "$cli" $args
  [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "usage error for '$args' gives one line"
done

# A program folder of its own, to see that Module_path.ini is never written.
prog="$tmp/prog"
mkdir "$prog"
cp "$cli_dir"/*.py "$prog"/

if [ -d "$native" ]; then
  expect 0 "load of the real module" -- "$cli" --program-dir "$prog" --module "$native" load
  grep -q '成功加载脚本数据共610条。' "$tmp/err" || fail "610 scripts in the real module"
  # Every script comes back, those whose quick strings carry a "#" too.
  expect 0 "scripts --check on the real module" -- "$cli" --program-dir "$prog" --module "$native" scripts --check
  grep -qx '610个脚本译回后不变（共610个）' "$tmp/out" || fail "summary line: $(tail -n 1 "$tmp/out")"
  [ -e "$prog/Module_path.ini" ] && fail "the command line never writes Module_path.ini"

  # In the module-system form too.
  expect 0 "scripts --check --source-form" -- "$cli" --program-dir "$prog" --module "$native" scripts --check --source-form
  grep -qx '610个脚本译回后不变（共610个）' "$tmp/out" || fail "source form summary: $(tail -n 1 "$tmp/out")"
  expect 0 "blocks --check --source-form" -- "$cli" --program-dir "$prog" --module "$native" blocks --check --source-form
  grep -qx '4839个块译回后不变（共4839个）' "$tmp/out" || fail "source form blocks: $(tail -n 1 "$tmp/out")"
  # A quick string is its text there, a qstr_ id in the default form.
  expect 0 "scripts --source-form" -- "$cli" --program-dir "$prog" --module "$native" scripts --source-form
  grep -q '"@' "$tmp/out" || fail "scripts --source-form writes quick strings by their text"
  grep -q '"qstr_' "$tmp/out" && fail "scripts --source-form writes no qstr_ ids"
  name='scripts.txt/script_game_start[0]'
  expect 0 "block --source-form" -- "$cli" --program-dir "$prog" --module "$native" block "$name" --source-form
  [ "$(head -n 1 "$tmp/out")" = "#$name"$'\r' ] || fail "block --source-form begins with its name: $(head -n 1 "$tmp/out")"
  grep -q '^(try_begin' "$tmp/out" || fail "block --source-form gives MS code: $(head -c 300 "$tmp/out")"
  compiler_ms="$shared_dir/compiler/ms"
  if [ -d "$compiler_ms" ]; then
    expect 0 "--module-system" -- "$cli" --program-dir "$prog" --module-system "$compiler_ms" --module "$native" load
    grep -q '成功读取模块系统文件夹的常量共[1-9][0-9]*个' "$tmp/err" || fail "the load reads the folder: $(cat "$tmp/err")"
    # The folder's value wins over the vocabulary's (8 there).
    printf '(assign, reg0, multiplayer_num_game_types),\r\n' >"$tmp/game-types.ms"
    expect 0 "to-txt with the folder's constant" -- "$cli" --program-dir "$prog" --module-system="$compiler_ms" \
      --module "$native" to-txt "$tmp/game-types.ms"
    [ "$(cat "$tmp/out")" = "2133 2 72057594037927936 9 " ] || fail "the folder's value: $(cat -A "$tmp/out")"
  else
    echo "skipped: no compiler in $shared_dir"
  fi
  expect 1 "--module-system no folder" -- "$cli" --program-dir "$prog" --module-system "$tmp/missing" --module "$native" load
  grep -qF "torvane-cli：没有模块系统文件夹$tmp/missing" "$tmp/err" || fail "a missing folder says so: $(cat "$tmp/err")"

  # Every non-empty block of the eleven files comes back.
  expect 0 "blocks --check on the real module" -- "$cli" --program-dir "$prog" --module "$native" blocks --check
  grep -qx '4839个块译回后不变（共4839个）' "$tmp/out" || fail "blocks summary: $(tail -n 1 "$tmp/out")"
  grep -qx 'conversation.txt：2171个块译回后不变（共2171个）' "$tmp/out" || fail "a line per file: $(cat "$tmp/out")"
  [ "$(wc -l <"$tmp/out")" -eq 12 ] || fail "blocks --check prints only the file lines and the total"
  expect 0 "blocks --list" -- "$cli" --module "$native" blocks --list
  [ "$(wc -l <"$tmp/out")" -eq 9116 ] || fail "9116 blocks listed: $(wc -l <"$tmp/out")"
  grep -qx $'menus.txt/mnu_start_game_0\[0\]/option 0 mno_continue/consequences\t[0-9]*' "$tmp/out" \
    || fail "a list line is the name, a tab and the count"
  cut -f1 "$tmp/out" | sort | uniq -d | grep -q . && fail "block names are unique"
  expect 0 "blocks --file --list" -- "$cli" --module "$native" blocks --file menus.txt --list
  [ "$(wc -l <"$tmp/out")" -eq 1325 ] || fail "1325 menu blocks"
  expect 0 "blocks --file to MS code" -- "$cli" --program-dir "$prog" --module "$native" blocks --file triggers.txt
  [ "$(grep -c '^#triggers.txt/trigger\[' "$tmp/out")" -eq 50 ] || fail "a comment line per block"

  # A block out, to MS code, and written back: the copy is the file itself.
  name='mission_templates.txt/mt_town_default[0]/trigger 5/consequences'
  expect 0 "block NAME" -- "$cli" --module "$native" block "$name"
  cp "$tmp/out" "$tmp/block.txt"
  grep -qx '[1-9][0-9]* [0-9 -]*' "$tmp/block.txt" || fail "block prints TXT code with its count: $(head -c 200 "$tmp/block.txt")"
  expect 0 "block to MS code" -- "$cli" --program-dir "$prog" --module "$native" to-ms --count "$tmp/block.txt"
  cp "$tmp/out" "$tmp/block.ms"
  expect 0 "patch" -- "$cli" --program-dir "$prog" --module "$native" patch "$name" "$tmp/block.ms" --out "$tmp/patched"
  cmp -s "$tmp/patched/mission_templates.txt" "$native/mission_templates.txt" || fail "an unchanged block gives the file back"
  grep -q '已写入.*mission_templates.txt' "$tmp/err" || fail "patch says what it wrote: $(tail -n 1 "$tmp/err")"
  printf '(assign, reg0, 1),\r\n' | "$cli" --program-dir "$prog" --module "$native" patch "$name" - --out "$tmp/patched" \
    >/dev/null 2>&1 || fail "patch from standard input"
  cmp -s "$tmp/patched/mission_templates.txt" "$native/mission_templates.txt" && fail "the new block is written"
  expect 0 "the patched block" -- "$cli" --module "$tmp/patched" block "$name"
  [ "$(cat "$tmp/out")" = "1 2133 2 72057594037927936 1 " ] || fail "the patched block: $(cat -A "$tmp/out")"
  expect 1 "patch into the module folder" -- "$cli" --program-dir "$prog" --module "$native" patch "$name" \
    "$tmp/block.ms" --out "$native/../Native/"
  # --out naming a file (the target file given for its folder) is refused in words, the file left alone.
  printf 'keep' >"$tmp/plain-file"
  for out in "$tmp/plain-file" "$tmp/plain-file/sub"; do
    expect 1 "patch --out $out" -- "$cli" --program-dir "$prog" --module "$native" patch "$name" "$tmp/block.ms" --out "$out"
    grep -qF "写回失败！$tmp/plain-file不是文件夹，请指定一个文件夹，写回的文件放在其中。" "$tmp/err" ||
      fail "--out a file says so: $(cat "$tmp/err")"
  done
  expect 1 "patch --out a file, English" -- "$cli" --lang en --program-dir "$prog" --module "$native" patch "$name" \
    "$tmp/block.ms" --out "$tmp/plain-file"
  grep -qF "Writing back failed! $tmp/plain-file is not a folder;" "$tmp/err" || fail "--out a file in English: $(cat "$tmp/err")"
  [ "$(cat "$tmp/plain-file")" = keep ] || fail "the file named by --out is left alone"
  expect 1 "an unknown block" -- "$cli" --module "$native" block "menus.txt/nothing"
  # A name copied whole from a listing line or a comment line of blocks.
  expect 0 "block NAME" -- "$cli" --module "$native" block "$name"
  cp "$tmp/out" "$tmp/exact.txt"
  for copied in "$name"$'\t'"12" "$name      12" "#$name"$'\r' " $name "; do
    expect 0 "block NAME copied as '$copied'" -- "$cli" --module "$native" block "$copied"
    cmp -s "$tmp/out" "$tmp/exact.txt" || fail "the copied name gives the block: $(head -c 100 "$tmp/out")"
  done
  printf '(assign, reg0, 1),\r\n' | "$cli" --program-dir "$prog" --module "$native" patch "$name"$'\t12' - \
    --out "$tmp/patched-copied" >/dev/null 2>&1 || fail "patch of a name copied from blocks --list"
  expect 1 "a copied unknown name" -- "$cli" --module "$native" block $'script_game_start\t675'
  grep -qx '  scripts.txt/script_game_start\[0\]' "$tmp/err" || fail "names to copy from: $(cat "$tmp/err")"
else
  echo "SKIP: no real module at $native"
fi

if [ ! -d "$example" ]; then
  echo "SKIP: no example module at $example"
  [ "$failures" -eq 0 ] && exit 77 || exit 1
fi
run() { "$cli" --program-dir "$prog" --module "$example" "$@"; }

expect 0 "load" -- run load
grep -q '成功加载module所有数据，可以编译。' "$tmp/err" || fail "load prints its console lines"
grep -q $'\033' "$tmp/err" && fail "no colour escapes when stderr is no terminal"
[ -s "$tmp/out" ] && fail "load writes nothing to stdout"
[ -e "$prog/Module_path.ini" ] && fail "the command line never writes Module_path.ini"

# A Module_constants.py in the user's configuration folder wins.
mkdir -p "$user_config"
printf 'mine = try_begin\r\n' >"$user_config/Module_constants.py"
expect 0 "load with the user's Module_constants.py" -- run load
grep -q '成功加载mod自定义操作号共1条。' "$tmp/err" || fail "the user's Module_constants.py is read"
rm -r "$user_config"

# English on request, Chinese whatever the system's language.
chinese='[\x{2E80}-\x{9FFF}\x{FF00}-\x{FFEF}]'
LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 expect 0 "load under an English locale" -- run load
grep -q '^成功加载module所有数据，可以编译。$' "$tmp/err" || fail "Chinese stays the default"
expect 0 "load --lang en" -- "$cli" --lang en --program-dir "$prog" --module "$example" load
grep -q '^All module data loaded, ready to compile.$' "$tmp/err" || fail "English load lines: $(tail -n 3 "$tmp/err")"
grep -qP "$chinese" "$tmp/err" && fail "no Chinese in English lines: $(grep -P "$chinese" "$tmp/err" | head -n 3)"
TORVANE_LANG=en expect 1 "TORVANE_LANG=en, a failing translation" -- run to-txt <<<"(no_such_operation, 1),"
grep -q '^Compiling failed! Operation not found: no_such_operation$' "$tmp/err" || fail "English failure: $(cat "$tmp/err")"
grep -qP "$chinese" "$tmp/err" && fail "no Chinese in English lines: $(grep -P "$chinese" "$tmp/err" | head -n 3)"
TORVANE_LANG=en expect 0 "--lang zh_CN wins over TORVANE_LANG" -- "$cli" --lang zh_CN --program-dir "$prog" --module "$example" load
grep -q '^成功加载操作号共3113条。$' "$tmp/err" || fail "--lang zh_CN gives Chinese"
expect 2 "--lang with an unknown language" -- "$cli" --lang xx --module "$example" load
expect 1 "an English failed load" -- "$cli" --lang en --program-dir "$prog" --module "$tmp" load
[ "$(tail -n 2 "$tmp/err")" = $'Error: Subscript out of range (troops.txt: the file is missing)\nError number: 9' ] \
  || fail "English error report: $(tail -n 2 "$tmp/err")"
TORVANE_LANG=en expect 0 "scripts --check in English" -- run scripts --check
grep -qP "$chinese" "$tmp/err" && fail "no Chinese in English lines of scripts --check"

sample='520 3 1224979098644774912 360287970189639874 18 '
printf '%s' "$sample" >"$tmp/sample.txt"
expect 0 "to-ms" -- run to-ms "$tmp/sample.txt"
cp "$tmp/out" "$tmp/sample.ms"
grep -q $'^(troop_get_slot,":var_0","trp_[^"]*",[^,]*),\r$' "$tmp/sample.ms" || fail "to-ms result: $(cat -A "$tmp/sample.ms")"
grep -q '成功编译1条txt代码！用时[0-9]*毫秒。' "$tmp/err" || fail "to-ms success line"

expect 0 "to-txt from standard input" -- run to-txt <"$tmp/sample.ms"
cmp -s "$tmp/out" "$tmp/sample.txt" || fail "to-txt gives the sample back byte for byte: $(cat -A "$tmp/out")"
expect 0 "to-txt --crlf --count" -- run to-txt --crlf --count - <"$tmp/sample.ms"
[ "$(cat "$tmp/out")" = $'1 \r\n'"$sample"$'\r' ] || fail "to-txt --crlf --count: $(cat -A "$tmp/out")"
expect 0 "to-ms --count" -- run to-ms --count <<<"1 $sample"
cmp -s "$tmp/out" "$tmp/sample.ms" || fail "to-ms --count skips the count"

# Into a file, a long result goes out while it is being made; a translation
# that fails after megabytes of it leaves the file as it found it. A pipe, a
# file opened to append and a file that the console lines share get nothing
# before the end, and the console lines stay before the result.
yes "$sample" | head -n 200000 | tr -d '\n' >"$tmp/big.txt"
{ cat "$tmp/big.txt"; printf 'x 0'; } >"$tmp/bigbad.txt"
run to-ms "$tmp/big.txt" 2>/dev/null | cat >"$tmp/big.piped"
[ "$(wc -c <"$tmp/big.piped")" -gt 8000000 ] || fail "a long result through a pipe"
{ printf 'kept'; run to-ms "$tmp/big.txt"; } >"$tmp/big.ms" 2>"$tmp/err"
[ "$(head -c 4 "$tmp/big.ms")" = kept ] && cmp -s <(tail -c +5 "$tmp/big.ms") "$tmp/big.piped" \
  || fail "a long result into a file, after what the file held"
{ printf 'kept'; run to-ms "$tmp/bigbad.txt"; } >"$tmp/big.ms" 2>"$tmp/err"
[ "$(cat "$tmp/big.ms")" = kept ] || fail "a failure leaves the file as it was: $(head -c 100 "$tmp/big.ms")"
grep -q '^编译失败！' "$tmp/err" || fail "the failure is reported: $(tail -n 2 "$tmp/err")"
printf 'kept' >"$tmp/big.ms"
run to-ms "$tmp/bigbad.txt" >>"$tmp/big.ms" 2>/dev/null
[ "$(cat "$tmp/big.ms")" = kept ] || fail "a failure appends nothing"
# (wine keeps a position of its own for each of the two streams, so there
# the result overwrites the console lines whatever the program does.)
if [ ${#emulator[@]} -eq 0 ]; then
  run to-ms "$tmp/big.txt" >"$tmp/big.ms" 2>&1
  done_at=$(grep -n -m 1 '成功编译200000条txt代码' "$tmp/big.ms" | cut -d: -f1)
  result_at=$(grep -n -m 1 '^(troop_get_slot' "$tmp/big.ms" | cut -d: -f1)
  [ -n "$done_at" ] && [ -n "$result_at" ] && [ "$done_at" -lt "$result_at" ] \
    || fail "console lines sharing the file stay before the result (lines $done_at and $result_at)"
fi
# A result that cannot be written whole is an error, and a file is cut back
# rather than left looking whole (a file size limit stands for a full disk).
if [ ${#emulator[@]} -eq 0 ]; then
  (trap '' XFSZ && ulimit -f 1024 && exec "$cli" --program-dir "$prog" --module "$example" to-ms "$tmp/big.txt") \
    >"$tmp/big.ms" 2>"$tmp/err"
  status=$?
  [ "$status" -eq 1 ] && grep -q '输出未能完整写入' "$tmp/err" && [ ! -s "$tmp/big.ms" ] \
    || fail "a result that does not fit: exit $status, $(wc -c <"$tmp/big.ms") bytes; $(tail -n 1 "$tmp/err")"
  if [ -w /dev/full ]; then
    run to-ms "$tmp/sample.txt" >/dev/full 2>"$tmp/err"
    [ $? -eq 1 ] && grep -q '输出未能完整写入' "$tmp/err" || fail "a full disk is an error: $(tail -n 1 "$tmp/err")"
  fi
fi
rm -f "$tmp"/big*

# A block saved by Windows PowerShell's ">" (UTF-16 with its mark) or by an
# editor in GBK reads as the same text.
printf '\xff\xfe' >"$tmp/sample16.txt"
printf '%s' "$sample" | iconv -f UTF-8 -t UTF-16LE >>"$tmp/sample16.txt"
expect 0 "to-ms of a UTF-16 file" -- run to-ms "$tmp/sample16.txt"
cmp -s "$tmp/out" "$tmp/sample.ms" || fail "UTF-16 input: $(cat -A "$tmp/out" | head -c 200)"
printf '(assign, ":\xc4\xe3", 1),\r\n' >"$tmp/gbk.ms"
expect 0 "to-txt of a GBK file" -- run to-txt "$tmp/gbk.ms"
printf '(assign, ":\xe4\xbd\xa0", 1),\r\n' >"$tmp/utf8.ms"
cp "$tmp/out" "$tmp/gbk.txt"
expect 0 "to-txt of the same in UTF-8" -- run to-txt "$tmp/utf8.ms"
cmp -s "$tmp/out" "$tmp/gbk.txt" || fail "GBK and UTF-8 input give one result"
printf '520 3 \xc4\xe3 1 18' | run to-ms >"$tmp/out" 2>/dev/null
grep -q $'\xe4\xbd\xa0' "$tmp/out" || fail "GBK in TXT code comes out as UTF-8: $(cat -A "$tmp/out")"

printf '' >"$tmp/empty"
expect 1 "to-ms refuses an empty block" -- run to-ms "$tmp/empty"
[ "$(tail -n 1 "$tmp/err")" = "无可用TXT代码。" ] || fail "refusal line: $(tail -n 1 "$tmp/err")"
[ -s "$tmp/out" ] && fail "a refusal writes nothing to stdout"
expect 1 "to-txt fails on an unknown operation" -- run to-txt <<<"(no_such_operation, 1),"
grep -q '^编译失败！未找到操作码：no_such_operation$' "$tmp/err" || fail "failure line: $(cat "$tmp/err")"
expect 1 "a module folder that is not there" -- "$cli" --program-dir "$prog" --module "$tmp/nothing" load
# A folder without the block files (a module's parent, say) lists nothing
# and says so; a file asked for that the module lacks is a failure too.
expect 1 "blocks --list of a folder without block files" -- "$cli" --module "$tmp" blocks --list
grep -q '中没有任何代码块文件' "$tmp/err" || fail "the empty listing says why: $(cat "$tmp/err")"
mkdir "$tmp/partial"
cp "$example/menus.txt" "$tmp/partial/"
expect 0 "blocks --list of a module with some block files" -- "$cli" --module "$tmp/partial" blocks --list
grep -q '^menus.txt/' "$tmp/out" || fail "the menus are listed"
expect 1 "blocks --file of a file the module lacks" -- "$cli" --module "$tmp/partial" blocks --file scripts.txt --list
grep -qx 'scripts.txt：MOD中没有此文件' "$tmp/err" || fail "the missing file is named: $(cat "$tmp/err")"
expect 1 "block NAME in a file the module lacks" -- "$cli" --module "$tmp/partial" block "scripts.txt/script_x[0]"
grep -qx 'scripts.txt：MOD中没有此文件' "$tmp/err" || fail "the missing file is named: $(cat "$tmp/err")"

# Every line follows the language, torvane-cli's own lines and the --check
# reports on standard output too. A module whose two scripts share a name: a
# call of the second comes back as a call of the first, and says why.
shared="$tmp/shared-names"
cp -r "$example" "$shared"
{ printf 'scriptsfile version 1\r\n9\r\n'; tail -n +3 "$example/scripts.txt"
  printf 'dup -1\r\n 0 \r\ndup -1\r\n 0 \r\ncaller -1\r\n 1 1 1 7 \r\n'; } >"$shared/scripts.txt"
printf '520  1' >"$tmp/empty-field.txt"
# scripts reads scripts.txt as blocks does: a file that leaves the layout
# (here one script fewer than it says) is refused at its first fault.
broken="$tmp/broken-scripts"
cp -r "$example" "$broken"
{ printf 'scriptsfile version 1\r\n7\r\n'; tail -n +3 "$example/scripts.txt"; } >"$broken/scripts.txt"
# status|stream|the line in English|the line in Chinese|arguments (tab-separated)
while IFS='|' read -r status stream english in_chinese args; do
  IFS=$'\t' read -r -a argv <<<"$args"
  for lang in en zh_CN; do
    want=$english && [ "$lang" = zh_CN ] && want=$in_chinese
    expect "$status" "--lang $lang ${argv[*]}" -- "$cli" --lang "$lang" --program-dir "$prog" "${argv[@]}"
    grep -qxF -- "$want" "$tmp/$stream" || fail "--lang $lang ${argv[*]}: no line '$want' in: $(head -c 600 "$tmp/$stream")"
    if [ "$lang" = en ] && grep -qP "$chinese" "$tmp/err" "$tmp/$stream"; then
      fail "--lang en ${argv[*]}: Chinese in: $(grep -hP "$chinese" "$tmp/err" "$tmp/$stream" | head -n 3)"
    fi
  done
done <<CASES
1|err|torvane-cli: no module folder $tmp/nothing|torvane-cli：没有MOD文件夹$tmp/nothing|--module	$tmp/nothing	load
1|err|scripts.txt: not in the module|scripts.txt：MOD中没有此文件|--module	$tmp/partial	blocks	--file	scripts.txt	--list
1|err|torvane-cli: no block menus.txt/nothing (blocks --list names them)|torvane-cli：没有块menus.txt/nothing（blocks --list 列出所有块）|--module	$example	block	menus.txt/nothing
1|err|Compiling failed! the operand count is not a number: token 2 “”|编译失败！参数个数不是数字：第2个数据“”|--module	$example	to-ms	$tmp/empty-field.txt
0|err|1 names are shared by several records; such a name in MS code means the first of them: script_dup 6 and 7|有1个名字由多条记录共用，MS码里的名字只指第一条：script_dup 6 和 7|--module	$shared	load
1|out|script_caller: token 4 "7" came back as "6" (script_dup also names 6, which it is read back as)|script_caller：第4个数据“7”译回后成了“6”（script_dup也指6，读回时读成了它）|--module	$shared	scripts	--check
1|out|8 of 9 scripts identical|8个脚本译回后不变（共9个）|--module	$shared	scripts	--check
1|out|scripts.txt/script_caller[8]: token 4 "7" came back as "6" (script_dup also names 6, which it is read back as)|scripts.txt/script_caller[8]：第4个数据“7”译回后成了“6”（script_dup也指6，读回时读成了它）|--module	$shared	blocks	--check
1|out|scripts.txt: 6 of 7 blocks identical|scripts.txt：6个块译回后不变（共7个）|--module	$shared	blocks	--check
1|out|simple_triggers.txt: not in the module|simple_triggers.txt：MOD中没有此文件|--module	$shared	blocks	--check
1|err|scripts.txt, line 15, byte 895: expected a script name, found the end of the file|scripts.txt 第15行，字节位置895：应为脚本名，实为文件末尾|--module	$broken	scripts
1|err|scripts.txt, line 15, byte 895: expected a script name, found the end of the file|scripts.txt 第15行，字节位置895：应为脚本名，实为文件末尾|--module	$broken	scripts	--check
CASES
rm -r "$shared" "$broken"

expect 0 "scripts --check on the example module" -- run scripts --check
grep -Eq '^([0-9]+)个脚本译回后不变（共\1个）$' "$tmp/out" || fail "scripts --check summary: $(tail -n 3 "$tmp/out")"
expect 0 "scripts" -- run scripts
head -n 1 "$tmp/out" | grep -q $'^#script_[^ ]*\r$' || fail "scripts begins with a name line: $(head -n 1 "$tmp/out" | cat -A)"

# An input past 1 GiB is refused before it is read; a plain file says its size.
truncate -s 1073741825 "$tmp/huge.txt"
expect 1 "an input over 1 GiB" -- run to-ms "$tmp/huge.txt"
grep -q '超过1 GiB' "$tmp/err" || fail "the refusal says why: $(cat "$tmp/err")"
rm -f "$tmp/huge.txt"
# Memory running out is error 7 in the two red lines, not an abort. Builds
# that reserve address space at start (sanitizers) or run under an emulator
# cannot be limited so.
if [ ${#emulator[@]} -eq 0 ] && (ulimit -v 400000 && "$cli" --help >/dev/null 2>&1); then
  yes "4 0" | head -c 100000000 | tr '\n' ' ' >"$tmp/many.txt"
  (ulimit -v 400000 && exec "$cli" --program-dir "$prog" --module "$example" to-ms "$tmp/many.txt") >"$tmp/out" 2>"$tmp/err"
  status=$?
  [ "$status" -eq 1 ] || fail "memory running out: exit $status, expected 1; stderr: $(tail -c 300 "$tmp/err")"
  tail -n 2 "$tmp/err" | tr '\n' '|' | grep -q '^出错了：内存不足|错误号：7|$' || fail "error 7: $(tail -n 2 "$tmp/err")"
  # Past the translators' own trap too: an input too large for the memory
  # left, which main reports, in the language asked for.
  truncate -s 600000000 "$tmp/many.txt"
  for lang in zh_CN en; do
    want='^出错了：内存不足|错误号：7|$' && [ "$lang" = en ] && want='^Error: Out of memory|Error number: 7|$'
    (ulimit -v 400000 && exec "$cli" --lang $lang --program-dir "$prog" --module "$example" to-ms "$tmp/many.txt") \
      >"$tmp/out" 2>"$tmp/err"
    tail -n 2 "$tmp/err" | tr '\n' '|' | grep -q "$want" || fail "error 7 reading the input, $lang: $(tail -n 2 "$tmp/err")"
  done
  rm -f "$tmp/many.txt"
fi

[ "$failures" -eq 0 ] && echo "all command-line checks passed"
[ "$failures" -eq 0 ]
