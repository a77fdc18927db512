#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "authoring/check_content.h"

namespace authoring {

// The mechanical rules of the authors' style guide (content/STYLE.md), so
// that one voice stays one voice when an examen is added or revised:
//
// - no vosotros forms: the examens speak the Spanish of the Americas;
// - every examen ends with its prayer as «…» and then «Amén.» on a line of
//   its own, and «Amén» stands nowhere else;
// - Scripture is cited «Mt 5,9», with the books abbreviated as the guide lists;
// - no sentence of more than six words stands in more than three examens.
//
// Each finding names the examen and the page (introduction or step).

// The books' abbreviations, in the Bible's order; the guide lists the same.
const std::vector<std::string_view>& bibleAbbreviations();

// Findings over the examens of a content file.
std::vector<ContentIssue> checkStyle(const std::string& fileText);

// The longest sentence that may stand in many examens, in words, and in how
// many it may stand.
inline constexpr int kLongestSharedSentence = 6;
inline constexpr int kMostExamensPerSentence = 3;

}  // namespace authoring
