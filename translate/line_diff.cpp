#include "translate/line_diff.h"

#include <algorithm>

namespace torvane {

namespace {

// Past this many differences between the middles of two lists the path
// search stops and the rest is one replacement: the search keeps a row per
// difference, so two unrelated scripts of thousands of lines would
// otherwise cost memory by the square of their length for a diff no reader
// follows line by line anyway.
constexpr std::size_t kMaxDifferences = 2000;

using Lines = std::vector<std::string_view>;

// Myers' forward search over before[0..n) and after[0..m), which share no
// first and no last line, appending the edits with `aBase`/`bBase` added.
void DiffMiddle(const std::string_view* a, std::size_t n, const std::string_view* b, std::size_t m,
                std::size_t aBase, std::size_t bBase, std::vector<LineEdit>& out) {
  const std::ptrdiff_t N = static_cast<std::ptrdiff_t>(n);
  const std::ptrdiff_t M = static_cast<std::ptrdiff_t>(m);
  const std::ptrdiff_t max = std::min<std::ptrdiff_t>(N + M, static_cast<std::ptrdiff_t>(kMaxDifferences));
  const std::ptrdiff_t offset = max + 1;
  std::vector<std::ptrdiff_t> v(static_cast<std::size_t>(2 * max + 3), 0);
  // trace[d]: v[-d..d] after round d.
  std::vector<std::vector<std::ptrdiff_t>> trace;
  std::ptrdiff_t found = -1;
  for (std::ptrdiff_t d = 0; d <= max && found < 0; ++d) {
    for (std::ptrdiff_t k = -d; k <= d; k += 2) {
      std::ptrdiff_t x;
      if (k == -d || (k != d && v[static_cast<std::size_t>(offset + k - 1)] < v[static_cast<std::size_t>(offset + k + 1)])) {
        x = v[static_cast<std::size_t>(offset + k + 1)];
      } else {
        x = v[static_cast<std::size_t>(offset + k - 1)] + 1;
      }
      std::ptrdiff_t y = x - k;
      while (x < N && y < M && a[x] == b[y]) ++x, ++y;
      v[static_cast<std::size_t>(offset + k)] = x;
      if (x >= N && y >= M) {
        found = d;
        break;
      }
    }
    trace.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
  }
  if (found < 0) {
    for (std::size_t i = 0; i < n; ++i) out.push_back({LineEdit::kDelete, aBase + i, bBase});
    for (std::size_t j = 0; j < m; ++j) out.push_back({LineEdit::kInsert, aBase + n, bBase + j});
    return;
  }
  std::vector<LineEdit> back;
  std::ptrdiff_t x = N, y = M;
  for (std::ptrdiff_t d = found; d > 0; --d) {
    const std::vector<std::ptrdiff_t>& prev = trace[static_cast<std::size_t>(d - 1)];
    auto at = [&](std::ptrdiff_t k) { return prev[static_cast<std::size_t>(k + (d - 1))]; };
    const std::ptrdiff_t k = x - y;
    const bool insertion = k == -d || (k != d && at(k - 1) < at(k + 1));
    const std::ptrdiff_t prevK = insertion ? k + 1 : k - 1;
    const std::ptrdiff_t prevX = at(prevK);
    const std::ptrdiff_t prevY = prevX - prevK;
    while (x > prevX && y > prevY) {
      --x, --y;
      back.push_back({LineEdit::kKeep, aBase + static_cast<std::size_t>(x), bBase + static_cast<std::size_t>(y)});
    }
    if (insertion) {
      back.push_back({LineEdit::kInsert, aBase + static_cast<std::size_t>(prevX), bBase + static_cast<std::size_t>(prevY)});
    } else {
      back.push_back({LineEdit::kDelete, aBase + static_cast<std::size_t>(prevX), bBase + static_cast<std::size_t>(prevY)});
    }
    x = prevX, y = prevY;
  }
  while (x > 0 && y > 0) {
    --x, --y;
    back.push_back({LineEdit::kKeep, aBase + static_cast<std::size_t>(x), bBase + static_cast<std::size_t>(y)});
  }
  out.insert(out.end(), back.rbegin(), back.rend());
}

}  // namespace

std::vector<LineEdit> DiffLines(const Lines& before, const Lines& after) {
  std::vector<LineEdit> edits;
  edits.reserve(std::max(before.size(), after.size()));
  // Blocks that differ in a few lines share most of both ends.
  std::size_t head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
  std::size_t tail = 0;
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
    ++tail;
  }
  for (std::size_t i = 0; i < head; ++i) edits.push_back({LineEdit::kKeep, i, i});
  DiffMiddle(before.data() + head, before.size() - head - tail, after.data() + head, after.size() - head - tail, head,
             head, edits);
  for (std::size_t i = 0; i < tail; ++i) {
    edits.push_back({LineEdit::kKeep, before.size() - tail + i, after.size() - tail + i});
  }
  // Within each run of changes the deletions go first, as a reader expects
  // the old lines above the new ones.
  for (auto run = edits.begin(); run != edits.end();) {
    if (run->kind == LineEdit::kKeep) {
      ++run;
      continue;
    }
    auto end = std::find_if(run, edits.end(), [](const LineEdit& e) { return e.kind == LineEdit::kKeep; });
    std::stable_partition(run, end, [](const LineEdit& e) { return e.kind == LineEdit::kDelete; });
    run = end;
  }
  // The reordering moved lines past each other: give each deletion and
  // insertion the place in the other list where it now stands.
  std::size_t a = 0, b = 0;
  for (LineEdit& e : edits) {
    if (e.kind != LineEdit::kInsert) e.before = a++;
    if (e.kind != LineEdit::kDelete) e.after = b++;
    if (e.kind == LineEdit::kInsert) e.before = a;
    if (e.kind == LineEdit::kDelete) e.after = b;
  }
  return edits;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::size_t cut = end;
    if (cut > at && text[cut - 1] == '\r') --cut;
    lines.push_back(text.substr(at, cut - at));
    at = end + 1;
  }
  return lines;
}

std::string UnifiedDiff(const Lines& before, const Lines& after, std::string_view beforeName,
                        std::string_view afterName, std::size_t context) {
  const std::vector<LineEdit> edits = DiffLines(before, after);
  std::string out;
  std::size_t i = 0;
  while (i < edits.size()) {
    // The next change, and every change after it that stands within twice
    // the context of the one before.
    while (i < edits.size() && edits[i].kind == LineEdit::kKeep) ++i;
    if (i == edits.size()) break;
    const std::size_t first = i;
    std::size_t last = i;  // one past the last change of the hunk
    while (true) {
      while (last < edits.size() && edits[last].kind != LineEdit::kKeep) ++last;
      std::size_t keep = last;
      while (keep < edits.size() && edits[keep].kind == LineEdit::kKeep) ++keep;
      if (keep == edits.size() || keep - last > 2 * context) break;
      last = keep;
    }
    const std::size_t begin = first - std::min(first, context);
    const std::size_t end = std::min(edits.size(), last + context);
    if (out.empty()) {
      out += "--- ";
      out += beforeName;
      out += "\n+++ ";
      out += afterName;
      out += '\n';
    }
    std::size_t aLen = 0, bLen = 0;
    for (std::size_t e = begin; e < end; ++e) {
      if (edits[e].kind != LineEdit::kInsert) ++aLen;
      if (edits[e].kind != LineEdit::kDelete) ++bLen;
    }
    // A side without lines in the hunk names the line before it, as the
    // format has it.
    const std::size_t aStart = edits[begin].before + (aLen == 0 ? 0 : 1);
    const std::size_t bStart = edits[begin].after + (bLen == 0 ? 0 : 1);
    out += "@@ -" + std::to_string(aStart) + ',' + std::to_string(aLen) + " +" + std::to_string(bStart) + ',' +
           std::to_string(bLen) + " @@\n";
    for (std::size_t e = begin; e < end; ++e) {
      const LineEdit& edit = edits[e];
      out += edit.kind == LineEdit::kKeep ? ' ' : edit.kind == LineEdit::kDelete ? '-' : '+';
      out += edit.kind == LineEdit::kInsert ? after[edit.after] : before[edit.before];
      out += '\n';
    }
    i = end;
  }
  return out;
}

}  // namespace torvane
