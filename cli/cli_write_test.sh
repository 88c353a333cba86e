#!/usr/bin/env bash
# Writing a block back when the world around the write moves: the output
# folder swapped for a link to the module while the run goes on, two runs
# into one folder at once, an empty input, a file-size limit.
# Usage: cli_write_test.sh CLI SOURCE_DIR [EMULATOR...]
# EMULATOR, when given, runs CLI (wine for a Windows build); the parts that
# need strace or ulimit on the program itself then skip.
set -u
cli=$1 source_dir=$2
shift 2
emulator=("$@")
example="$source_dir/examples/modules/Example"
. "$(dirname "$0")/cli_test_env.sh"
expect() {
  local want=$1 what=$2; shift 3
  "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  [ "$got" -eq "$want" ] || fail "$what: exit $got, expected $want; stderr: $(tail -c 400 "$tmp/err")"
}
if [ ! -d "$example" ]; then
  echo "SKIP: no example module at $example"
  exit 77
fi

# A module of its own, so that a write into it shows (and harms nothing).
module="$tmp/Module"
cp -r "$example" "$module"
untouched() {
  diff -r "$example" "$module" >/dev/null || fail "$1: the module folder changed: $(diff -rq "$example" "$module")"
}
patch() { "$cli" --module "$module" patch "$@"; }
first='scripts.txt/script_game_start[0]'
second='scripts.txt/script_init_town[1]'
printf '(assign, reg0, 1),\r\n' >"$tmp/first.ms"
printf '(assign, reg1, 2),\r\n(assign, reg2, 3),\r\n' >"$tmp/second.ms"
# Each block as it reads once written back alone.
for which in first second; do
  expect 0 "patch $which alone" -- patch "${!which}" "$tmp/$which.ms" --out "$tmp/alone-$which"
  expect 0 "block $which" -- "$cli" --module "$tmp/alone-$which" block "${!which}"
  cp "$tmp/out" "$tmp/$which.txt"
done

# An empty input (what a failed "to-ms > block.ms" leaves) is refused; it
# writes an empty block only when asked to.
: >"$tmp/empty.ms"
expect 1 "an empty input" -- patch "$first" "$tmp/empty.ms" --out "$tmp/empty"
grep -qF "写回失败！代码中没有一条操作，块$first没有写入。" "$tmp/err" || fail "an empty input says so: $(cat "$tmp/err")"
grep -qF -- '--allow-empty' "$tmp/err" || fail "an empty input names --allow-empty"
[ -e "$tmp/empty/scripts.txt" ] && fail "an empty input writes nothing"
expect 1 "an empty input, English" -- "$cli" --lang en --module "$module" patch "$first" - --out "$tmp/empty" </dev/null
grep -qF "Writing back failed! The code holds no operation; the block $first was not written." "$tmp/err" ||
  fail "an empty input in English: $(cat "$tmp/err")"
expect 0 "an empty input with --allow-empty" -- patch "$first" "$tmp/empty.ms" --out "$tmp/empty" --allow-empty
expect 0 "the emptied block" -- "$cli" --module "$tmp/empty" block "$first"
[ "$(cat "$tmp/out")" = "0 " ] || fail "the emptied block: $(cat -A "$tmp/out")"
untouched "empty input"

# Two runs into one folder at once: each block is written, or its run says
# it was not, with exit status 1; never "written" and lost.
for i in $(seq 20); do
  patch "$first" "$tmp/first.ms" --out "$tmp/pair$i" >/dev/null 2>"$tmp/pair$i.first.err" &
  a=$!
  patch "$second" "$tmp/second.ms" --out "$tmp/pair$i" >/dev/null 2>"$tmp/pair$i.second.err" &
  b=$!
  wait $a
  echo $? >"$tmp/pair$i.first.status"
  wait $b
  echo $? >"$tmp/pair$i.second.status"
done
lost=0
for i in $(seq 20); do
  for which in first second; do
    status=$(cat "$tmp/pair$i.$which.status")
    if [ "$status" -eq 0 ]; then
      "$cli" --module "$tmp/pair$i" block "${!which}" >"$tmp/got" 2>/dev/null
      cmp -s "$tmp/got" "$tmp/$which.txt" || lost=$((lost + 1))
    else
      grep -q '写回失败！' "$tmp/pair$i.$which.err" || fail "pair $i, $which: exit $status without a line: $(cat "$tmp/pair$i.$which.err")"
    fi
  done
  ls "$tmp/pair$i" | grep -v '^scripts\.txt$' | grep -q . && fail "pair $i leaves more than the file: $(ls -A "$tmp/pair$i")"
done
[ "$lost" -eq 0 ] || fail "$lost of 40 blocks said to be written are not in the file"
untouched "concurrent runs"

if [ ${#emulator[@]} -gt 0 ]; then
  echo "SKIP: the folder swap and the file-size limit need the program itself, not its emulator"
  [ "$failures" -eq 0 ] && exit 0 || exit 1
fi

# The output folder gives way to a link to the module while the run goes on:
# as soon as the run has looked at the folder, and once it has checked it and
# goes on to read the module's file. Every file the run opens is opened
# slowly, so the swap always falls where it is meant to.
swapped() {  # the trace shows the moment of the swap
  case $1 in
    looked) grep -v '^execve' "$tmp/strace.log" | grep -qF "\"$race\"" ;;
    checked) awk -v out="\"$race\"" -v file="\"$module/scripts.txt\"" \
               '!/^execve/ && index($0, out) { seen = 1 } seen && /^openat/ && index($0, file) { found = 1 } END { exit !found }' \
               "$tmp/strace.log" ;;
  esac
}
if command -v strace >/dev/null && strace -o /dev/null true 2>/dev/null; then
  for moment in looked checked; do
    race="$tmp/race-$moment"
    mkdir "$race"
    : >"$tmp/strace.log"
    # (LeakSanitizer, in a sanitizer build, cannot run under a tracer.)
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
      strace -o "$tmp/strace.log" -e trace=%file -e inject=openat:delay_enter=100000 \
      "$cli" --module "$module" patch "$first" "$tmp/first.ms" --out "$race" >/dev/null 2>"$tmp/race.err" &
    pid=$!
    for _ in $(seq 2000); do
      swapped $moment 2>/dev/null && break
      sleep 0.005
    done
    mv "$race" "$race.old" && ln -s "$module" "$race"
    wait $pid
    status=$?
    untouched "the output folder swapped for a link to the module (swapped once the run had $moment)"
    if [ "$status" -eq 0 ]; then
      cmp -s "$race.old/scripts.txt" "$tmp/alone-first/scripts.txt" ||
        fail "a write that went on lands in the folder it opened (swapped once the run had $moment)"
    else
      grep -q '写回失败！\|出错了：' "$tmp/race.err" || fail "a refused swap says so: $(tail -n 3 "$tmp/race.err")"
    fi
  done
else
  echo "SKIP: no strace (or no ptrace here) for the folder swap"
fi

# A file-size limit (as a full quota behaves) is a full disk: said in both
# languages, exit status 1, nothing half written.
for i in $(seq 3000); do printf '(assign, reg%d, %d),\r\n' $((i % 60)) "$i"; done >"$tmp/big.ms"
for lang in zh_CN en; do
  [ $lang = en ] && full='Error: Disk full' || full='出错了：磁盘已满'
  (ulimit -f 16 && exec "$cli" --lang $lang --module "$module" patch "$first" "$tmp/big.ms" --out "$tmp/full-$lang") \
    >/dev/null 2>"$tmp/err"
  status=$?
  [ "$status" -eq 1 ] || fail "patch over a file-size limit ($lang): exit $status"
  grep -qF "$full" "$tmp/err" || fail "patch over a file-size limit says the disk is full ($lang): $(tail -n 3 "$tmp/err")"
  grep -q '错误号：61\|Error number: 61' "$tmp/err" || fail "a full disk is error 61 ($lang)"
  [ -z "$(ls -A "$tmp/full-$lang")" ] || fail "patch over a file-size limit leaves: $(ls -A "$tmp/full-$lang")"

  # The result file held a line before; the run writes after it.
  (printf 'kept\n' && ulimit -f 16 && exec "$cli" --lang $lang --module "$module" to-txt "$tmp/big.ms") \
    >"$tmp/result.txt" 2>"$tmp/err"
  status=$?
  [ "$status" -eq 1 ] || fail "to-txt over a file-size limit ($lang): exit $status"
  grep -qF "$full" "$tmp/err" || fail "to-txt over a file-size limit says the disk is full ($lang): $(tail -n 3 "$tmp/err")"
  [ "$(cat "$tmp/result.txt")" = kept ] || fail "to-txt over a file-size limit cuts back ($lang): $(head -c 100 "$tmp/result.txt")"
done
untouched "file-size limit"

[ "$failures" -eq 0 ]
