// A renderer kept from frame to frame copies the layers that stood still
// instead of drawing them again: every frame must still show what a fresh
// renderer draws of the same tree.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>

#include "canvas.h"
#include "harness.h"
#include "platform/display/factory.h"
#include "platform/display/shapes.h"
#include "platform/render/renderer.h"

using namespace platform;

namespace {

constexpr int kW = 160, kH = 120;

// A picture of diagonal colour bands, so that any shift of it shows.
std::string writeBands(harness::App& app, const std::string& name, bool clearCorner = false,
                       bool oneColour = false) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* px = static_cast<Uint32*>(s->pixels);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      Uint32 band = static_cast<Uint32>((x + y) / 8 % 4);
      px[y * s->pitch / 4 + x] = 0xFF000000u | (band * 60) << 16 | (255 - band * 50) << 8 | 40;
    }
  if (oneColour) SDL_FillRect(s, nullptr, 0xFF3080C0);
  if (clearCorner) {
    SDL_Rect corner{0, 0, 8, 8};
    SDL_FillRect(s, &corner, 0x00000000);
  }
  IMG_SavePNG(s, app.path(Dir::Documents, name).c_str());
  SDL_FreeSurface(s);
  return name;
}

// Largest difference of a colour channel between the two canvases.
int largestDifference(const Canvas& a, const Canvas& b) {
  int worst = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      for (int shift : {0, 8, 16}) {
        int d = static_cast<int>((a.rgb(x, y) >> shift) & 0xFF) -
                static_cast<int>((b.rgb(x, y) >> shift) & 0xFF);
        worst = std::max(worst, std::abs(d));
      }
  return worst;
}

// The examen screen's build: a picture behind everything, a translucent
// panel, and in front a page that slides (a rect and a line of text).
struct Layers {
  std::shared_ptr<Group> root = newGroup();
  std::shared_ptr<Image> back;
  std::shared_ptr<Group> framed;  // the panel, inside a clip
  std::shared_ptr<Rect> panel;
  std::shared_ptr<Text> under;  // text behind the panel, part of the still layers
  std::shared_ptr<Group> page;
  std::shared_ptr<Rect> card;
  std::shared_ptr<Image> glass;
  Color background{0.1, 0.1, 0.2, 1};

  explicit Layers(harness::App& app) {
    back = newImageRect(app.rt(), writeBands(app, "bands.png"), Dir::Documents, kW, kH, root.get());
    back->anchorX = back->anchorY = 0;
    back->x = 10;  // the background colour shows at the left
    under = newText(app.rt(), "Hola", "fonts/MyriadPro-Regular", 14, root.get());
    under->anchorX = under->anchorY = 0;
    under->x = 6;
    under->y = 4;
    framed = newGroup(root.get());
    framed->clip = Bounds{0, 0, kW, kH};
    panel = newRect(kW / 2.0, kH / 2.0, kW - 20, kH - 20, framed.get());
    panel->fill = {1, 1, 1, 1};
    panel->alpha = 0.9;
    page = newGroup(root.get());
    card = newRect(60, 60, 50, 30, page.get());
    card->fill = {0.8, 0.2, 0.1, 1};
    auto words = newText(app.rt(), "Examen", "fonts/MyriadPro-Regular", 12, page.get());
    words->x = 60;
    words->y = 90;
    words->fill = {0, 0, 0, 1};
    // A picture with a clear corner (blended by its own alpha) and faded
    // text move with the page.
    glass = newImageRect(app.rt(), writeBands(app, "glass.png", true), Dir::Documents, 40, 30,
                         page.get());
    glass->x = 110;
    glass->y = 30;
    auto faded = newText(app.rt(), "Paz", "fonts/MyriadPro-Regular", 16, page.get());
    faded->x = 30;
    faded->y = 30;
    faded->fill = {0.2, 0.6, 0.9, 1};
    faded->alpha = 0.7;
  }
};

}  // namespace

TEST(StillLayers, EveryFrameShowsWhatAFreshRendererDraws) {
  struct Step {
    const char* what;
    std::function<void(Layers&, Canvas&)> change;
  };
  const Step steps[] = {
      {"first frame", [](Layers&, Canvas&) {}},
      {"the same again", [](Layers&, Canvas&) {}},
      {"and again", [](Layers&, Canvas&) {}},
      {"the page slides", [](Layers& s, Canvas&) { s.page->x -= 7; }},
      {"and slides on", [](Layers& s, Canvas&) { s.page->x -= 7; }},
      {"the picture behind moves", [](Layers& s, Canvas&) { s.back->x -= 5; }},
      {"the same", [](Layers&, Canvas&) {}},
      {"the same", [](Layers&, Canvas&) {}},
      {"the text behind the panel changes", [](Layers& s, Canvas&) { s.under->setText("Adiós"); }},
      {"the same", [](Layers&, Canvas&) {}},
      {"the panel's clip narrows",
       [](Layers& s, Canvas&) {
         s.framed->clip = Bounds{0, 0, 100, kH};
       }},
      {"the same", [](Layers&, Canvas&) {}},
      {"the panel fades", [](Layers& s, Canvas&) { s.panel->alpha = 0.6; }},
      {"the same", [](Layers&, Canvas&) {}},
      {"another background colour",
       [](Layers& s, Canvas&) {
         s.background = {0.5, 0, 0, 1};
       }},
      {"the same", [](Layers&, Canvas&) {}},
      {"the panel is hidden", [](Layers& s, Canvas&) { s.panel->isVisible = false; }},
      {"the panel is back", [](Layers& s, Canvas&) { s.panel->isVisible = true; }},
      {"the same", [](Layers&, Canvas&) {}},
      {"the copy let go (a window gone idle)",
       [](Layers&, Canvas& kept) { kept.r->dropStillLayers(); }},
      {"the page slides back", [](Layers& s, Canvas&) { s.page->x += 14; }},
  };
  // The kept renderer draws through SDL alone, or composes on its output's
  // pixels itself (an offscreen surface's ARGB, a window's XRGB); the
  // fresh one always through SDL alone.
  struct Output {
    const char* what;
    bool direct;
    Uint32 format;
  } outputs[] = {
      {"through SDL", false, SDL_PIXELFORMAT_ARGB8888},
      {"composed on ARGB", true, SDL_PIXELFORMAT_ARGB8888},
      {"composed on XRGB", true, SDL_PIXELFORMAT_RGB888},
  };
  for (const Output& output : outputs) {
    SCOPED_TRACE(output.what);
    harness::App app;
    Layers scene(app);
    Canvas kept(app.rt(), kW, kH, 1, output.direct, output.format);
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.change(scene, kept);
      kept.draw(*scene.root, scene.background);
      Canvas fresh(app.rt(), kW, kH, 1, false);
      fresh.draw(*scene.root, scene.background);
      EXPECT_EQ(largestDifference(kept, fresh), 0);
    }
    // The copy was made and used, and found stale when what it held
    // changed; a renderer given its output drew on it.
    const Renderer::FrameStats& stats = kept.r->frameStats();
    EXPECT_GE(stats.stillBuilt, 3);
    EXPECT_GE(stats.stillCopied, 6);
    EXPECT_GE(stats.stillMissed, 3);
    EXPECT_EQ(stats.directDraws > 0, output.direct);
  }
}

TEST(StillLayers, AFrameWithoutAClearIsNeverCopied) {
  // A tree drawn over what the output holds (here a dot drawn straight on
  // it) must not become the copy that later cleared frames begin with.
  harness::App app;
  Layers scene(app);
  Canvas kept(app.rt(), kW, kH, 1);
  for (int i = 0; i < 3; ++i) kept.draw(*scene.root, scene.background);
  kept.r->fillRect(Bounds{2, 60, 6, 64}, Color{0, 1, 0, 1}, 1);
  kept.r->drawTree(*scene.root);
  EXPECT_GT(kept.green(3, 61), 200) << "the dot was drawn over";
  for (int i = 0; i < 2; ++i) {
    kept.draw(*scene.root, scene.background);
    Canvas fresh(app.rt(), kW, kH, 1);
    fresh.draw(*scene.root, scene.background);
    EXPECT_LE(largestDifference(kept, fresh), 1);
  }
}

TEST(StillLayers, AnAlmostInvisibleLayerIsNotBlended) {
  // Pieces kept at 1% to take touches are not drawn; anything more opaque
  // is.
  struct Case {
    double alpha;
    bool changesPixels;
  } cases[] = {{0.004, false}, {0.01, false}, {0.02, true}, {0.5, true}};
  harness::App app;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    auto root = newGroup();
    auto white = newRect(kW / 2.0, kH / 2.0, kW, kH, root.get());
    white->fill = {1, 1, 1, 1};
    white->alpha = c.alpha;
    auto picture = newImageRect(app.rt(), writeBands(app, "b.png"), Dir::Documents, kW, kH);
    picture->anchorX = picture->anchorY = 0;
    picture->alpha = c.alpha;
    root->add(picture);
    Canvas canvas(app.rt(), kW, kH, 1);
    canvas.draw(*root);
    EXPECT_EQ(canvas.rgb(kW / 2, kH / 2) != 0, c.changesPixels);
  }
}

TEST(StillLayers, TheClearShowsWhereNoOpaquePictureCoversIt) {
  // In software the clear waits for the first picture, which may cover it
  // whole; wherever it does not, the clear must be made.
  struct Case {
    const char* what;
    double w;
    double alpha;
    bool clearCorner;
    bool bars;  // drawn as a screen whose content leaves bars beside it
    bool clearShows;
    bool oneColour = false;  // drawn as a fill
  } cases[] = {
      {"the whole output, opaque", kW, 1, false, false, false},
      {"one pixel short", kW - 1, 1, false, false, true},
      {"at 90%", kW, 0.9, false, false, true},
      {"with a transparent corner", kW, 1, true, false, true},
      {"inside bars", kW, 1, false, true, true},
      {"of one colour", kW, 1, false, false, false, true},
      {"of one colour, inside bars", kW, 1, false, true, true, true},
  };
  harness::App app;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = newGroup();
    auto picture = newImageRect(
        app.rt(), writeBands(app, c.what + std::string(".png"), c.clearCorner, c.oneColour),
        Dir::Documents, c.w, kH, root.get());
    picture->anchorX = picture->anchorY = 0;
    picture->alpha = c.alpha;
    if (c.bars) {
      // Over the whole output, bars included: only the content's clip
      // keeps the bars clear.
      picture->x = -kW / 2.0;
      picture->setSize(2 * kW, 2 * kH);
    }
    auto drawn = [&](Color background) {
      auto canvas = std::make_unique<Canvas>(app.rt(), kW, kH, 1);
      if (c.bars) {
        canvas->r->drawScreen(*root, fitContent(kW, kH * 2, kW, kH), background);
        SDL_RenderPresent(canvas->sdl);
      } else {
        canvas->draw(*root, background);
      }
      return canvas;
    };
    auto red = drawn({1, 0, 0, 1});
    auto blue = drawn({0, 0, 1, 1});
    EXPECT_EQ(largestDifference(*red, *blue) > 0, c.clearShows);
  }
}

TEST(StillLayers, ASurfaceThatIsNotTheOutputIsNeverWritten) {
  // Given a surface it does not draw on, the renderer finds that out and
  // draws through SDL: the surface keeps its pixels, the output is right.
  harness::App app;
  Layers scene(app);
  Canvas kept(app.rt(), kW, kH, 1, false);
  SDL_Surface* decoy = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(decoy, nullptr, 0xFF00FF00u);
  kept.r->setOutputSurface(decoy);
  for (int i = 0; i < 3; ++i) {
    kept.draw(*scene.root, scene.background);
    scene.page->x -= 5;
  }
  Canvas fresh(app.rt(), kW, kH, 1, false);
  scene.page->x += 5;
  fresh.draw(*scene.root, scene.background);
  EXPECT_EQ(largestDifference(kept, fresh), 0);
  EXPECT_EQ(kept.r->frameStats().directDraws, 0);
  int changed = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      changed += static_cast<Uint32*>(decoy->pixels)[y * decoy->pitch / 4 + x] != 0xFF00FF00u;
  EXPECT_EQ(changed, 0);
  SDL_FreeSurface(decoy);
}
