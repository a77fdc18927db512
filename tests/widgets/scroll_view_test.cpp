#include <gtest/gtest.h>

#include "harness.h"
#include "platform/widgets/scroll_view.h"

using namespace platform;
using namespace platform::widgets;

TEST(ScrollView, Builds) {
  harness::App app;
  auto v = newScrollView({.width = 200, .height = 300}, app->stage().get());
  EXPECT_DOUBLE_EQ(v->width(), 200);
}
