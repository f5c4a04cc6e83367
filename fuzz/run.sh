#!/usr/bin/env bash
# Runs every harness of BUILD/fuzz, as many at once as there are cores, each
# in a scratch folder under BUILD/fuzz-run (the repository is never written),
# on seeds from the programs' interface/ folders and archives and on every
# input that ever broke it (fuzz/findings/HARNESS/). Exits non-zero on any
# finding and names the saved input.
#   fuzz/run.sh BUILD                  CI: each harness replays those inputs, then fuzzes
#                                      a fixed number of runs from a fixed seed, so the
#                                      same commit gets the same verdict and figures anywhere
#   fuzz/run.sh BUILD SECONDS          explores: a random seed, SECONDS each
#   fuzz/run.sh BUILD SECONDS --long   explores with the long corpus too: the seeds of the
#                                      sizes and depths that hang or bloat
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
usage() { echo "usage: fuzz/run.sh BUILD [SECONDS [--long]]" >&2; exit 2; }
(($# >= 1 && $# <= 3)) || usage
build="$(cd "$1" && pwd)"
seconds="${2:-}"
long="${3:-}"
[[ -z "$seconds" || "$seconds" =~ ^[0-9]+$ ]] || usage
[[ -z "$long" || "$long" == --long ]] || usage
harnesses=(archive stract command records lists tree tree_ex win1251 values html_grid html list_img diagram flash gif picture)
# Longer inputs where a parser's faults come from size or depth (libFuzzer
# otherwise keeps to the longest seed, or 4096 bytes).
declare -A max_len=([html]=65536 [html_grid]=131072 [diagram]=262144 [list_img]=131072 [tree]=65536 [gif]=65536)
# An input that runs longer than this many seconds is a finding; a page gets
# less, as a viewer that takes seconds over one is at fault.
declare -A timeout=([html]=3)
# The CI run: the runs of each harness after its replay, each about 30 s of
# a core (so about 30 s with 8 harnesses at once on the 8 cores), measured
# as the harness's CPU time, since the machine was shared when they were set.
fixed_seed=1
declare -A runs=(
  [archive]=3800 [stract]=2700 [command]=2700 [records]=49000
  [lists]=9000 [tree]=15000 [tree_ex]=6000 [win1251]=270000
  [values]=490000 [html_grid]=7500 [html]=5600 [list_img]=9500
  [diagram]=21000 [flash]=88000 [gif]=7700 [picture]=250000
)
run="$build/fuzz-run"
rm -rf "$run"
mkdir -p "$run/tmp" "$run/logs" "$run/lists" "$run/home"

interfaces=("$here"/games/*/interface "$here"/launcher/interface "$here"/documents/interface)
# A seed is named by its content: the order of the files read is then the
# same on every machine, whatever order they were written in.
seed_into() {
  local tmp
  tmp="$(mktemp "$1/new.XXXXXX")"
  cat >"$tmp"
  mv "$tmp" "$1/$(sha1sum <"$tmp" | cut -c1-40)"
}
# seed HARNESS < bytes: a seed of the CI corpus.
seed() { seed_into "$run/seeds/$1"; }
# seed_long HARNESS < bytes: a seed whose size or depth makes every run of the
# harness on it or its mutations slow (tens of milliseconds to seconds, where
# the others take a few). In the CI corpus such a seed takes most of the
# harness's seconds, so it goes to the long corpus only; the unit tests keep
# the bounds it reaches.
seed_long() { seed_into "$run/long/$1"; }
# The programs' text files are UTF-8 in the source and Windows-1251 in their
# archives and on disk.
cp1251() { iconv -f UTF-8 -t CP1251 "$1" 2>/dev/null || cat "$1"; }

for h in "${harnesses[@]}"; do
  mkdir -p "$run/seeds/$h" "$run/long/$h" "$run/corpus/$h" "$run/saved/$h" "$run/tmp/$h"
done
while IFS= read -r -d '' f; do seed archive <"$f"; done < <(find "$build/dist" -name interface.dat -print0)
for dir in "${interfaces[@]}"; do
  while IFS= read -r -d '' f; do
    cp1251 "$f" | seed win1251
    case "$(basename "$f")" in
      struct_*) cp1251 "$f" | seed stract ;;
      caption_*) cp1251 "$f" | seed lists ;;
    esac
    # Every value of a key: commands from actions and hot keys, all of them
    # for the conversions.
    while IFS= read -r line; do
      value="${line#*=}"
      [[ -n "$value" ]] || continue
      printf '%s' "$value" | seed values
      case "$line" in
        action=*) printf '%s' "$value" | iconv -f UTF-8 -t CP1251 | seed command ;;
        k[0-9]*=*) printf '%s' "${value#*\*}" | iconv -f UTF-8 -t CP1251 | seed command ;;
      esac
    done < <(grep -a '^[^;[][^=]*=' "$f" | tr -d '\r')
  done < <(find "$dir" -type f -name '*.txt' -print0)
  # A list file and a records file of every game: the header, then rows.
  while IFS= read -r -d '' f; do
    { cp1251 "$f"; printf 'Аня&&00:01:05&&4&&1&&12.12.2026#:#1\r\nБорис&&7\n' | iconv -f UTF-8 -t CP1251; } | seed lists
    # The records harness reads a name ended by "\" and one more byte first.
    { printf 'Вера\\#' ; cp1251 "$f"; printf '\r\nАня&&00:01:05&&4&&1&&12.12.2026\r\n' | iconv -f UTF-8 -t CP1251; } | seed records
  done < <(find "$dir" -name 'caption_*.txt' -print0)
done
printf 'Первый#;#one.htm\r\nВторой#;#two.htm\r\n\r\nТретий' | iconv -f UTF-8 -t CP1251 | seed lists
printf 'Страница;fit\r\n\r\n;2\r\nДве;x;y\r\nБез значения' | iconv -f UTF-8 -t CP1251 | seed lists
printf 'Раздел\r\n\tСтраница; a.htm\r\n\t\tГлубже;b;c\r\n \tВторая;two\r\n\t\tТретья\r\nКонец;end' | iconv -f UTF-8 -t CP1251 | seed tree_ex
printf 'Bob&\\#' | seed records
# A tree file: levels by tabs and spaces, a merged deeper line, an icon.
printf 'Глава;one.htm;i.bmp\r\n\tРаздел;two.htm\r\n\t\t\tГлубже;x\r\n \tПробелы;a;b;c\r\n\r\nКонец' | iconv -f UTF-8 -t CP1251 | seed tree
# Thumbnail lists: a picture, its target and hint; a picture alone; names to escape.
printf 'pics\\a.jpg=big\\a.jpg;Первая\r\npics\\b.png\r\nt"1<&>.png=x"y.jpg;\r\n=;\r\nc.gif=c.htm' | iconv -f UTF-8 -t CP1251 | seed list_img
# Charts: a caption and a value a line; a repeated caption, one without "=", numbers of both forms.
printf 'Яблоки=5\r\nГруши=10,5\r\nяблоки=7\r\nбез знака\r\n=2.5\r\nМинус=-3\r\nМного=1e300' | iconv -f UTF-8 -t CP1251 | seed diagram
# Table files: a header, then one cell a line.
printf '2#3#x\r\nЯчейка\r\n<b>b</b>\r\n\r\nd\r\ne\r\nf\r\nlast' | iconv -f UTF-8 -t CP1251 | seed html_grid
printf '3#1\r\na\r\nb' | seed html_grid
# Pages: a title, a sheet, a picture by a "\" name, links of each kind.
printf '<html><head><title>Страница</title><link rel="stylesheet" href="css\\main.css"></head><body><h1>Я</h1><img src="sub%%5Cpic.png"><img src="pic.png"><a href="other.htm#x">o</a><a href="#top">t</a><a href="pic.png">p</a><a href="$cmd">c</a></body></html>' | iconv -f UTF-8 -t CP1251 | seed html
# Files that are no documents: endless under /proc, a device; read only up to their limits.
printf '<html><head><link rel="stylesheet" href="/proc/self/pagemap"><link rel="stylesheet" href="/dev/zero"></head><body><img src="/proc/self/pagemap"><img src="/dev/zero"><a href="/proc/self/pagemap">m</a></body></html>' | seed_long html
# Movies (the first byte says how the harness takes the rest): a plain file
# of three frames whose second calls FSCommand, then the same body to be
# wrapped in a plain and a deflated header.
printf '\x00\x46\x57\x53\x08\x37\x00\x00\x00\x80\x00\x00\x22\x60\x00\x00\x19\x00\x00\x0c\x03\x00\x40\x00\x18\x03\x83\x14\x00\x46\x53\x43\x6f\x6d\x6d\x61\x6e\x64\x3a\x6e\x65\x77\x5f\x67\x61\x6d\x65\x00\x00\x00\x40\x00\x40\x00\x00\x00' | seed flash
printf '\x01\x80\x00\x00\x22\x60\x00\x00\x19\x00\x00\x0c\x03\x00\x40\x00\x18\x03\x83\x14\x00\x46\x53\x43\x6f\x6d\x6d\x61\x6e\x64\x3a\x6e\x65\x77\x5f\x67\x61\x6d\x65\x00\x00\x00\x40\x00\x40\x00\x00\x00' | seed flash
printf '\x02\x80\x00\x00\x22\x60\x00\x00\x19\x00\x00\x0c\x03\x00\x40\x00\x18\x03\x83\x14\x00\x46\x53\x43\x6f\x6d\x6d\x61\x6e\x64\x3a\x6e\x65\x77\x5f\x67\x61\x6d\x65\x00\x00\x00\x40\x00\x40\x00\x00\x00' | seed flash
# Inputs of the sizes and depths that hang or bloat, for the long corpus: a
# page of nested tables, one of many pictures in a paragraph, a table past its
# cell limit, a long chart, strip and tree.
# rep TEXT N: the text N times, its backslash escapes read as printf reads them.
rep() { local i; for ((i = 0; i < $2; i++)); do printf '%b' "$1"; done; }
{ rep '<table><tr><td>' 30; printf 'x'; rep '</td></tr></table>' 30; } | seed_long html
{ printf '<p>'; rep '<img src="pic.png">' 3000; printf '</p>'; } | seed_long html
# Elements left open past their bound, and a close of another name between.
{ rep '<div><b>x' 600; rep '</i>' 10; rep '<font>y' 10; } | seed_long html
{ printf '129#128\r\n'; rep 'c\r\n' 16512; } | seed_long html_grid
rep 'Ряд=1\r\n\r\n' 20000 | iconv -f UTF-8 -t CP1251 | seed_long diagram
rep 'pics\\a.jpg=big\\a.jpg;Подсказка\r\n' 3500 | iconv -f UTF-8 -t CP1251 | seed_long list_img
{ for ((i = 0; i < 200; i++)); do rep '\t' "$i"; printf 'Уровень;p.htm\r\n'; done; rep 'Строка;a.htm\r\n' 2000; } | iconv -f UTF-8 -t CP1251 | seed_long tree
# GIFs: a still of two pixels, the same with two frames that loop, and for the
# long corpus a large canvas with small frames.
gif_frame='\x21\xf9\x04\x00\x0a\x00\x00\x00\x2c\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x0a\x00'
printf '\x47\x49\x46\x38\x39\x61\x02\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff\x2c\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x0a\x00\x3b' | seed gif
printf "\x47\x49\x46\x38\x39\x61\x02\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00${gif_frame}${gif_frame}\x3b" | seed gif
printf "\x47\x49\x46\x38\x39\x61\xd0\x07\xd0\x07\x80\x00\x00\xff\x00\x00\x00\x00\xff${gif_frame}${gif_frame}${gif_frame}\x3b" | seed_long gif
# Pictures: the programs' own, small ones of every kind the decoder reads
# (fuzz/seeds/picture/: JPEGs with segments, progressive, with restarts and
# arithmetic-coded; a PNG with each kind of text; ICO and CUR with a PNG or a
# bitmap inside; bitmaps of 1, 8 and 24 bits), the GIFs above, and pictures
# in text.
while IFS= read -r -d '' f; do seed picture <"$f"; done < <(find "${interfaces[@]}" "$here/controls/images" \
  -type f -regextype posix-extended -iregex '.*\.(jpe?g|png|gif|bmp|ico|cur|xpm|xbm|p[bgp]m)' -print0)
for f in "$here"/fuzz/seeds/picture/*; do seed picture <"$f"; done
for f in "$run"/seeds/gif/*; do seed picture <"$f"; done
printf '/* XPM */\nstatic char *p[] = {\n"3 2 2 1",\n"  c None",\n". c #FF0000",\n". .",\n" . "\n};\n' | seed picture
printf '#define p_width 9\n#define p_height 2\nstatic char p_bits[] = {\n  0x55, 0x01, 0xaa, 0x00 };\n' | seed picture
printf 'P1\n# a comment\n3 2\n1 0 1\n0 1 0\n' | seed picture
printf 'P2\n3 2\n255\n0 128 255\n255 128 0\n' | seed picture
printf 'P3\n2 1\n15\n15 0 0 0 0 15\n' | seed picture
# For the long corpus, an icon whose 4,096 entries each name a PNG start of
# its own that leaps to one tail of small chunks: the walks of its pictures
# share those chunks. (VAR N: N's bytes as printf escapes.)
le32() { printf -v "$1" '\\x%02x\\x%02x\\x%02x\\x%02x' $(($2 & 255)) $(($2 >> 8 & 255)) $(($2 >> 16 & 255)) $(($2 >> 24 & 255)); }
be32() { printf -v "$1" '\\x%02x\\x%02x\\x%02x\\x%02x' $(($2 >> 24 & 255)) $(($2 >> 16 & 255)) $(($2 >> 8 & 255)) $(($2 & 255)); }
{
  printf '\x00\x00\x01\x00\x00\x10'
  for ((i = 0; i < 4096; i++)); do le32 at $((6 + 65536 + i * 16)); printf '%b' "\x10\x10\x00\x00\x01\x00\x20\x00\xff\xff\xff\xff$at"; done
  for ((i = 0; i < 4096; i++)); do be32 leap $((65536 - i * 16 - 16)); printf '%b' "\x89PNG\r\n\x1a\n${leap}tEXt"; done
  printf '\x00\x00\x00\x00'
  rep '\x00\x00\x00\x00tEXt\x00\x00\x00\x00' 10000
} | seed_long picture
# Pages for the long corpus: style rules of each shape over a few hundred
# paragraphs (Qt pays for a sibling rule with the cube of the siblings, so a
# run takes up to the page's style work, near a second), and data: pictures
# of large canvases in few bytes, each a little different, past the page's
# pixels together.
{ printf '<style>@media screen { .a, p.b > i { color: red } } h1 ~ p { x: "}{" } div p { c: &#123; } /* } */ q + p {}</style>'; rep '<p class=a>x' 300; } | seed_long html
big_gif() { printf "\x47\x49\x46\x38\x39\x61\xd0\x07\xd0\x07\x80\x00\x00\x$(printf %02x "$1")\x00\x00\x00\x00\xff${gif_frame}\x3b"; }
for ((i = 0; i < 20; i++)); do printf '<img src="data:image/gif;base64,%s">' "$(big_gif "$i" | base64 -w0)"; done | seed_long html
for v in '$FF00FF' '#A0B0C0' '-$80000000' 'Tahoma*12*$0000FF*bi' '%d из %s, %f%%' '86399' \
         'Экран %.0f%%|%-10s|%5d|%.2f|%08.3f|%99999d|%*d'; do
  printf '%s' "$v" | seed values
done

# What a run depends on besides its inputs is fixed too. Every path a harness
# sees lies under one folder, whatever the clone's: private mounts (which no
# other run sees) put this run's folder there, and the harnesses in its bin/;
# the run's folder holds copies of the dictionaries, the suppressions and the
# findings. The harness gets no environment but a fixed
# one (Qt's hash seed, the C locale, its temporary and program folders), and
# no address space randomisation: where the stack and libraries lie changes
# its coverage (stack depth is one of libFuzzer's features).
fixed=/tmp/velmora-fuzz
mkdir -p "$fixed" "$run/dict" "$run/findings" "$run/bin"
cp "$here/fuzz/lsan.supp" "$run/"
cp "$here"/fuzz/dict/*.dict "$run/dict/"
for h in "${harnesses[@]}"; do
  [[ -d "$here/fuzz/findings/$h" ]] && cp -r "$here/fuzz/findings/$h" "$run/findings/"
done
isolate=(unshare --mount)
((EUID == 0)) || isolate+=(--map-root-user)
no_aslr=(setarch "$(uname -m)" -R)
# The harness starts in the run's folder, not in the clone.
mounts='mount --bind "$1" "$3" && mount --bind "$2" "$3/bin" && cd "$3" && shift 3 && exec "$@"'
base="$fixed"
if ! "${isolate[@]}" sh -c "$mounts" sh "$run" "$build/fuzz" "$fixed" true 2>/dev/null ||
  ! "${no_aslr[@]}" true 2>/dev/null; then
  [[ -n "$seconds" ]] || echo "fuzz/run.sh: a private mount or setarch -R is refused here, so the figures may differ from CI's" >&2
  isolate=()
  "${no_aslr[@]}" true 2>/dev/null || no_aslr=()
  base="$run"
  rmdir "$run/bin"
  ln -s "$build/fuzz" "$run/bin"
fi
# launch HARNESS ARG...: the harness's process, with the paths under $base.
launch() {
  local h="$1" at="$base"
  shift
  local cmd=(env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 HOME="$at/tmp/$h" TMPDIR="$at/tmp/$h"
    XDG_RUNTIME_DIR="$at/tmp/$h" VELMORA_FUZZ_HOME="$at/home/$h" QT_HASH_SEED=0
    ASAN_OPTIONS="abort_on_error=0:detect_leaks=1"
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    LSAN_OPTIONS="suppressions=$at/lsan.supp:print_suppressions=0"
    "${no_aslr[@]}" "$base/bin/fuzz_$h" "$@")
  if ((${#isolate[@]})); then
    "${isolate[@]}" sh -c "$mounts" sh "$run" "$build/fuzz" "$fixed" "${cmd[@]}"
  else
    (cd "$at" && exec "${cmd[@]}")
  fi
}

# The inputs of a harness from folders of the run, in a fixed order: the
# seeds and the long corpus when asked for ("seeds"), or every input that
# ever broke the harness ("findings").
inputs() {
  local h="$1" dir f
  local dirs=("seeds/$h")
  [[ -n "$long" ]] && dirs+=("long/$h")
  [[ "$2" == findings ]] && dirs=("findings/$h")
  for dir in "${dirs[@]}"; do
    [[ -d "$run/$dir" ]] || continue
    while IFS= read -r f; do printf '%s\n' "$base/$dir/$f"; done < <(ls -A "$run/$dir" | LC_ALL=C sort)
  done
}

declare -A pid_of
start() {
  local h="$1" at="$base"
  local opts=()
  [[ -n "${max_len[$h]:-}" ]] && opts+=(-max_len="${max_len[$h]}")
  if [[ -n "$seconds" ]]; then
    opts+=(-max_total_time="$seconds")
  else
    # No time limit, which would make the runs depend on the machine's
    # speed; nor a reread of the corpus folder, which goes by the clock. No
    # mutations from the values the code compared either: some of what Qt
    # compares differs from one run of the same inputs to the next.
    opts+=(-seed="$fixed_seed" -runs="${runs[$h]}" -reload=0 -use_cmp=0)
  fi
  # libFuzzer reads a list of inputs in its order, where a folder's order
  # would be the file system's. New inputs go to the corpus folder.
  inputs "$h" seeds >"$run/lists/$h"
  [[ -s "$run/lists/$h" ]] && opts+=(-seed_inputs=@"$at/lists/$h.csv")
  paste -sd, "$run/lists/$h" | tr -d '\n' >"$run/lists/$h.csv"
  # The past findings are run once each, first, and never mutated: one may
  # be large and slow (that was its fault), and fuzzing from it would spend
  # the harness's runs there.
  inputs "$h" findings >"$run/lists/$h.findings"
  local checks=(-timeout="${timeout[$h]:-10}" -rss_limit_mb=2048 -error_exitcode=77
    -timeout_exitcode=70 -artifact_prefix="$at/saved/$h/")
  (
    if [[ -s "$run/lists/$h.findings" ]]; then
      mapfile -t findings <"$run/lists/$h.findings"
      launch "$h" "${checks[@]}" "${findings[@]}" >"$run/logs/$h.findings.log" 2>&1 || exit
    fi
    launch "$h" "$at/corpus/$h" -dict="$at/dict/$h.dict" "${opts[@]}" "${checks[@]}" \
      -print_final_stats=1 >"$run/logs/$h.log" 2>&1
  ) &
  pid_of[$h]=$!
}
cores=$(nproc)
for h in "${harnesses[@]}"; do
  # Waits without reaping, so that every harness's status is read below.
  while (($(jobs -rp | wc -l) >= cores)); do sleep 1; done
  start "$h"
done

# The figures a CI run must repeat: inputs replayed, runs, and the final
# coverage (cov: edges, ft: features) of libFuzzer's last line.
figures() {
  local h="$1" log="$run/logs/$1.log" stats
  stats="$(grep -a -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED|RELOAD)[[:space:]]+cov:' "$log" | tail -n 1 || true)"
  printf '%s inputs replayed, %s runs, cov %s, ft %s' \
    "$(cat "$run/lists/$h" "$run/lists/$h.findings" 2>/dev/null | wc -l)" \
    "$(grep -a -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')" \
    "$(grep -o 'cov: [0-9]*' <<<"$stats" | grep -o '[0-9]*' || echo '?')" \
    "$(grep -o 'ft: [0-9]*' <<<"$stats" | grep -o '[0-9]*' || echo '?')"
  [[ -z "$seconds" ]] || printf ', seed %s' "$(grep -a -m1 -o 'Seed: [0-9]*' "$log" | grep -o '[0-9]*' || echo '?')"
  printf ' (%s s)' "$(grep -a -m1 -o -E 'Done [0-9]+ runs in [0-9]+ second' "$log" | grep -o -E '[0-9]+ second' | grep -o '[0-9]*' || echo '?')"
}

failed=()
# A harness fails when libFuzzer says so (77 a crash or a leak, 70 an input
# past -timeout, 71 one past -rss_limit_mb) or when it saved an input
# (crash-, leak-, oom-, timeout-), whatever its status.
for h in "${harnesses[@]}"; do
  status=0
  wait "${pid_of[$h]}" || status=$?
  saved=("$run/saved/$h/"*)
  [[ -e "${saved[0]}" ]] || saved=()
  if ((status == 0 && ${#saved[@]} == 0)); then
    echo "fuzz_$h: $(figures "$h"), no finding"
  else
    failed+=("$h")
    kind="status $status"
    ((status == 0)) && kind="an input saved"
    case "$status" in
      70) kind="timeout" ;;
      71) kind="out of memory" ;;
    esac
    echo "fuzz_$h: FINDING, $kind: $(figures "$h") (log $run/logs/$h.log)"
    # The finding and the frames of our own code.
    cat "$run/logs/$h.findings.log" "$run/logs/$h.log" 2>/dev/null |
      grep -a -E 'ERROR: |ALARM: |FUZZ PROPERTY BROKEN|runtime error|^ *#[0-9]+ .* in .*/(platform|archive|engine|controls|documents|games|launcher|fuzz)/[^ /]+\.(cpp|h):[0-9]' |
      head -n 25 | sed 's/^/  /' || true
    for input in "${saved[@]}"; do echo "  input: $input"; done
  fi
done
((${#failed[@]} == 0)) || { echo "Findings in: ${failed[*]}" >&2; exit 1; }
