#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Runtime;
}

namespace authoring {

// The text size class with the largest letters, so the tallest pages.
inline constexpr const char* kLargestTextSize = "textsizexlarge";

// How a page's markup comes out at the largest text size: how tall it is
// (content units) and whether the page's vertical limit cuts words off.
struct PageHeight {
  double height = 0;
  bool cut = false;
};
// Nothing when the page cannot be measured.
using MeasurePage = std::function<std::optional<PageHeight>(const std::string& markup)>;

// The height check of the checker. Without a measure, heights are not
// checked. `method` tells how heights are obtained and is shown with them.
struct HeightCheck {
  MeasurePage measure;
  std::string method;
};

// One thing that would go wrong in the app. `row` is the examen (0 for the
// file as a whole); `column` is 1 for the title, 2 for the introduction,
// 3 to 16 for steps 1 to 14 (0 for the whole record).
struct ContentIssue {
  int row = 0;
  std::string title;
  int column = 0;
  std::string message;
};

// "title", "introduction", "step N" or "column N".
std::string placeName(int column);
// "examen 3 \"El descanso\", step 2: message".
std::string describeIssue(const ContentIssue& issue);

struct ExamenStats {
  int row = 0;
  std::string title;
  int pages = 0;
  std::size_t longestBytes = 0;
  int longestColumn = 0;
  std::optional<double> tallest;  // with a height check
  int tallestColumn = 0;
};

struct ContentReport {
  std::vector<ContentIssue> issues;
  std::vector<ExamenStats> examens;  // the rows the app reads
  bool clean() const { return issues.empty(); }
};

// Checks the text of a content file the way the app will read it.
ContentReport checkContent(const std::string& fileText, const HeightCheck& heights = {});

// The narrowest page the app lays out: a page is 0.87 of the panel, the
// panel 0.883 of the content width in portrait, and the narrowest content
// area is 640 units wide (the smaller phones).
inline constexpr double kNarrowestPageWidth = 0.87 * 0.883 * 640;

// The height check of the text engine: each page laid out as the examen
// screen lays it (autoWrappedText with the shipped style sheet) on the
// narrowest page, once without a vertical limit for its height and once
// with the page's limit to see whether words are dropped, in the run `rt`,
// which must outlive the check. Nothing, with the reason in
// `whyNot`, when the resource directory has no style sheet with the
// largest text size.
std::optional<HeightCheck> engineHeightCheck(platform::Runtime& rt, std::string& whyNot);

// A headless Runtime over a resource directory, with its own temporary
// data folder (removed with it), for commands that lay out text.
class CommandRuntime {
 public:
  explicit CommandRuntime(const std::string& resourceDir);
  ~CommandRuntime();
  CommandRuntime(const CommandRuntime&) = delete;
  CommandRuntime& operator=(const CommandRuntime&) = delete;
  platform::Runtime& rt();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// `orantia check-content [FILE] [--stats]`.
struct CheckContentOptions {
  std::string file;  // empty: the shipped content file
  bool stats = false;
};
// Prints every issue and a summary; 0 only when the file is clean, 1 when
// it has issues, 2 when it cannot be read.
int runCheckContent(const CheckContentOptions& options, const std::string& programPath);

}  // namespace authoring
