/*
 * Builds the HTML that a step page is laid out from and the parameters for that layout. The text
 * passes through a fixed chain of replacements in which control characters first become plain
 * marker words, so that later steps can match them in combination, and the markers left over
 * become breaks or vanish. The order of the steps decides the result.
 */
#include "app/screens/examen/page_markup.h"

namespace app {

std::string replaceLimited(const std::string& text, const std::string& find,
                           const std::string& with, int limit) {
  // An empty search string would match at every position without moving `pos` on, and the loop
  // would not end.
  if (find.empty()) return text;
  std::string out;
  size_t pos = 0;
  int done = 0;
  for (size_t hit; (limit < 0 || done < limit) && (hit = text.find(find, pos)) != std::string::npos;
       ++done) {
    out.append(text, pos, hit - pos);
    out += with;
    // The search goes on behind the match in the source text, so inserted text is not searched
    // again.
    pos = hit + find.size();
  }
  out.append(text, pos);
  return out;
}

std::string pageMarkup(const std::string& text, const std::string& textSizeClass) {
  // Each of the first ten replacements touches at most its first 120 matches.
  constexpr int kLimit = 120;
  const std::string gap = "<div class=\"spclbrk\"> </div>";
  std::string s = "<div class=\"" + textSizeClass + "\">" + text + "</div>";
  s = replaceLimited(s, "\t", "tab9", kLimit);
  s = replaceLimited(s, "\n", "newline", kLimit);
  s = replaceLimited(s, "\r", "rtrn", kLimit);
  s = replaceLimited(s, "\xE2\x80\xA2", " &#8226; ", kLimit);
  // The gap needs a space after the mark: "Why? \n\tSo" has become "Why? newlinetab9So" and now
  // turns into "Why?", the gap, "So". This must run before the markers are replaced one by one.
  s = replaceLimited(s, "? newlinetab9", "?" + gap, kLimit);
  s = replaceLimited(s, ". newlinetab9", "." + gap, kLimit);
  s = replaceLimited(s, "rtrn", "<br />", kLimit);
  // Pairs are taken left to right without overlap, so two line ends give one break and three give
  // two.
  s = replaceLimited(s, "newlinenewline", "newline", kLimit);
  s = replaceLimited(s, "newline", "<br />", kLimit);
  s = replaceLimited(s, "tab9", "", kLimit);
  // The earlier step has already replaced the first 120 line ends, so this one and the next find a
  // match only beyond those.
  s = replaceLimited(s, "</li>\n", "</li>", -1);
  s = replaceLimited(s, "</a>\n", "</a>", -1);
  s = replaceLimited(s, "<em>", "", -1);
  s = replaceLimited(s, "</em>", "", -1);
  return s;
}

textrender::Params stepPageParams(const std::string& markup, double width,
                                  std::shared_ptr<const funx::StyleTable> styles) {
  textrender::Params p;
  p.text = markup;
  p.width = width;
  p.minCharCount = 5;
  p.maxHeight = kPageHeightLimit;
  p.minWordLen = 2;
  p.textstyles = std::move(styles);
  p.defaultStyle = "Normal";
  p.cacheToDB = false;
  p.isHTML = true;
  p.useHTMLSpacing = true;
  return p;
}

}  // namespace app
