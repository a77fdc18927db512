/*
 * Returns a laid block as it is when the visible height holds it, and otherwise puts it inside a
 * new vertically scrolling view. The height limit is settled first, since it decides between the
 * two results. On the scrolling path a listener passes sideways drags to a parent object, a
 * backing is put into the block, and optional indicator icons fade in and out over the view. The
 * fades and the listener hold their objects weakly, so they do nothing once those are gone.
 */
#include "textrender/scroll_fit.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "funx/anchor.h"
#include "funx/geometry.h"
#include "funx/images.h"
#include "platform/runtime.h"
#include "textrender/render_cache.h"

namespace textrender {

namespace {
// Rounds up to a multiple of 4: 481 becomes 484, while 480 stays 480.
double upTo4(double v) {
  return std::ceil(v / 4) * 4;
}
constexpr double kHandOffDistance = 10;

// Fades an icon in and, after a pause, out again.
void showOnce(platform::Runtime& rt, const platform::ObjectPtr& icon, const FitOptions& o) {
  // A pending fade or timer must not keep the icon alive after its view is dropped, so both
  // callbacks lock this and stop when it is empty.
  std::weak_ptr<platform::DisplayObject> weak = icon;
  std::optional<double> pause = o.pageItemsPrefadeOnOpeningTime;
  auto fadeLater = [&rt, weak, pause] {
    auto target = weak.lock();
    if (!target) return;
    rt.timers().performWithDelay(
        pause.value_or(0),
        [&rt, weak] {
          if (auto t = weak.lock()) funx::fadeOut(rt, t);
        },
        1, target);
  };
  // Without an opening time the argument is left out, so fadeIn uses its own default.
  if (o.pageItemsFadeInOpeningTime)
    funx::fadeIn(rt, icon, fadeLater, *o.pageItemsFadeInOpeningTime);
  else
    funx::fadeIn(rt, icon, fadeLater);
}

platform::ObjectPtr icon(platform::Runtime& rt, const std::optional<std::string>& name) {
  funx::LoadedImage img = funx::loadImageFile(rt, name);
  return img.object;
}
}  // namespace

std::shared_ptr<platform::DisplayObject> fitBlockToHeight(platform::Runtime& rt,
                                                          const std::shared_ptr<ResultGroup>& block,
                                                          const FitOptions& o) {
  if (!block) return nullptr;
  funx::ScreenConstants screen = funx::screen(rt);
  // No value here, whether the option is absent or yields none, means the full screen height.
  std::optional<double> visible =
      o.maxVisibleHeight ? funx::percentOfScreenHeight(rt, *o.maxVisibleHeight) : std::nullopt;
  std::cout << "fitBlockToHeight: maxVisibleHeight "
            << (visible ? funx::numberToText(*visible) : std::string("(screen height)"))
            << std::endl;
  double H = upTo4(visible.value_or(screen.height));
  double W = upTo4(funx::percentOfScreenWidth(rt, block->width()).value_or(screen.width));
  double blockHeight = block->height();
  // The limit is already rounded up, so with a maximum of 481 a block 483 high is still returned
  // unwrapped.
  if (H >= blockHeight) return block;

  platform::widgets::ScrollViewOptions so;
  so.width = W;
  so.height = H;
  so.scrollWidth = W;
  so.scrollHeight = H;
  so.horizontalScrollDisabled = true;
  so.topPadding = so.bottomPadding = 0;
  so.backgroundColor = o.backgroundColor.value_or(platform::Color{1, 1, 1, 1});
  // Comes after the colour is set, so hiding the background wins over a given colour.
  if (o.hideBackground.value_or(false)) so.backgroundColor.reset();
  if (auto mask = funx::makeMask(rt, W, H, "masks")) so.maskFile = *mask;
  auto view = std::make_shared<FittedView>(rt, so);
  std::weak_ptr<platform::DisplayObject> parent = o.parentTouchObject;
  // The view keeps this listener; a shared pointer to the view inside it would form a cycle and
  // neither would be freed.
  std::weak_ptr<FittedView> weakView = view;
  view->setListener([parent, weakView](platform::widgets::ScrollEvent& e) {
    auto target = parent.lock();
    auto v = weakView.lock();
    // A drag from x 100 to 111 is handed over, in either direction, but one to 110 is not.
    if (target && v && e.phase == platform::Phase::Moved && !e.limitReached &&
        std::abs(e.touch.x - e.touch.xStart) > kHandOffDistance)
      v->handFocusTo(target, e.touch);
    return true;
  });

  // Touches between the lines scroll too.
  auto backing = std::make_shared<platform::Rect>(block->width(), blockHeight);
  backing->fill = {250, 0, 0, 0};
  funx::anchor(backing.get(), "TopLeft");
  backing->x = 0;
  backing->y = 0;
  block->insert(backing, 0);
  view->insert(block);

  if (o.scrollingFieldIndicatorActive) {
    std::string where = o.scrollingFieldIndicatorLocation.value_or("");
    if (where == "over") {
      if (auto over = icon(rt, o.scrollingFieldIndicatorIconOver)) {
        funx::anchor(over.get(), "TopCenter");
        over->x = W / 2;
        over->y = 0;
        double side = std::min(over->width(), over->height());
        // The icon's shorter side becomes 10 less than the view's: in a 320 by 200 view, a 95 by
        // 95 icon is scaled by 2 to 190. A side of zero skips the division.
        if (side > 0) over->xScale = over->yScale = (std::min(W, H) - 10) / side;
        view->add(over);
        view->Indicator = over;
        showOnce(rt, over, o);
      }
    } else {
      // "bottom" shows the down icon alone; any other place but "over", or none given, shows both.
      if (where != "bottom") {
        if (auto up = icon(rt, o.scrollingFieldIndicatorIconUp)) {
          funx::anchor(up.get(), "TopCenter");
          up->x = view->width() / 2;
          up->y = 10;
          view->add(up);
          view->upIndicator = up;
          showOnce(rt, up, o);
        }
      }
      if (auto down = icon(rt, o.scrollingFieldIndicatorIconDown)) {
        funx::anchor(down.get(), "BottomCenter");
        down->x = view->width() / 2;
        down->y = H - 10;
        view->add(down);
        view->downIndicator = down;
        showOnce(rt, down, o);
      }
    }
  }
  // Carried over so that a caller can read the same offset from the view as from the block.
  view->yAdjustment = block->yAdjustment;
  view->anchorX = 0;
  view->anchorY = 0;
  return view;
}

}  // namespace textrender
