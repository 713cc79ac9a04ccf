/*
 * Collapses white space in one pass while counting scalars, then cuts if needed. Example: "hello
 * world" with n = 5 becomes "hello world" (11 scalars), then "hell…". With n = 1 it gives "…", and
 * with n = 0 a text that has any non-space gives "".
 */
#include "shorten_text.hpp"

#include "framework/utf8.hpp"

namespace kalvo {

std::string shorten_text(const std::string& text, size_t n) {
  std::string joined;
  size_t count = 0;  // scalars in `joined`
  bool pending_space = false;
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = next_scalar(text, pos);
    if (is_white_space(c)) {
      // A space is owed only after some text has been written, so leading runs vanish. A trailing
      // run is never written, because nothing follows it.
      pending_space = !joined.empty();
      continue;
    }
    if (pending_space) joined += ' ', ++count, pending_space = false;
    append_utf8(joined, c);
    ++count;
  }
  if (count <= n) return joined;
  std::string cut;
  size_t pos = 0;
  for (size_t kept = 0; kept + 1 < n; ++kept) append_utf8(cut, next_scalar(joined, pos));
  return n == 0 ? cut : cut + "\u2026";
}

}  // namespace kalvo
