// Input no caller should send, which must still give a result: odd widths,
// deep markup, a megabyte of text, random bytes.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "layout_fixture.h"
#include "textrender/engine_state.h"

namespace layouttest {
namespace {

void expectFinite(const Layout& l) {
  for (const Laid& p : l.pieces) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.width)) << p.raw.dump();
  }
}

// For large results: the pieces as laid, without describing each one.
struct Pieces {
  std::shared_ptr<textrender::ResultGroup> group;
  std::vector<std::shared_ptr<textrender::Piece>> all;
  const std::string& lastText() const {
    static const std::string none;
    return all.empty() ? none : all.back()->text;
  }
};

Pieces layMany(platform::Runtime& rt, const textrender::Params& p) {
  Pieces out{textrender::autoWrappedText(&rt, p), {}};
  for (auto& weak : out.group->pieces) {
    auto piece = weak.lock();
    EXPECT_TRUE(piece && piece->body);
    if (!piece || !piece->body) continue;
    EXPECT_TRUE(std::isfinite(piece->x) && std::isfinite(piece->y) &&
                std::isfinite(piece->body->width()))
        << piece->text;
    out.all.push_back(std::move(piece));
  }
  return out;
}

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(LayoutTest, OddWidthsStillLayEveryWord) {
  const std::vector<std::string> words{"uno", "dos", "tres", "cuatro"};
  struct Case {
    const char* name;
    funx::Value width;
    bool wordPerLine;
  } cases[] = {
      {"zero", 0.0, true},
      {"negative", -50.0, true},
      {"negative share", std::string("-20%"), true},
      {"huge", 1e12, false},
      {"infinite", std::numeric_limits<double>::infinity(), false},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), true},
      {"a word", std::string("abc"), false},
      {"a lone percent sign", std::string("%"), false},
      {"empty text", std::string(""), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool html : {true, false}) {
      auto p = params("uno dos tres cuatro", html);
      p.width = c.width;
      Layout l = lay(p);
      expectFinite(l);
      if (c.wordPerLine) {
        // Nothing fits, so every word is laid alone, each first on its line
        // with nothing pending and so below an empty line.
        ASSERT_EQ(l.texts(), words);
        for (size_t i = 0; i < l.pieces.size(); ++i)
          EXPECT_DOUBLE_EQ(l.pieces[i].y, kAscent + 20 + 40.0 * i);
      } else {
        EXPECT_EQ(l.texts(), std::vector<std::string>{"uno dos tres cuatro"});
      }
    }
  }
}

TEST_F(LayoutTest, DeeplyNestedMarkupIsLaid) {
  // Open tags in a row, whatever each level holds.
  constexpr size_t kTags = 100000;
  struct Case {
    std::string open, close;
    std::vector<bool> modes;  // HTML or plain text
  } cases[] = {
      {"<b>", "</b>", {true, false}},
      {"<span style='color:(1,2,3)'>", "</span>", {true}},
      {"<div>", "</div>", {true}},
      // A bullet and a line per level.
      {"<ul><li>", "</li></ul>", {true}},
      // The size shrinks to nothing.
      {"<sup>", "</sup>", {true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    for (bool html : c.modes) {
      size_t levels = kTags / static_cast<size_t>(std::count(c.open.begin(), c.open.end(), '<'));
      Pieces l = layMany(app_.rt(),
                         params(repeat(c.open, levels) + "fin" + repeat(c.close, levels), html));
      EXPECT_EQ(l.lastText(), "fin");
    }
  }
}

TEST_F(LayoutTest, AMegabyteOfTextIsLaid) {
  constexpr size_t kBytes = 1 << 20;
  struct Case {
    const char* name;
    std::string text;
    size_t minPieces;
  } cases[] = {
      {"words", repeat("palabra ", kBytes / 8), 10000},
      {"one word", std::string(kBytes, 'x'), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_GE(layMany(app_.rt(), params(c.text)).all.size(), c.minPieces);
  }
  // Plain text, a hundred words a line: each line wraps into several.
  const std::string line = repeat("palabra ", 100) + "\n";
  EXPECT_GE(layMany(app_.rt(), params(repeat(line, kBytes / line.size()), false)).all.size(),
            kBytes / line.size() * 20);
}

TEST_F(LayoutTest, RandomBytesAreLaidWithoutHarm) {
  // Bytes drawn mostly from the ones markup and commands give meaning to.
  const std::string alphabet = "<>/&#;=\"' -\r\n\t[]abpliu%0123456789";
  std::mt19937 random(20260304);
  for (int round = 0; round < 60; ++round) {
    std::string text(1 + random() % 3000, ' ');
    for (char& ch : text) {
      unsigned r = random();
      ch = r % 4 == 0 ? static_cast<char>(r >> 8) : alphabet[(r >> 8) % alphabet.size()];
    }
    if (round % 3 == 0) text = "###" + text;
    for (bool html : {true, false}) {
      auto p = params(text, html);
      p.useHTMLSpacing = round % 2 == 0;
      p.maxHeight = round % 5 == 0 ? 200.0 : 0.0;
      harness::Console quiet;  // missing styles and pictures are reported
      layMany(app_.rt(), p);
    }
  }
}

TEST_F(LayoutTest, NoRunGivesTheEmptyResultGroup) {
  auto g = textrender::autoWrappedText(nullptr, params("<b>Hola</b> mundo"));
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->pieces.empty());
  EXPECT_EQ(g->numChildren(), 0u);
}

// The testing flag outlives the call that set it, within its run only.
TEST(EngineState, TheTestingFlagBelongsToItsRunAndCanBeCleared) {
  const std::string said = "autoWrappedText: testing flag is true.";
  textrender::Params asks;
  asks.text = "uno";
  asks.cacheToDB = false;
  asks.testing = true;
  textrender::Params plain = asks;
  plain.testing = false;
  {
    harness::App app;
    harness::Console console;
    textrender::autoWrappedText(&app.rt(), asks);
    textrender::autoWrappedText(&app.rt(), plain);
    EXPECT_EQ(console.count(said), 2u);
    textrender::engineState(app.rt()).testing = false;
    console.clear();
    textrender::autoWrappedText(&app.rt(), plain);
    EXPECT_EQ(console.count(said), 0u);
  }
  harness::App fresh;
  harness::Console console;
  textrender::autoWrappedText(&fresh.rt(), plain);
  EXPECT_EQ(console.count(said), 0u);
}

}  // namespace
}  // namespace layouttest
